#include "rules/profile/player_prefs_manager_script.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/world.h"
#include "rules/profile/profile_keys.h"
#include "rules/profile/progression.h"

namespace game {

PlayerPrefsManagerScript* PlayerPrefsManagerScript::Instance(const engine::World& world) {
  return world.Unique<PlayerPrefsManagerScript>();
}

namespace {

namespace keys = profile_keys;

constexpr const char* kMenuManager = "MainMenuManagerScript";

// A stored key is taken as it is; a missing one is repaired with its first-run value.
void LoadInt(engine::ScrambledSettings& store, std::string_view key, int firstRun, int& field) {
  // Presence is asked first because 0 is a real value: music saved as 0 has to load as 0, not fall
  // back to its first-run 1.
  if (store.HasKey(key)) {
    field = store.GetInt(key);
  } else {
    store.SetInt(key, firstRun);
    field = firstRun;
  }
}

// For the keys whose first-run value is only written: the field keeps the scene's value.
void LoadIntKeepingField(engine::ScrambledSettings& store, std::string_view key, int firstRun, int& field) {
  // The field and the store can differ after a first load: with a scene value of 10 for MaxZ, the
  // store gets 6 while the field stays 10, and the next load reads 6.
  if (store.HasKey(key))
    field = store.GetInt(key);
  else
    store.SetInt(key, firstRun);
}

// Ties a level field to the key it is saved under, so that loading and buying share one table and
// cannot pair them differently.
struct SkillSlot {
  int PlayerPrefsManagerScript::*level;
  std::string_view key;
};

// Indexed by the numbers the menu's skill buttons pass; 8 is a second way to buy marksman.
constexpr SkillSlot kSkills[] = {
    {&PlayerPrefsManagerScript::dealerSkill, keys::kDealerSkill},
    {&PlayerPrefsManagerScript::MedicSkill, keys::kMedicSkill},
    {&PlayerPrefsManagerScript::MarksmanSkill, keys::kMarksmanSkill},
    {&PlayerPrefsManagerScript::MilitaryAncestrySkill, keys::kMilitaryAncestrySkill},
    {&PlayerPrefsManagerScript::NinjaAncestrySkill, keys::kNinjaAncestrySkill},
    {&PlayerPrefsManagerScript::FighterSkill, keys::kFighterSkill},
    {&PlayerPrefsManagerScript::ExtraPocketSkill, keys::kExtraPocketSkill},
    {&PlayerPrefsManagerScript::MeleeExpertSkill, keys::kMeleeExpertSkill},
    {&PlayerPrefsManagerScript::MarksmanSkill, keys::kMarksmanSkill},
};

constexpr int kMaxBoughtSkill = 5;

// The innate-level fields beside the key each is stored under.
struct InnateSlot {
  int PlayerPrefsManagerScript::*level;
  std::string_view key;
};
constexpr InnateSlot kInnate[] = {
    {&PlayerPrefsManagerScript::dealer_default, keys::kDealerDefault},
    {&PlayerPrefsManagerScript::medic_default, keys::kMedicDefault},
    {&PlayerPrefsManagerScript::marksman_default, keys::kMarksmanDefault},
    {&PlayerPrefsManagerScript::military_default, keys::kMilitaryDefault},
    {&PlayerPrefsManagerScript::ninja_default, keys::kNinjaDefault},
    {&PlayerPrefsManagerScript::fighter_default, keys::kFighterDefault},
    {&PlayerPrefsManagerScript::extra_default, keys::kExtraPocketDefault},
};

// A stored value outside [lo, hi] reads as the given value, with a line naming the key.
void ReadWithin(std::string_view key, int& field, int lo, int hi, int instead) {
  if (field >= lo && field <= hi) return;
  engine::LogWarning("profile: \"" + std::string(key) + "\" holds " + std::to_string(field) + ", which no game reaches (" +
                     std::to_string(lo) + " to " + std::to_string(hi) + "); it reads as " + std::to_string(instead));
  field = instead;
}

void ReadClamped(std::string_view key, int& field, int lo, int hi) {
  ReadWithin(key, field, lo, hi, std::clamp(field, lo, hi));
}

}  // namespace

engine::ScrambledSettings& PlayerPrefsManagerScript::Store() const { return world().prefs(); }

void PlayerPrefsManagerScript::Awake() {
  // A failed claim means this object is not the world's manager and is removed, but the function
  // goes on after the call.
  if (!world().ClaimUnique(*this)) world().Remove(&object());
  // A scene may set a shorter list; every character number must have its flag.
  _characters.resize(kCharacters, 0);
  // Without a settings store the fields keep the scene's values; the test has to come before
  // Initialize, which uses the store from its first line.
  if (!world().settings()) {
    engine::LogWarning("profile manager on '" + object().path() + "': no settings store, the profile is not loaded");
    return;
  }
  // The manager that is going away loads too, exactly like the one that stays.
  Initialize();
}

void PlayerPrefsManagerScript::Initialize() {
  engine::ScrambledSettings& s = Store();
  LoadInt(s, keys::kMainSound, 1, ZMainSound);
  LoadInt(s, keys::kTutorial, 0, tutorial);
  LoadIntKeepingField(s, keys::kMaxZombies, 6, MaxZ);
  LoadIntKeepingField(s, keys::kRated, 0, _rated);
  LoadInt(s, keys::kRateTimes, 5, _rated_times);
  // "PrefabIndex" only marks that a character was ever chosen; the number is in "PlayerIndex".
  if (s.HasKey(keys::kCharacterChosen))
    _player_prefab_index = s.GetInt(keys::kCharacter);
  else
    s.SetInt(keys::kCharacterChosen, 0);
  LoadInt(s, keys::kFavouriteMap, 5, _favourite_map);
  if (s.HasKey(keys::kXp)) {
    _XP = s.GetFloat(keys::kXp);
  } else {
    s.SetFloat(keys::kXp, 0.0f);
    _XP = 0.0f;
  }
  LoadInt(s, keys::kLevel, 0, Level);
  LoadInt(s, keys::kDuration, 0, Duracao);
  LoadInt(s, keys::kMoney, 0, Dinheiro);
  LoadInt(s, keys::kMusic, 1, MusicON);
  LoadInt(s, keys::kBloom, 1, BloomON);
  LoadInt(s, keys::kPointsToSpend, 0, Points_To_Spend);
  for (int k = 0; k < 8; ++k) LoadInt(s, kSkills[k].key, 0, this->*kSkills[k].level);

  if (inMenu) {
    for (const MapFlag& m : MapFlags()) LoadInt(s, m.key, 0, this->*m.flag);
    if (check_char) {
      // The starting characters are owned whatever the store says.
      for (int n = 0; n < kOwnedCharacters; ++n) {
        std::string key = keys::CharacterOwned(n);
        if (!s.HasKey(key)) s.SetInt(key, 1);
        _characters[static_cast<std::size_t>(n)] = 1;
      }
      for (int n = kOwnedCharacters; n < kCharacters; ++n)
        LoadInt(s, keys::CharacterOwned(n), 0, _characters[static_cast<std::size_t>(n)]);
    }
  }

  LoadInt(s, keys::kDealerDefault, 0, dealer_default);
  LoadInt(s, keys::kMedicDefault, 0, medic_default);
  LoadInt(s, keys::kMarksmanDefault, 0, marksman_default);
  LoadInt(s, keys::kMilitaryDefault, 0, military_default);
  LoadInt(s, keys::kNinjaDefault, 0, ninja_default);
  LoadInt(s, keys::kFighterDefault, 0, fighter_default);
  LoadInt(s, keys::kExtraPocketDefault, 0, extra_default);
  ReadDamagedValuesSafely();
  XPtoNextLevel();
}

void PlayerPrefsManagerScript::ReadDamagedValuesSafely() {
  ReadWithin(keys::kCharacter, _player_prefab_index, 0, kCharacters - 1, 0);
  // A map with no scene would leave the menu's cover up for good; a newcomer's is the tutorial.
  ReadWithin(keys::kFavouriteMap, _favourite_map, 1, kMapCount, tutorial == 1 ? 1 : kTutorialMap);
  // A skill's level, bought or innate, goes no higher than 5: beyond that the prices would turn
  // negative and the sums overflow.
  for (int k = 0; k < 8; ++k) ReadClamped(kSkills[k].key, this->*kSkills[k].level, 0, kMaxBoughtSkill);
  for (const InnateSlot& i : kInnate) ReadClamped(i.key, this->*i.level, 0, kMaxBoughtSkill);
  if (!inMenu) return;
  // A flag opens or owns only when it holds 1; anything else is read as 0 everywhere.
  for (const MapFlag& m : MapFlags()) ReadWithin(m.key, this->*m.flag, 0, 1, 0);
  if (check_char)
    for (int n = kOwnedCharacters; n < kCharacters; ++n)
      ReadWithin(keys::CharacterOwned(n), _characters[static_cast<std::size_t>(n)], 0, 1, 0);
}

bool PlayerPrefsManagerScript::Owns(int n) const {
  return n >= 0 && static_cast<std::size_t>(n) < _characters.size() && _characters[static_cast<std::size_t>(n)] == 1;
}

// Builds a binding from the method's name and at most one integer, and has the engine invoke it on
// Main_Menu. The names are plain strings, so renaming a menu method breaks the call at run time,
// not at compile time.
void PlayerPrefsManagerScript::CallMenu(const char* method, std::optional<int> arg) {
  engine::Object* menu = Main_Menu.Get();
  // No menu object, or one without the menu manager, is the normal case outside the menu, so it
  // returns without a warning.
  if (!menu || !menu->GetByTypeName(kMenuManager)) return;
  engine::Json args = engine::Json::array();
  if (arg) args.push_back(*arg);
  engine::Binding call{Main_Menu, kMenuManager, method, std::move(args)};
  std::string why;
  // A failed call is only logged; the profile change that led to it stands.
  if (!engine::InvokeBinding(call, &why)) engine::LogWarning("profile manager: " + why);
}

void PlayerPrefsManagerScript::UpdatePlayerXPPrefs(float _xp) {
  _XP = _XP + _xp;
  // Strictly more than the threshold; at most one level per gain.
  if (_XP > _XP_To_Next_Level) LevelUp(_XP - _XP_To_Next_Level);
  CallMenu("UpdatePlayerXP");
  SaveXPandLevelPrefs();
  XPtoNextLevel();
}

// Replaces the XP with what is left over the threshold. Only Level is written here; the caller
// saves the XP and the points right after through SaveXPandLevelPrefs.
void PlayerPrefsManagerScript::LevelUp(float rest) {
  _XP = rest;
  GainLevel(Level, Points_To_Spend);
  Store().SetInt(keys::kLevel, Level);
}

void PlayerPrefsManagerScript::SaveXPandLevelPrefs() {
  engine::ScrambledSettings& s = Store();
  s.SetInt(keys::kLevel, Level);
  s.SetFloat(keys::kXp, _XP);
  s.SetInt(keys::kPointsToSpend, Points_To_Spend);
  CallMenu("UpdatePlayerXP");
}

// The current threshold is passed in along with Level, and the result replaces it.
void PlayerPrefsManagerScript::XPtoNextLevel() { _XP_To_Next_Level = XpToLeaveLevel(Level, _XP_To_Next_Level); }

void PlayerPrefsManagerScript::SpendLevelPoints(int _skill) {
  if (Points_To_Spend == 0) return;
  // The sound answers any press with points left, also one that is then refused.
  CallMenu("PlaySoundUnlockSkill");
  // Guards the table index: 0 to 8 are its valid entries.
  if (_skill < 0 || _skill > 8) return;
  const SkillSlot& slot = kSkills[_skill];
  // A reference to the field itself, so indexes 2 and 8 raise the same marksman level and share
  // its limit.
  int& bought = this->*slot.level;
  // A level of 4 can still be raised to 5; at 5 the purchase is refused before a point is taken.
  if (bought > kMaxBoughtSkill - 1) return;
  Points_To_Spend = Points_To_Spend - 1;
  Store().SetInt(keys::kPointsToSpend, Points_To_Spend);
  bought = bought + 1;
  Store().SetInt(slot.key, bought);
}

void PlayerPrefsManagerScript::UpdatePlayerMoney(int _money) {
  // Saturating addition stops at the int limits instead of overflowing: 2147483600 plus 100 gives
  // 2147483647. The total made is kept apart from the balance, so spending does not lower it.
  _money_made_achiev = engine::SaturatingAdd(_money_made_achiev, _money);
  Dinheiro = engine::SaturatingAdd(Dinheiro, _money);
  Store().SetInt(keys::kMoney, Dinheiro);
  CallMenu("UpdateBankText");
}

void PlayerPrefsManagerScript::ChangeGameDuration(int _dur) {
  Duracao = _dur;
  Store().SetInt(keys::kDuration, Duracao);
}

void PlayerPrefsManagerScript::ChangeFavouriteMap(int _i) {
  _favourite_map = _i;
  Store().SetInt(keys::kFavouriteMap, _favourite_map);
}

void PlayerPrefsManagerScript::DecrementRateTime() {
  // No lower bound: the rating prompt shows at 0 or below.
  _rated_times = _rated_times - 1;
  Store().SetInt(keys::kRateTimes, _rated_times);
}

void PlayerPrefsManagerScript::ChangeMainMenuSound() {
  // A value other than 0 or 1 is neither flipped nor written back.
  if (ZMainSound != 0 && ZMainSound != 1) return;
  ZMainSound = ZMainSound == 0 ? 1 : 0;
  Store().SetInt(keys::kMainSound, ZMainSound);
}

void PlayerPrefsManagerScript::changeBloomState() {
  // The store, not the field, decides; a value other than 0 or 1 is left alone.
  BloomON = Store().GetInt(keys::kBloom, 0);
  // The branches must stay exclusive: as two separate tests, the 0 set here would be turned
  // straight back into 1.
  if (BloomON == 1) {
    BloomON = 0;
    Store().SetInt(keys::kBloom, 0);
  } else if (BloomON == 0) {
    BloomON = 1;
    Store().SetInt(keys::kBloom, 1);
  }
}

void PlayerPrefsManagerScript::IncrementMedsUsed() { _meds_used_achiev = _meds_used_achiev + 1; }

void RegisterPlayerPrefsManagerScript() {
  using P = PlayerPrefsManagerScript;
  auto type = engine::Registry::Instance().Register<P>("PlayerPrefsManagerScript");
  // The map flags under their stored keys, the names the automation reads them by.
  for (const P::MapFlag& m : P::MapFlags()) type.Field(std::string(m.key), m.flag);
  type
      .Computed("instance", [](const P& p) { return engine::EncodeObjectRef(p.world().UniqueObject<P>()); })
      .Field("_player_prefab_index", &P::_player_prefab_index)
      .Field("MaxZ", &P::MaxZ)
      .Field("_favourite_map", &P::_favourite_map)
      .Field("_XP", &P::_XP)
      .Field("_XP_To_Next_Level", &P::_XP_To_Next_Level)
      .Field("Level", &P::Level)
      .Field("Duracao", &P::Duracao)
      .Field("Dinheiro", &P::Dinheiro)
      .Field("MusicON", &P::MusicON)
      .Field("BloomON", &P::BloomON)
      .Field("Points_To_Spend", &P::Points_To_Spend)
      .Field("dealerSkill", &P::dealerSkill)
      .Field("MedicSkill", &P::MedicSkill)
      .Field("MarksmanSkill", &P::MarksmanSkill)
      .Field("MilitaryAncestrySkill", &P::MilitaryAncestrySkill)
      .Field("NinjaAncestrySkill", &P::NinjaAncestrySkill)
      .Field("FighterSkill", &P::FighterSkill)
      .Field("ExtraPocketSkill", &P::ExtraPocketSkill)
      .Field("MeleeExpertSkill", &P::MeleeExpertSkill)
      .Field("dealer_default", &P::dealer_default)
      .Field("medic_default", &P::medic_default)
      .Field("military_default", &P::military_default)
      .Field("ninja_default", &P::ninja_default)
      .Field("fighter_default", &P::fighter_default)
      .Field("extra_default", &P::extra_default)
      .Field("melee_default", &P::melee_default)
      .Field("marksman_default", &P::marksman_default)
      .Field("_unlock", &P::_unlock)
      .Field("SMOKE", &P::SMOKE)
      .Field("last_unlocked", &P::last_unlocked)
      .Field("_characters", &P::_characters)
      .Field("check_char", &P::check_char)
      .Field("Main_Menu", &P::Main_Menu)
      .Field("_rated_times", &P::_rated_times)
      .Field("_rated", &P::_rated)
      .Field("tutorial", &P::tutorial)
      .Field("ZMainSound", &P::ZMainSound)
      .Field("_meds_used_achiev", &P::_meds_used_achiev)
      .Field("_money_made_achiev", &P::_money_made_achiev)
      .Field("inMenu", &P::inMenu)
      .Method("UpdatePlayerXPPrefs", &P::UpdatePlayerXPPrefs)
      .Method("SpendLevelPoints", &P::SpendLevelPoints)
      .Method("UpdatePlayerMoney", &P::UpdatePlayerMoney)
      .Method("ChangeGameDuration", &P::ChangeGameDuration)
      .Method("ChangeFavouriteMap", &P::ChangeFavouriteMap)
      .Method("DecrementRateTime", &P::DecrementRateTime)
      .Method("ChangeMainMenuSound", &P::ChangeMainMenuSound)
      .Method("changeBloomState", &P::changeBloomState)
      .Method("IncrementMedsUsed", &P::IncrementMedsUsed)
      .Method("BuyRandomCharacter", &P::BuyRandomCharacter)
      .Method("SetActiveUnlockFalse", &P::SetActiveUnlockFalse)
      .Method("ChangePrefab", &P::ChangePrefab)
      .Method("BuyMap", &P::BuyMap);
}

}  // namespace game
