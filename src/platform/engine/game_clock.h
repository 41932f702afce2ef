#pragma once
// Game time in whole units, advanced only by the fixed step.
#include <cstdint>

namespace engine {

// Game time is counted in whole units of 1/60000 s, so that waits never drift: a 60 Hz frame at
// time scale 1 is exactly 1000 units.
inline constexpr std::int64_t kTimeUnitsPerSecond = 60000;
inline constexpr std::int64_t kUnitsPerFrame = 1000;
inline constexpr int kFramesPerSecond = 60;
// Seconds in whole units, rounded to the nearest; 0 for anything not above 0.
std::int64_t SecondsToUnits(float seconds);

// The clocks of one world: the frame count, scaled game time (which stands still at time scale
// 0) and unscaled time (which never does).
struct GameClock {
  std::int64_t frame = 0;
  std::int64_t time = 0;          // scaled, in time units
  std::int64_t unscaledTime = 0;  // in time units
  std::int64_t lastDelta = 0;     // scaled units the last frame advanced
  float timeScale = 1;
};

}  // namespace engine
