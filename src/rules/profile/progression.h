#pragma once
// The level rule shared by the menu's profile manager and the horde manager: both keep a copy of
// level, experience and points and must level up in exactly the same way.

namespace game {

// The level stops here; a level gained at the cap gives no skill point.
inline constexpr int kMaxLevel = 40;

// Experience needed to leave `level`; a negative level keeps the threshold it had.
inline float XpToLeaveLevel(int level, float current) {
  if (level < 0) return current;
  if (level <= 5) return 1500;
  if (level <= 10) return 4000;
  if (level <= 15) return 6000;
  return 8000;
}

// One level gained: the cap holds the level at 40 and withholds the point.
inline void GainLevel(int& level, int& points) {
  level += 1;
  if (level > kMaxLevel)
    level = kMaxLevel;
  else
    points += 1;
}

}  // namespace game
