/*
 * Starts the main menu from the loaded profile, switches between its panels and registers the
 * component with its fields and methods for the engine. Start copies the profile's values into the
 * manager's own fields, then runs the refresh methods of the other screens, which read those
 * copies, so copying comes first. After that the panel methods work as toggles: each reads an open
 * flag, plays the matching closing and opening animations and flips the flag. The character
 * chooser and the unlock screen are stacked, and choosing a tab takes them down from the top.
 * Scene elements, the profile and the settings store may each be absent, and the helpers here then
 * do nothing or give a default.
 */
#include "rules/menu/main_menu_manager_script.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

namespace {

// An empty reference is skipped, so the panel methods still flip their flags when the scene gives
// no animator.
engine::Animator* Play(const engine::Ref<engine::Animator>& a, const char* state) {
  engine::Animator* animator = a.Get();
  if (animator) animator->Play(state);
  return animator;
}

// Gives an empty reference both when the object is missing and when it has no animator; Play
// accepts either case.
engine::Ref<engine::Animator> AnimatorOf(engine::ObjectRef r) {
  engine::Object* o = r.Get();
  engine::Animator* a = o ? o->Get<engine::Animator>() : nullptr;
  return a ? engine::Ref<engine::Animator>(r, a) : engine::Ref<engine::Animator>();
}

}  // namespace

// Looked up anew on each call and not kept, and it can be null, so callers test the result before
// using it.
PlayerPrefsManagerScript* MainMenuManagerScript::Profile() const { return PlayerPrefsManagerScript::Instance(world()); }

std::string MainMenuManagerScript::Words(std::string_view key, std::initializer_list<std::string_view> values) const {
  return engine::Localized(world(), key, values);
}

// A world without a store reads the same as a key that was never stored: both give 0.
int MainMenuManagerScript::StoredInt(std::string_view key) const {
  engine::ScrambledSettings* store = world().settings();
  return store ? store->GetInt(key, 0) : 0;
}

void MainMenuManagerScript::StoreInt(std::string_view key, int value) {
  if (engine::ScrambledSettings* store = world().settings()) store->SetInt(key, value);
}

void MainMenuManagerScript::Awake() {
  world().ClaimUnique(*this);
  // The store page comes from the game's settings unless the scene names one.
  if (rate.empty()) rate = world().device().Setting("store_page_url");
}

void MainMenuManagerScript::Start() {
  // A paused horde map comes back here with the time stopped.
  world().SetTimeScale(1);
  // Looked up before the profile check, so the camera has its animator even when start-up stops
  // early; the other four are looked up only past that check.
  _camera_animation = AnimatorOf(CAMERA);
  PlayerPrefsManagerScript* p = Profile();
  if (!p || !world().settings()) {
    // Nothing to show without a profile; the screens keep the scene's texts.
    engine::LogWarning(p ? "main menu: no settings store, the menu shows no profile" : "main menu: the scene has no profile manager");
    // Leaving here skips every copy and refresh below, so the fields keep the values they had
    // before Start.
    return;
  }
  _map = p->_favourite_map;
  // The browsed model starts out equal to the chosen one. ChangePlayerModel moves only
  // _current_model; PickCharacterModel makes the two equal again.
  _current_model = _player_prefab = p->_player_prefab_index;
  _heroes_length = static_cast<int>(Heroes.size());
  _rated = p->_rated;
  bloom = p->BloomON;
  ShowAt(Heroes, _player_prefab, true);
  // The first tab is the one shown at start, and the options panel, number 2, starts hidden.
  ShowAt(CharacterPanel, 0, true);
  ShowAt(CharacterPanel, 1, false);
  ShowAt(CharacterPanel, 2, false);

  // Has to be copied before the options can be used: CloseOptions stores this field, so without
  // the copy it would write the default of 6 over the player's own cap.
  Max_Zombies_Scene = p->MaxZ;
  UpdateUISkills();  // the skill copies, the points and the marks

  // Must come before the two map calls below. They judge a map by the flag copies, and a copy
  // still at 0 would show an opened map as locked or on sale.
  CopyMapFlags();
  HandleAnimationMapAndText();
  CheckMap();
  if (p->Points_To_Spend > 0) SetText(Skills, std::string(menu_texts::kSkillsToSpend));

  Show(Character_Selected, true);
  ChangeCharacterTextDefaults();
  UpdateBankText();

  _mask_open = false;
  _character_mask_open = false;
  // The open flags were just set to false to go with these animators, since each toggle method
  // trusts its flag and never asks the animator what is on screen.
  _character_mask = AnimatorOf(CharacterMask);
  _buttons_animator = AnimatorOf(Buttons);
  _mask_animator = AnimatorOf(Mask);
  _unlock_holder = AnimatorOf(UnlockCharacter);

  // The arrow that would lead past the end of the list is hidden. With 5 heroes, model 0 hides the
  // previous arrow and model 4 the next one; with a single hero both are hidden.
  if (_player_prefab == 0) ShowAt(Arrows, 0, false);
  if (_player_prefab == _heroes_length - 1) ShowAt(Arrows, 1, false);
  // Hands the profile its own duration back; the call is made for its other effects, which are
  // lighting the duration's mark and filling in the waves on the map cards and the picked map's
  // line.
  ChangeGameDur(p->Duracao);
  // The model on the stage is the chosen one, which counts as owned without asking the profile.
  ShowOwnership(true);

  if (_rated == 0) {
    _rated_times = p->_rated_times;
    // The prompt shows only while the game is unrated and the count is zero or below: a count of 2
    // keeps it hidden, 0 brings it up.
    if (_rated_times <= 0) Show(RATED_panel, true);
  }
  CheckColorUnlock();
  UpdatePlayerXP();  // the experience copies, the level and its bar
}

