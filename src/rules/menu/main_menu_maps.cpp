// The menu manager's map screen on the play panel: the picked map's name and picture, its lock,
// what opens it or its buy button, and the start button; and what a game there is: its
// difficulty and the waves of the chosen duration, on the picked map's line and every map card.
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/map_table.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

// The menu's flag of map `map`, or null for a map that is never closed.
int MainMenuManagerScript::*FlagOf(int map) {
  for (const MainMenuManagerScript::MapFlag& m : MainMenuManagerScript::MapFlags())
    if (m.map == map) return m.flag;
  return nullptr;
}

// The profile's flag stored under `key`.
const int* ProfileFlag(const PlayerPrefsManagerScript& p, std::string_view key) {
  for (const PlayerPrefsManagerScript::MapFlag& m : PlayerPrefsManagerScript::MapFlags())
    if (m.key == key) return &(p.*m.flag);
  return nullptr;
}

}  // namespace

void MainMenuManagerScript::ShowMapPicture(int picture) {
  if (engine::Image* image = Map_Image.Get(); image && picture >= 0 && static_cast<std::size_t>(picture) < Map_Images.size())
    image->sprite = Map_Images[static_cast<std::size_t>(picture)];
}

void MainMenuManagerScript::CopyMapFlags() { UpdateMaps(); }

void MainMenuManagerScript::ChangeMap(int _i) {
  // Stored whether or not the map is open, so the menu reopens on it.
  if (PlayerPrefsManagerScript* p = Profile()) p->ChangeFavouriteMap(_i);
  _map = _i;
  HandleAnimationMapAndText();
  CheckMap();
}

void MainMenuManagerScript::HandleAnimationMapAndText() {
  const MapRow* m = FindMap(_map);
  if (!m) return;
  Show(BUY_MAP_BUTTON, false);
  SetText(Map_Name, Words(std::string(menu_texts::kMapName) + std::to_string(_map)));
  ShowMapPicture(m->picture);
  ShowMapFacts();
  int MainMenuManagerScript::*flag = FlagOf(_map);
  if (!flag || this->*flag != 0) return;
  if (m->opens == MapOpening::Price) {
    // On sale: the buy button with the map's price, and a nameless map hides its name until it
    // is bought.
    if (m->nameless) SetText(Map_Name, "");
    if (engine::Object* buy = BUY_MAP_BUTTON.Get())
      if (auto* words = buy->GetInChildren<engine::Text>()) words->text = Words(menu_texts::kBuyMap, {std::to_string(m->by)});
    Show(BUY_MAP_BUTTON, true);
  } else {
    // Earned: the words say how.
    SetText(Map_Name, Words(std::string(menu_texts::kMapLock) + std::to_string(_map)));
  }
}

bool MainMenuManagerScript::MapOpen(int map) const {
  int MainMenuManagerScript::*flag = FlagOf(map);
  return FindMap(map) && (!flag || this->*flag == 1);
}

void MainMenuManagerScript::CheckMap() {
  const MapRow* m = FindMap(_map);
  if (!m) return;
  const bool open = MapOpen(_map);
  if (engine::Button* start = START_BUTTON.Get()) start->interactable = open;
  ShowMapPicture(m->picture);
  Show(LOCK_START, !open);
  Show(Locked_Map_Image, !open);
}

std::string MainMenuManagerScript::WavesWords(int map) const {
  if (map == kTutorialMap) return Words(menu_texts::kMapLesson);
  // A stored duration outside the table plays the scene's own count: the menu names none.
  const PlayerPrefsManagerScript* p = Profile();
  const int duration = p ? p->Duracao : -1;
  if (duration < 0 || static_cast<std::size_t>(duration) >= Duration_Words.size()) return "";
  return Words(Duration_Words[static_cast<std::size_t>(duration)]);
}

void MainMenuManagerScript::ShowMapFacts() {
  const std::size_t i = static_cast<std::size_t>(_map - 1);
  if (!FindMap(_map) || i >= Map_Difficulties.size()) return;
  const std::string difficulty = Words(std::string(menu_texts::kDifficulty) + std::to_string(Map_Difficulties[i]));
  SetText(Map_Facts, Words(menu_texts::kMapFacts, {difficulty, WavesWords(_map)}));
}

void MainMenuManagerScript::ShowMapWaves() {
  for (std::size_t i = 0; i < Map_Waves.size(); ++i) SetText(Map_Waves[i], WavesWords(static_cast<int>(i) + 1));
}

void MainMenuManagerScript::BuyMapFunc() {
  if (PlayerPrefsManagerScript* p = Profile()) p->BuyMap(_map);
}

void MainMenuManagerScript::UpdateMaps() {
  // Every closed map's flag from the profile's flag of the map's key.
  const PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  for (const MapFlag& m : MapFlags())
    if (const int* stored = ProfileFlag(*p, FindMap(m.map)->profileKey)) this->*m.flag = *stored;
}

void MainMenuManagerScript::UpdateMapUI() {
  Show(Locked_Map_Image, false);
  if (engine::Button* start = START_BUTTON.Get()) start->interactable = true;
  CheckMap();
}

}  // namespace game
