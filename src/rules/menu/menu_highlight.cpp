/*
 * Repaints the menu's marks every frame from the menu manager's own state, so nothing has to
 * notify it when the map, the tab or the bloom switch changes. Without a manager in the world it
 * does nothing.
 */
#include "rules/menu/menu_highlight.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"

namespace game {

void MenuHighlight::Update() {
  const auto* menu = world().Unique<MainMenuManagerScript>();
  if (!menu) return;
  for (std::size_t i = 0; i < MapButtons.size(); ++i) {
    // Entry 0 stands for map 1, because MapOpen takes number 0 as no map and would report it
    // closed.
    const int map = static_cast<int>(i) + 1;
    Tint(MapButtons[i], map == menu->_map ? chosen : normal);
    if (engine::Object* b = MapButtons[i].Get())
      if (engine::Object* lock = b->FindChild("Lock")) lock->SetActive(!menu->MapOpen(map));
  }
  // Tabs and panels pair by index; the shorter list sets the end.
  for (std::size_t i = 0; i < Tabs.size() && i < menu->CharacterPanel.size(); ++i) {
    const engine::Object* panel = menu->CharacterPanel[i].Get();
    Tint(Tabs[i], panel && panel->activeSelf() ? chosen : tab);
  }
  Tint(BloomButton, menu->bloom == 1 ? on : off);
}

void RegisterMenuHighlight() {
  engine::Registry::Instance()
      .Register<MenuHighlight>("MenuHighlight")
      .Field("MapButtons", &MenuHighlight::MapButtons)
      .Field("Tabs", &MenuHighlight::Tabs)
      .Field("BloomButton", &MenuHighlight::BloomButton)
      .Field("normal", &MenuHighlight::normal)
      .Field("chosen", &MenuHighlight::chosen)
      .Field("tab", &MenuHighlight::tab);
}

}  // namespace game