// Swaps the play panel with the play and quit buttons. The flag tells which of the two is up, so
// each call plays one closing and one opening animation and then flips it.
void MainMenuManagerScript::HandleAnimationPlayNButtons() {
  if (_mask_open) {
    Play(_mask_animator, "ClosePlayMask");
    Play(_buttons_animator, "OpenPlayQuitButtons");
    _mask_open = false;
  } else {
    Play(_buttons_animator, "ClosePlayQuitButtons");
    Play(_mask_animator, "OpenPlayMask");
    _mask_open = true;
  }
}

void MainMenuManagerScript::HandleAnimationCharacterNButtons() {
  // Done in both directions: a model that was browsed but not picked leaves the stage. With 1
  // chosen and 3 on show, opening or closing the chooser brings back 1.
  for (engine::ObjectRef h : Heroes) Show(h, false);
  ShowAt(Heroes, _player_prefab, true);
  if (_character_mask_open) {
    ShowBadge(true);  // the stage is back on the chosen survivor
    Play(_camera_animation, "CloseCharacter");
    Play(_character_mask, "CloseChooseHero");
    Play(_buttons_animator, "OpenPlayQuitButtons");
    _character_mask_open = false;
    return;
  }
  // Closing leaves _current_model on the last browsed model, so opening has to reset it; otherwise
  // the arrows and the texts below would belong to a model that is not on the stage.
  _current_model = _player_prefab;
  // Earlier browsing may have hidden either arrow, so both are shown before the one at the end of
  // the list is hidden again.
  ShowAt(Arrows, 0, true);
  ShowAt(Arrows, 1, true);
  ShowOwnership(true);
  ChangeCharacterTextDefaults();
  if (_current_model == 0) ShowAt(Arrows, 0, false);
  if (_current_model == _heroes_length - 1) ShowAt(Arrows, 1, false);
  Show(Character_Selected, true);
  Play(_character_mask, "OpenChooseHero");
  Play(_camera_animation, "CameraMenuController");
  Play(_buttons_animator, "ClosePlayQuitButtons");
  _character_mask_open = true;
}

// Swaps the unlock screen with the character chooser. _character_mask_open is left alone, so it
// stays true while the unlock screen covers an open chooser, and CharacterPanelAndLevel relies on
// that to close both.
void MainMenuManagerScript::HandleAnimationUnlockAndCharacter() {
  if (_unlock_open) {
    Play(_camera_animation, "CloseUnlockCamera");
    Play(_unlock_holder, "CloseUnlock");
    _unlock_open = false;
    Play(_character_mask, "OpenChooseHero");
    // The profile is told only on closing, once the flag and the animations are already set.
    if (PlayerPrefsManagerScript* p = Profile()) p->SetActiveUnlockFalse();
  } else {
    Play(_camera_animation, "OpenUnlockCameera");
    Play(_unlock_holder, "OpenUnlock");
    _unlock_open = true;
    Play(_character_mask, "CloseChooseHero");
  }
}

