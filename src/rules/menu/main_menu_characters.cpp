// The menu manager's character screen: browsing the models, each one's innate skills in words,
// choosing an owned one, and the unlock screen's buttons while a new character is shown. Each
// model carries its own name and innate skills in the device's language (the scene's); the stage's
// badge says whether the one shown is the player's.
#include <array>
#include <string_view>

#include "platform/engine/object.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/characters.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

// Rejects negative numbers before they are cast to an unsigned index, where they would turn into
// huge ones.
bool IsCharacter(int n) { return n >= 0 && n < kCharacterCount; }

void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.Get()) button->interactable = on;
}

}  // namespace

// Steps the browsed model by 1 or -1 and ignores other values. The index is not clamped here:
// hiding the arrow at each end is what keeps it in range. With 25 models, stepping from 23 to 24
// hides the next arrow.
void MainMenuManagerScript::ChangePlayerModel(int _i) {
  if (_i == 1) {
    // A step forward always leaves a model behind it, so the previous arrow comes back; the other
    // branch mirrors this.
    ShowAt(Arrows, 0, true);
    ShowAt(Heroes, _current_model, false);
    _current_model = _current_model + 1;
    BrowseRefresh();
    if (_current_model == _heroes_length - 1) ShowAt(Arrows, 1, false);
  } else if (_i == -1) {
    ShowAt(Arrows, 1, true);
    ShowAt(Heroes, _current_model, false);
    _current_model = _current_model - 1;
    BrowseRefresh();
    if (_current_model == 0) ShowAt(Arrows, 0, false);
  } else {
    return;
  }
  // The mark belongs to the chosen character, so browsing away hides it and coming back shows it.
  Show(Character_Selected, _current_model == _player_prefab);
}

void MainMenuManagerScript::BrowseRefresh() {
  ShowAt(Heroes, _current_model, true);
  ChangeCharacterTextDefaults();
  const PlayerPrefsManagerScript* p = Profile();
  const bool owned = p && p->Owns(_current_model);
  ShowOwnership(owned);
}

void MainMenuManagerScript::ShowOwnership(bool owned) {
  SetText(LOCKED, std::string(owned ? menu_texts::kSelect : menu_texts::kLocked));
  SetInteractable(LOCK_BUTTON, owned);
  Show(_LOCKED, !owned);
  ShowBadge(owned);
}

void MainMenuManagerScript::ShowBadge(bool owned) {
  Show(Owned_Mark, owned);
  Show(Locked_Mark, !owned);
}

void MainMenuManagerScript::ChangeCharacterTextDefaults() {
  if (IsCharacter(_current_model)) SetText(Character_defaults, std::string(kCharacterTable[_current_model].words));
}

// Ownership is not asked here: BrowseRefresh leaves the select button usable only for owned
// models. _player_prefab is set first because ChangeCharacterDefaults reads it.
void MainMenuManagerScript::PickCharacterModel() {
  _player_prefab = _current_model;
  ChangeCharacterDefaults();
  if (PlayerPrefsManagerScript* p = Profile()) p->ChangePrefab(_player_prefab);
  Show(Character_Selected, true);
}

void MainMenuManagerScript::ChangeCharacterDefaults() {
  PlayerPrefsManagerScript* p = Profile();
  if (p && IsCharacter(_player_prefab)) SetInnateLevels(*p, _player_prefab);
}

// 0 enables both buttons of the unlock screen and 1 disables both; other values change nothing.
void MainMenuManagerScript::BuyingCharacter(int x) {
  if (x != 0 && x != 1) return;
  SetInteractable(UnlockCharButton, x == 0);
  SetInteractable(UnlockBack, x == 0);
}

}  // namespace game
