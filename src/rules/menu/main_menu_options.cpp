// The menu manager's options (tab panel 2): game duration, zombie cap, the music label and the
// bloom switch; and the rating prompt.
#include "platform/engine/object.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/world.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

void MainMenuManagerScript::ChangeGameDur(int x) {
  if (PlayerPrefsManagerScript* p = Profile()) p->ChangeGameDuration(x);
  for (engine::ObjectRef mark : Durations) Show(mark, false);
  ShowAt(Durations, x, true);
  // The map screen tells the waves of the duration chosen.
  ShowMapWaves();
  ShowMapFacts();
}

void MainMenuManagerScript::CheckZMaxZombies() {
  SetText(MaxZ, std::to_string(Max_Zombies_Scene));
  // As a drag would: the slider's own range bounds the cap, and its handler reads it back.
  if (engine::Slider* s = SliderMaxZombies.Get()) s->SetValue(static_cast<float>(Max_Zombies_Scene));
}

void MainMenuManagerScript::ChangeMaxZombiesScene() {
  if (const engine::Slider* s = SliderMaxZombies.Get()) Max_Zombies_Scene = engine::SaturatingInt(static_cast<double>(s->value));
  SetText(MaxZ, std::to_string(Max_Zombies_Scene));
}

void MainMenuManagerScript::CloseOptions() {
  StoreInt(profile_keys::kMaxZombies, Max_Zombies_Scene);
  ShowAt(CharacterPanel, kOptionsPanel, false);
}

void MainMenuManagerScript::ChangeTextMusic(int x) {
  if (x != 0 && x != 1) return;
  if (engine::Text* t = MUSIC.Get()) {
    t->text = std::string(x == 1 ? menu_texts::kMusicOn : menu_texts::kMusicOff);
    t->color = x == 1 ? menu_texts::kGreen : menu_texts::kRed;
  }
}

void MainMenuManagerScript::ChangeQualityBloomText() {
  if (bloom != 0 && bloom != 1) return;
  bloom = bloom == 1 ? 0 : 1;
  if (PlayerPrefsManagerScript* p = Profile()) p->changeBloomState();
}

void MainMenuManagerScript::RateGame() {
  world().OpenUrl(rate);
  StoreInt(profile_keys::kRated, 1);
  Show(RATED_panel, false);
}

void MainMenuManagerScript::NeverShowAgainRate() {
  StoreInt(profile_keys::kRated, 1);
  Show(RATED_panel, false);
}

}  // namespace game
