#pragma once
// The crowd scenario shared by the crowd benchmarks: a 200 m x 200 m map of city blocks with
// streets between them, the default player walking a square loop round the middle, and N zombies
// (70 % walkers, 20 % runners, 10 % brutes) from the real templates, scattered over the streets.
// Baselines built on other libraries reuse MapRows() and the placement to compare like with like.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "rules/registration.h"

namespace crowdbench {

inline constexpr int kMapSize = 200;        // cells (metres) a side
inline constexpr float kLoopInset = 40.5f;  // metres from the border to the player's loop (a street)
inline constexpr float kPlayerSpeed = 5;    // metres per second, the default player's walk
inline constexpr int kPlayerHealth = 1'000'000'000;

// Rows of the map, top row first: a wall border, 8 m x 8 m blocks every 20 m (streets 12 m
// wide along every multiple of 20), and a gap through the middle of every block so crowds can
// also squeeze through 2 m passages.
inline std::vector<std::string> MapRows(int size = kMapSize) {
  std::vector<std::string> rows(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      char& ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      bool border = r == 0 || c == 0 || r == size - 1 || c == size - 1;
      int bx = c % 20, bz = r % 20;
      bool block = bx >= 6 && bx < 14 && bz >= 6 && bz < 14;
      bool passage = bx == 9 || bx == 10;
      if (border || (block && !passage)) ch = '#';
    }
  return rows;
}

// The player's place on its loop after `seconds` of walking.
inline engine::Vec3 LoopPoint(float seconds, int size = kMapSize) {
  const float lo = kLoopInset, hi = static_cast<float>(size) - kLoopInset, side = hi - lo;
  float d = std::fmod(seconds * kPlayerSpeed, 4 * side);
  if (d < side) return {lo + d, 0, lo};
  if (d < 2 * side) return {hi, 0, lo + d - side};
  if (d < 3 * side) return {hi - (d - 2 * side), 0, hi};
  return {lo, 0, hi - (d - 3 * side)};
}

struct Scenario {
  engine::Object* player = nullptr;
  std::vector<engine::ObjectRef> zombies;
  // Not yet spawned: template and place. Spawning them over several frames spreads their
  // ticks over the frames the way a game's groups arriving one after another do.
  std::vector<std::pair<const engine::Object*, engine::Vec3>> pending;
};

// Loads the map and the player into `world` and chooses places for `zombies` on walkable
// cells at least 15 m from the player. The player has health enough for hours of bites (its
// start-up clears any invulnerability a scene gives it), so the chase lasts the whole run.
inline Scenario Build(engine::World& world, int zombies, int size = kMapSize) {
  game::RegisterAllComponents();
  engine::Json rows = MapRows(size);
  engine::Vec3 start = LoopPoint(0, size);
  engine::Json scene = {
      {"imports", {"templates/characters.json"}},
      {"objects",
       {{{"name", "Map"}, {"components", {{"MapGrid", {{"cells", rows}}}}}},
        {{"name", "Hero"},
         {"template", "Player_Default"},
         {"position", {start.x, start.y, start.z}},
         {"components", {{"Health", {{"initialHealth", kPlayerHealth}, {"maximumHealth", kPlayerHealth}}}}}}}}};
  world.ReplaceScene(*engine::ParseSceneText(world.assetsDir(), scene.dump(), "crowd scenario"), 98);
  Scenario s;
  s.player = world.FindObject("Hero");
  const engine::Object* kinds[] = {world.FindTemplate("Zombie_Walker"), world.FindTemplate("Zombie_Runner"),
                                   world.FindTemplate("Zombie_Brute")};
  const kit::MapGrid* map = world.FindObject("Map")->Get<kit::MapGrid>();
  engine::Random& rnd = world.random();
  s.zombies.reserve(static_cast<std::size_t>(zombies));
  while (static_cast<int>(s.pending.size()) < zombies) {
    float x = static_cast<float>(rnd.RangeInt(1, size - 1)) + 0.5f, z = static_cast<float>(rnd.RangeInt(1, size - 1)) + 0.5f;
    if (!map->IsWalkable(x, z) || std::hypot(x - start.x, z - start.z) < 15) continue;
    int roll = rnd.RangeInt(0, 10);
    s.pending.push_back({kinds[roll < 7 ? 0 : roll < 9 ? 1 : 2], {x, 0, z}});
  }
  return s;
}

// Steers the player along its loop: call before every frame.
inline void DrivePlayer(engine::World& world, const Scenario& s, int size = kMapSize);

// Runs `frames` frames, spawning the pending zombies evenly over the first `spawnFrames` of them.
inline void WarmUp(engine::World& world, Scenario& s, int frames, int spawnFrames, int size = kMapSize) {
  const std::size_t total = s.pending.size();
  std::size_t next = 0;
  for (int f = 0; f < frames; ++f) {
    std::size_t until = f + 1 >= spawnFrames ? total : total * static_cast<std::size_t>(f + 1) / static_cast<std::size_t>(spawnFrames);
    for (; next < until; ++next) s.zombies.push_back(world.Instantiate(*s.pending[next].first, s.pending[next].second)->ref());
    DrivePlayer(world, s, size);
    world.Step();
  }
  s.pending.clear();
}

inline void DrivePlayer(engine::World& world, const Scenario& s, int size) {
  if (!s.player) return;
  engine::Vec3 next = LoopPoint(world.time() + 1.0f / engine::kFramesPerSecond + 0.5f, size);
  engine::Vec2 d = (next - s.player->position()).Flat();
  world.pendingInput().move = d.Length() > 0.05f ? d.Normalized() : engine::Vec2{};
}

}  // namespace crowdbench
