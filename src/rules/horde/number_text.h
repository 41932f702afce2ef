#pragma once
// How the game writes numbers into its texts.
#include <string>

namespace game {

// A real number as the game shows it: a whole value without decimals (340, not 340.0),
// otherwise the shortest decimal that reads back as the same float (0.1, 1500.25).
std::string RealText(float value);

}  // namespace game
