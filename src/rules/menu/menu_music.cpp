/*
 * Sets the volume of the menu's audio source from the profile's switch and passes the same state
 * to the menu manager's label. Start takes the stored switch and applies it through CheckSound;
 * ChangeMusicState handles later toggles.
 */
#include "rules/menu/menu_music.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {
constexpr float kMenuMusicVolume = 0.08f;
}

void MenuMusic::Start() {
  if (engine::AudioSource* a = object().Get<engine::AudioSource>()) _audio = engine::Ref<engine::AudioSource>(object().ref(), a);
  if (const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world())) _music = p->ZMainSound;
  CheckSound();
}

// A value other than 0 or 1 leaves both volume and label as they are.
void MenuMusic::CheckSound() {
  if (_music == 0) {
    SetVolume(0);
    ShowLabel(false);
  } else if (_music == 1) {
    SetVolume(kMenuMusicVolume);
    ShowLabel(true);
  }
}

void MenuMusic::ChangeMusicState() {
  PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  if (!p) return;
  _music = p->ZMainSound;
  if (_music != 0 && _music != 1) return;
  // The switch is read before the profile is told to change it, so the new state is its opposite:
  // a stored 0 gives on = true and volume 0.08.
  const bool on = _music == 0;
  SetVolume(on ? kMenuMusicVolume : 0);
  p->ChangeMainMenuSound();
  ShowLabel(on);
}

void MenuMusic::SetVolume(float v) {
  if (engine::AudioSource* a = _audio.Get()) a->volume = v;
}

void MenuMusic::ShowLabel(bool on) {
  engine::Object* menu = Menu.Get();
  if (auto* m = menu ? menu->Get<MainMenuManagerScript>() : nullptr) m->ChangeTextMusic(on ? 1 : 0);
}

void RegisterMenuMusic() {
  engine::Registry::Instance()
      .Register<MenuMusic>("MenuMusic")
      .Field("_audio", &MenuMusic::_audio)
      .Field("_music", &MenuMusic::_music)
      .Field("Menu", &MenuMusic::Menu)
      .Method("CheckSound", &MenuMusic::CheckSound)
      .Method("ChangeMusicState", &MenuMusic::ChangeMusicState);
}

}  // namespace game