void MainMenuManagerScript::CharacterPanelAndLevel(int x) {
  // As many tabs as the scene gives panels.
  const int tabs = static_cast<int>(CharacterPanel.size());
  // A tab number outside the scene's panels changes nothing; this also keeps the options branch
  // from running when the scene has fewer than three panels.
  if (x < 0 || x >= tabs) return;
  if (x == kOptionsPanel) {
    // The options lie over the other tabs and are closed by their own button.
    ShowAt(CharacterPanel, kOptionsPanel, true);
    // Puts the current cap into the label and the slider each time the options open.
    CheckZMaxZombies();
    return;
  }
  // The character chooser, and the unlock screen from it, lie over the tab panels: another tab
  // leaves them as their back buttons do, so the tab that lights is the panel that shows. Not
  // while an unlock is being shown: its back button waits for it too.
  if (_unlock_open) {
    const engine::Button* back = UnlockBack.Get();
    // BuyingCharacter(1) turns this button off and BuyingCharacter(0) turns it on again. Until
    // then the whole tab change is dropped, panels included. A scene without the button does not
    // hold the change back.
    if (back && !back->interactable) return;
    HandleAnimationUnlockAndCharacter();
  }
  // Has to follow the unlock screen's closing, which plays the chooser's opening animation; the
  // chooser's closing must be the last one played. The flag test matters because the method is a
  // toggle and would open a closed chooser.
  if (_character_mask_open) HandleAnimationCharacterNButtons();
  for (int i = 0; i < tabs; ++i) ShowAt(CharacterPanel, i, i == x);
}

// Only raises a request on the device; nothing is shut down here.
void MainMenuManagerScript::Quit() { world().device().quitRequested = true; }

