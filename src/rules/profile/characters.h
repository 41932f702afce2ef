#pragma once
// The 25 characters' innate skill levels, by character number, which a chosen character brings
// to the levels bought with skill points.
#include <array>

namespace game {

class PlayerPrefsManagerScript;

struct InnateLevels {
  int dealer = 0, medic = 0, marksman = 0, military = 0, ninja = 0, fighter = 0, extraPocket = 0;
  // Melee expert is innate to nobody.
};

inline constexpr int kCharacterCount = 25;
const std::array<InnateLevels, kCharacterCount>& CharacterInnateLevels();

// Sets the profile manager's innate-level fields to those of `character` (0 to 24; any other
// number sets them all to 0), as the menu does before it calls ChangePrefab.
void SetInnateLevels(PlayerPrefsManagerScript& profile, int character);

}  // namespace game
