#pragma once
// A simple bot that plays one whole horde game through the same controls a player has: it
// moves, keeps its distance, aims at the nearest zombie, fires and reloads.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {
class World;
}

namespace app {

struct AutoplayResult {
  bool finished = false;  // victory or death reached
  bool won = false;
  int wavesCleared = 0;
  int kills = 0;
  int moneyEarned = 0;
  float gameSeconds = 0;
  std::uint64_t stateHash = 0;  // a digest of the run, for determinism checks
};

// Plays the scene already loaded in `world` to its end panel (or `maxGameSeconds`), printing a
// line per cleared wave and a summary to `out`.
AutoplayResult PlayToEnd(engine::World& world, std::ostream& out, float maxGameSeconds = 1800);

}  // namespace app
