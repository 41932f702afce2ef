#pragma once
// Playing the horde fixture map: start-up, waves cleared by kills, rest times skipped.
#include <string>

#include "rules/horde/horde_manager_script.h"
#include "rules_harness.h"

namespace rules_test {

// Frames from the scene's load to the end of the manager's start-up (first frame, then 0.01 s).
inline constexpr int kStartUpFrames = 2;

// Loads the fixture map and runs its start-up; the store may be prepared before.
inline game::HordeManagerScript& StartHordeMap(Game& g) {
  g.LoadFixture("horde_map.json");
  g.Run(kStartUpFrames);
  return g.Only<game::HordeManagerScript>();
}

// Waits for the wave's planning to end, which shows the remaining zombies; the boss wave plans
// nothing.
inline ::testing::AssertionResult WaitForPlanning(Game& g, game::HordeManagerScript& h) {
  return g.RunUntil([&] { return h.Wave_Number == h._max_waves || g.Shown("HUD/Zombies_Remaining_Text"); }, 60 * 30)
         << " (the planning of wave " << h.Wave_Number << ")";
}

// Every zombie of the wave still to be killed dies, paying nothing.
inline void KillTheRest(game::HordeManagerScript& h) {
  while (h.Current_Zombies > 0) h.AddBlingBling(0);
}

// From the get-ready count-down or a rest time to the start of the next wave.
inline ::testing::AssertionResult WaitForWave(Game& g, game::HordeManagerScript& h) {
  if (!h._in_wave) h.SkipShop();
  int wave = h.Wave_Number;
  bool getReady = h._first_time;
  return g.RunUntil([&] { return getReady ? !h._first_time : (h._in_wave && h.Wave_Number == wave); }, 60 * 10)
         << " (the start of wave " << wave << ")";
}

// Plays the waves before the boss wave and stops when the boss wave begins; a failure for the
// caller to assert when a wave did not come.
inline ::testing::AssertionResult PlayToBossWave(Game& g, game::HordeManagerScript& h) {
  if (auto started = WaitForWave(g, h); !started) return started;
  while (h.Wave_Number < h._max_waves) {
    if (auto planned = WaitForPlanning(g, h); !planned) return planned;
    KillTheRest(h);
    if (auto next = WaitForWave(g, h); !next) return next;
  }
  return ::testing::AssertionSuccess();
}

// Root copies of a template that the manager placed in the world.
inline int CopiesOf(Game& g, const std::string& name) {
  int n = 0;
  for (engine::Object* o : g.world().objects())
    if (!o->parent() && o->name == name) ++n;
  return n;
}

}  // namespace rules_test
