/*
 * Copies the innate levels out of the character table once and puts one character's row into the
 * profile manager's fields. Nothing is stored here: ChangePrefab saves those fields, so it must
 * run afterwards.
 */
#include "rules/profile/characters.h"

#include "rules/profile/player_prefs_manager_script.h"

namespace game {

const std::array<InnateLevels, kCharacterCount>& CharacterInnateLevels() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::array<InnateLevels, kCharacterCount> kTable = [] {
    std::array<InnateLevels, kCharacterCount> out{};
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = kCharacterTable[n].innate;
    return out;
  }();
  return kTable;
}

void SetInnateLevels(PlayerPrefsManagerScript& p, int character) {
  // The range is tested before the cast, which would turn -1 into a huge index.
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
  // InnateLevels has no melee member, so the scene's value is cleared by hand.
  p.melee_default = 0;
}

}  // namespace game