void RegisterMainMenuManagerScript() {
  using M = MainMenuManagerScript;
  auto type = engine::Registry::Instance().Register<M>("MainMenuManagerScript");
  // One field for each map that can be closed, with its name built from the map's number: map 2
  // becomes "_map2". The list comes from MapFlags, so these names are not repeated by hand below.
  for (const M::MapFlag& m : M::MapFlags()) type.Field("_map" + std::to_string(m.map), m.flag);
  // The strings are the names the registry knows the members by, apart from the C++ names, so a
  // member renamed in code can keep its string. The methods include those whose bodies are in the
  // menu's other source files.
  type.Field("Buttons", &M::Buttons)
      .Field("Mask", &M::Mask)
      .Field("CharacterMask", &M::CharacterMask)
      .Field("CAMERA", &M::CAMERA)
      .Field("Locked_Map_Image", &M::Locked_Map_Image)
      .Field("UnlockCharacter", &M::UnlockCharacter)
      .Field("Arrows", &M::Arrows)
      .Field("Heroes", &M::Heroes)
      .Field("Durations", &M::Durations)
      .Field("Character_Selected", &M::Character_Selected)
      .Field("Map_Name", &M::Map_Name)
      .Field("Map_Image", &M::Map_Image)
      .Field("Map_Images", &M::Map_Images)
      .Field("Bank_Text", &M::Bank_Text)
      .Field("Round_Unlock_Color", &M::Round_Unlock_Color)
      .Field("_XP_BAR", &M::_XP_BAR)
      .Field("_Level", &M::_Level)
      .Field("MUSIC", &M::MUSIC)
      .Field("RATED_panel", &M::RATED_panel)
      .Field("Medics", &M::Medics)
      .Field("Fighters", &M::Fighters)
      .Field("EP", &M::EP)
      .Field("Militarys", &M::Militarys)
      .Field("Ninjas", &M::Ninjas)
      .Field("Dealers", &M::Dealers)
      .Field("MeleeExperts", &M::MeleeExperts)
      .Field("MarksmanExperts", &M::MarksmanExperts)
      .Field("_LOCKED", &M::_LOCKED)
      .Field("LOCKED", &M::LOCKED)
      .Field("LOCK_BUTTON", &M::LOCK_BUTTON)
      .Field("BUY_MAP_BUTTON", &M::BUY_MAP_BUTTON)
      .Field("rate", &M::rate)
      .Field("PointsSpend", &M::PointsSpend)
      .Field("Skills", &M::Skills)
      .Field("CharacterPanel", &M::CharacterPanel)
      .Field("Character_defaults", &M::Character_defaults)
      .Field("UnlockCharText", &M::UnlockCharText)
      .Field("_buttons_animator", &M::_buttons_animator)
      .Field("_mask_animator", &M::_mask_animator)
      .Field("_character_mask", &M::_character_mask)
      .Field("_camera_animation", &M::_camera_animation)
      .Field("_unlock_holder", &M::_unlock_holder)
      .Field("_mask_open", &M::_mask_open)
      .Field("_character_mask_open", &M::_character_mask_open)
      .Field("_map", &M::_map)
      .Field("_player_prefab", &M::_player_prefab)
      .Field("_heroes_length", &M::_heroes_length)
      .Field("_current_model", &M::_current_model)
      .Field("_player_money", &M::_player_money)
      .Field("_medicskill", &M::_medicskill)
      .Field("_militaryskill", &M::_militaryskill)
      .Field("_epskill", &M::_epskill)
      .Field("_fighterskill", &M::_fighterskill)
      .Field("_ninjaskill", &M::_ninjaskill)
      .Field("_dealer_skill", &M::_dealer_skill)
      .Field("_melee_skill", &M::_melee_skill)
      .Field("_marksman_skill", &M::_marksman_skill)
      .Field("_xp", &M::_xp)
      .Field("_xp_to_next_level", &M::_xp_to_next_level)
      .Field("_per", &M::_per)
      .Field("_level", &M::_level)
      .Field("START_BUTTON", &M::START_BUTTON)
      .Field("UnlockCharButton", &M::UnlockCharButton)
      .Field("UnlockBack", &M::UnlockBack)
      .Field("LOCK_START", &M::LOCK_START)
      .Field("_unlock_open", &M::_unlock_open)
      .Field("unlockSound", &M::unlockSound)
      .Field("unlockSkill", &M::unlockSkill)
      .Field("_audiosource", &M::_audiosource)
      .Field("_rated", &M::_rated)
      .Field("_rated_times", &M::_rated_times)
      .Field("bloom", &M::bloom)
      .Field("Max_Zombies_Scene", &M::Max_Zombies_Scene)
      .Field("SliderMaxZombies", &M::SliderMaxZombies)
      .Field("MaxZ", &M::MaxZ)
      .Field("Skill_Refused", &M::Skill_Refused)
      .Field("refusalSound", &M::refusalSound)
      .Field("Owned_Mark", &M::Owned_Mark)
      .Field("Locked_Mark", &M::Locked_Mark)
      .Field("Map_Facts", &M::Map_Facts)
      .Field("Map_Waves", &M::Map_Waves)
      .Field("Map_Difficulties", &M::Map_Difficulties)
      .Field("Duration_Words", &M::Duration_Words)
      .Method("HandleAnimationPlayNButtons", &M::HandleAnimationPlayNButtons)
      .Method("HandleAnimationCharacterNButtons", &M::HandleAnimationCharacterNButtons)
      .Method("HandleAnimationUnlockAndCharacter", &M::HandleAnimationUnlockAndCharacter)
      .Method("CharacterPanelAndLevel", &M::CharacterPanelAndLevel)
      .Method("HandleMapMaskAnimation", &M::HandleMapMaskAnimation)
      .Method("Quit", &M::Quit)
      .Method("ChangePlayerModel", &M::ChangePlayerModel)
      .Method("PickCharacterModel", &M::PickCharacterModel)
      .Method("BuyingCharacter", &M::BuyingCharacter)
      .Method("ChangeCharacterTextDefaults", &M::ChangeCharacterTextDefaults)
      .Method("ChangeMap", &M::ChangeMap)
      .Method("BuyMapFunc", &M::BuyMapFunc)
      .Method("UpdateMapUI", &M::UpdateMapUI)
      .Method("HandleAnimationMapAndText", &M::HandleAnimationMapAndText)
      .Method("CheckMap", &M::CheckMap)
      .Method("UpdateMaps", &M::UpdateMaps)
      .Method("UpdateBankText", &M::UpdateBankText)
      .Method("UpdateMoney", &M::UpdateMoney)
      .Method("CheckColorUnlock", &M::CheckColorUnlock)
      .Method("ChangePlayerMoney", &M::ChangePlayerMoney)
      .Method("LevelSkill", &M::LevelSkill)
      .Method("UpdateUISkills", &M::UpdateUISkills)
      .Method("UpdatePlayerXP", &M::UpdatePlayerXP)
      .Method("PlaySoundUnlockSkill", &M::PlaySoundUnlockSkill)
      .Method("PlayUnlockSound", &M::PlayUnlockSound)
      .Method("ChangeGameDur", &M::ChangeGameDur)
      .Method("CheckZMaxZombies", &M::CheckZMaxZombies)
      .Method("ChangeMaxZombiesScene", &M::ChangeMaxZombiesScene)
      .Method("CloseOptions", &M::CloseOptions)
      .Method("ChangeTextMusic", &M::ChangeTextMusic)
      .Method("ChangeQualityBloomText", &M::ChangeQualityBloomText)
      .Method("CheckBloom", &M::CheckBloom)
      .Method("RateGame", &M::RateGame)
      .Method("NeverShowAgainRate", &M::NeverShowAgainRate);
}

}  // namespace game
