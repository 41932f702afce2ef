#pragma once
// The playable characters by number, as their one table (assets/config/characters.json) gives
// them: the innate skill levels a chosen character brings to the levels bought with skill
// points, the menu's words for them, the price of a random purchase and how many every profile
// owns from the start. The rows are written into character_table.inc.
#include <array>
#include <iterator>
#include <string_view>

namespace game {

class PlayerPrefsManagerScript;

struct InnateLevels {
  int dealer = 0, medic = 0, marksman = 0, military = 0, ninja = 0, fighter = 0, extraPocket = 0;
  // Melee expert is innate to nobody.
};

struct CharacterRow {
  InnateLevels innate;
  // The innate skills in words; alike in every language ("berserk" is the ninja ancestry,
  // "speed" the character's own walk).
  std::string_view words;
};

}  // namespace game

#include "rules/profile/character_table.inc"

namespace game {

inline constexpr int kCharacterCount = static_cast<int>(std::size(kCharacterTable));
const std::array<InnateLevels, kCharacterCount>& CharacterInnateLevels();

// Sets the profile manager's innate-level fields to those of `character` (0 to kCharacterCount - 1; any other
// number sets them all to 0), as the menu does before it calls ChangePrefab.
void SetInnateLevels(PlayerPrefsManagerScript& profile, int character);

}  // namespace game
