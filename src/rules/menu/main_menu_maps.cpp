// The menu manager's map screen on the play panel: the picked map's name and picture, its lock,
// what opens it or its buy button, and the start button.
#include <string>

#include "platform/engine/object.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

// What the screen shows while a map is closed.
enum class Closed { Never, Earned, OnSale, OnSaleNameless };

struct MapEntry {
  int picture;
  int MainMenuManagerScript::*flag;  // null: always open
  Closed closed;
};

// By map number; entry 0 is no map.
constexpr MapEntry kMaps[] = {
    {-1, nullptr, Closed::Never},
    {0, nullptr, Closed::Never},
    {1, &MainMenuManagerScript::_map2, Closed::Earned},
    {2, &MainMenuManagerScript::_map3, Closed::Earned},
    {5, &MainMenuManagerScript::_map4, Closed::Earned},
    {7, nullptr, Closed::Never},
    {9, nullptr, Closed::Never},
    {3, &MainMenuManagerScript::_map7, Closed::OnSale},
    {4, &MainMenuManagerScript::_map8, Closed::OnSale},
    {6, &MainMenuManagerScript::_map9, Closed::OnSale},
    {10, nullptr, Closed::Never},
    {11, &MainMenuManagerScript::_map11, Closed::Earned},
    {12, &MainMenuManagerScript::_map12, Closed::OnSaleNameless},
    {13, nullptr, Closed::Never},
    {14, &MainMenuManagerScript::_map14, Closed::OnSale},
};
constexpr int kLastMap = 14;

const MapEntry* EntryOf(int map) { return map >= 1 && map <= kLastMap ? &kMaps[map] : nullptr; }

}  // namespace

void MainMenuManagerScript::ShowMapPicture(int picture) {
  if (engine::Image* image = Map_Image.Get(); image && picture >= 0 && static_cast<std::size_t>(picture) < Map_Images.size())
    image->sprite = Map_Images[static_cast<std::size_t>(picture)];
}

void MainMenuManagerScript::CopyMapFlags() {
  const PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  _map2 = p->MAP1;
  _map3 = p->MAP2;
  _map4 = p->MAP3;
  UpdateMaps();  // the flags a purchase can change
}

void MainMenuManagerScript::ChangeMap(int _i) {
  // Stored whether or not the map is open, so the menu reopens on it.
  if (PlayerPrefsManagerScript* p = Profile()) p->ChangeFavouriteMap(_i);
  _map = _i;
  HandleAnimationMapAndText();
  CheckMap();
}

void MainMenuManagerScript::HandleAnimationMapAndText() {
  const MapEntry* m = EntryOf(_map);
  if (!m) return;
  Show(BUY_MAP_BUTTON, false);
  SetText(Map_Name, Words(std::string(menu_texts::kMapName) + std::to_string(_map)));
  ShowMapPicture(m->picture);
  if (!m->flag || this->*m->flag != 0) return;
  switch (m->closed) {
    case Closed::Earned:
      SetText(Map_Name, Words(std::string(menu_texts::kMapLock) + std::to_string(_map)));
      break;
    case Closed::OnSaleNameless:
      SetText(Map_Name, "");
      [[fallthrough]];
    case Closed::OnSale:
      Show(BUY_MAP_BUTTON, true);
      break;
    case Closed::Never:
      break;
  }
}

bool MainMenuManagerScript::MapOpen(int map) const {
  const MapEntry* m = EntryOf(map);
  return m && (!m->flag || this->*m->flag == 1);
}

void MainMenuManagerScript::CheckMap() {
  const MapEntry* m = EntryOf(_map);
  if (!m) return;
  const bool open = MapOpen(_map);
  if (engine::Button* start = START_BUTTON.Get()) start->interactable = open;
  ShowMapPicture(m->picture);
  Show(LOCK_START, !open);
  Show(Locked_Map_Image, !open);
}

void MainMenuManagerScript::BuyMapFunc() {
  if (PlayerPrefsManagerScript* p = Profile()) p->BuyMap(_map);
}

void MainMenuManagerScript::UpdateMaps() {
  const PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  _map7 = p->MAP7;
  _map8 = p->MAP8;
  _map9 = p->MAP9;
  _map11 = p->MAP11;
  _map12 = p->MAP12;
  _map14 = p->MAP14;
}

void MainMenuManagerScript::UpdateMapUI() {
  Show(Locked_Map_Image, false);
  if (engine::Button* start = START_BUTTON.Get()) start->interactable = true;
  CheckMap();
}

}  // namespace game
