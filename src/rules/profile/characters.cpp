/*
 * Holds a fixed table of innate skill levels, one row per character number, and copies a row into
 * the profile manager's innate-level fields. Nothing is stored here: the fields change in memory
 * only, and the manager's ChangePrefab writes them under their keys, so it has to run after the
 * copy.
 */
#include "rules/profile/characters.h"

#include "rules/profile/player_prefs_manager_script.h"

namespace game {

const std::array<InnateLevels, kCharacterCount>& CharacterInnateLevels() {
  // dealer, medic, marksman, military ancestry, ninja ancestry, fighter, extra pocket
  static const std::array<InnateLevels, kCharacterCount> kTable = {{
      {},                      // 0
      {},                      // 1
      {0, 0, 0, 3, 0, 0, 0},   // 2
      {0, 0, 0, 1, 1, 1, 0},   // 3
      {0, 0, 0, 3, 0, 0, 0},   // 4
      {0, 0, 0, 0, 1, 2, 0},   // 5
      {2, 0, 2, 0, 0, 0, 0},   // 6
      {0, 0, 0, 0, 1, 2, 0},   // 7
      {0, 0, 0, 0, 1, 2, 0},   // 8
      {0, 1, 0, 0, 0, 0, 2},   // 9
      {0, 0, 0, 2, 0, 2, 0},   // 10
      {0, 0, 0, 0, 0, 0, 1},   // 11
      {0, 0, 0, 2, 0, 2, 0},   // 12
      {2, 0, 0, 0, 0, 0, 0},   // 13
      {},                      // 14
      {0, 0, 0, 3, 0, 0, 0},   // 15
      {0, 0, 1, 1, 0, 0, 1},   // 16
      {0, 0, 0, 1, 0, 1, 1},   // 17
      {0, 1, 0, 0, 0, 2, 0},   // 18
      {0, 0, 0, 2, 2, 0, 0},   // 19
      {0, 0, 0, 2, 0, 2, 0},   // 20
      {0, 0, 0, 0, 1, 0, 2},   // 21
      {0, 0, 0, 3, 0, 0, 0},   // 22
      {0, 2, 0, 1, 0, 0, 0},   // 23
      {0, 3, 0, 0, 0, 0, 0},   // 24
  }};
  return kTable;
}

void SetInnateLevels(PlayerPrefsManagerScript& p, int character) {
  // The range test comes before the index, so -1 or 25 gives all zeros instead of a read outside
  // the table; 6 gives dealer 2 and marksman 2.
  const InnateLevels l = character >= 0 && character < kCharacterCount
                             ? CharacterInnateLevels()[static_cast<std::size_t>(character)]
                             : InnateLevels{};
  p.dealer_default = l.dealer;
  p.medic_default = l.medic;
  p.marksman_default = l.marksman;
  p.military_default = l.military;
  p.ninja_default = l.ninja;
  p.fighter_default = l.fighter;
  p.extra_default = l.extraPocket;
  // InnateLevels has no melee member, so this field is cleared by hand.
  p.melee_default = 0;
}

}  // namespace game
