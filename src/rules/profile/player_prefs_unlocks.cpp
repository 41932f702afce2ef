// The profile manager's unlocks: buying a random character, the unlock display that shows it,
// choosing the character to play with (and its innate levels), and buying maps.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/world.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

namespace {

namespace keys = profile_keys;

constexpr int kFirstBoughtCharacter = kOwnedCharacters;  // those before it are owned from the start
constexpr float kUnlockSmokeSeconds = 0.5f;   // game time from the smoke to the character
constexpr float kUnlockShowSeconds = 2.5f;    // game time the buttons stay locked after it

}  // namespace

void PlayerPrefsManagerScript::ShowUnlockEntry(int character, bool on) {
  const int entry = character - kFirstBoughtCharacter;
  if (entry < 0 || static_cast<std::size_t>(entry) >= _unlock.size()) return;
  if (engine::Object* o = _unlock[static_cast<std::size_t>(entry)].Get()) o->SetActive(on);
}

void PlayerPrefsManagerScript::BuyRandomCharacter() {
  if (Dinheiro < kCharacterPrice) return;
  // Only the characters past the owned ones are ever bought, so those are the ones that must have room:
  // the money is never taken for nobody.
  bool anyFree = false;
  for (int c = kFirstBoughtCharacter; c < kCharacters; ++c) anyFree = anyFree || !Owns(c);
  if (!anyFree) return;
  if (last_unlocked == 0) last_unlocked = kFirstBoughtCharacter;
  ShowUnlockEntry(last_unlocked, false);
  if (engine::Object* smoke = SMOKE.Get()) smoke->SetActive(false);
  Dinheiro -= kCharacterPrice;
  CallMenu("UpdateMoney");
  Store().SetInt(keys::kMoney, Dinheiro);
  // The draw's upper bound is left out: kCharacters makes the last character a possible draw.
  int n = world().random().RangeInt(kFirstBoughtCharacter, kCharacters);
  // An owned draw falls to the lowest free number, so every purchase gives somebody new.
  if (Owns(n))
    for (n = kFirstBoughtCharacter; Owns(n); ++n) {
    }
  _characters[static_cast<std::size_t>(n)] = 1;
  SaveCharacters(n);
  last_unlocked = n;
  StartRoutine(SetActiveUnlock(n));
}

void PlayerPrefsManagerScript::SaveCharacters(int i) {
  if (i >= kFirstBoughtCharacter && i < kCharacters) Store().SetInt(keys::CharacterOwned(i), 1);
}

engine::Routine PlayerPrefsManagerScript::SetActiveUnlock(int x) {
  CallMenu("PlayUnlockSound");
  if (engine::Object* smoke = SMOKE.Get()) smoke->SetActive(true);
  CallMenu("BuyingCharacter", 1);
  co_await engine::Wait(kUnlockSmokeSeconds);
  ShowUnlockEntry(x, true);
  co_await engine::Wait(kUnlockShowSeconds);
  CallMenu("BuyingCharacter", 0);
}

void PlayerPrefsManagerScript::SetActiveUnlockFalse() {
  if (last_unlocked == 0) last_unlocked = kFirstBoughtCharacter;
  ShowUnlockEntry(last_unlocked, false);
  if (engine::Object* smoke = SMOKE.Get()) smoke->SetActive(false);
}

void PlayerPrefsManagerScript::ChangePrefab(int _prefab) {
  engine::ScrambledSettings& s = Store();
  s.SetInt(keys::kCharacter, _prefab);
  _player_prefab_index = _prefab;
  s.SetInt(keys::kMarksmanDefault, marksman_default);
  s.SetInt(keys::kDealerDefault, dealer_default);
  s.SetInt(keys::kMedicDefault, medic_default);
  s.SetInt(keys::kExtraPocketDefault, extra_default);
  s.SetInt(keys::kMilitaryDefault, military_default);
  s.SetInt(keys::kNinjaDefault, ninja_default);
  s.SetInt(keys::kFighterDefault, fighter_default);
}

void PlayerPrefsManagerScript::BuyMap(int map) {
  // Only a map on sale is sold: the money is never taken for nothing.
  const MapRow* row = FindMap(map);
  if (!row || row->opens != MapOpening::Price || Dinheiro < row->by) return;
  Dinheiro -= row->by;
  CallMenu("PlaySoundUnlockSkill");
  CallMenu("UpdateMoney");
  Store().SetInt(keys::kMoney, Dinheiro);
  for (const MapFlag& m : MapFlags())
    if (m.key == row->profileKey) {
      Store().SetInt(m.key, 1);
      this->*m.flag = 1;
    }
  CallMenu("UpdateMaps");
  CallMenu("CheckMap");
  CallMenu("HandleAnimationMapAndText");
}

}  // namespace game
