/*
 * Repaints the menu's buttons from the current state on each update, so a change needs no
 * announcement. The chosen map and tab, open maps, bloom and full skill rows come from the menu
 * manager; the music switch and unspent points come from the player's profile. No result is
 * remembered between updates.
 */
#include "rules/menu/menu_highlight.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

void MenuHighlight::Update() {
  const auto* menu = world().Unique<MainMenuManagerScript>();
  if (!menu) return;
  // Maps are numbered from 1 and buttons from 0: MapButtons[0] stands for map 1, MapButtons[2] for
  // map 3.
  for (std::size_t i = 0; i < MapButtons.size(); ++i) {
    const int map = static_cast<int>(i) + 1;
    Tint(MapButtons[i], map == menu->_map ? chosen : normal);
    if (engine::Object* b = MapButtons[i].Get())
      if (engine::Object* lock = b->FindChild("Lock")) lock->SetActive(!menu->MapOpen(map));
  }
  // The shorter list sets the end, so a tab without a matching panel keeps its colour.
  for (std::size_t i = 0; i < Tabs.size() && i < menu->CharacterPanel.size(); ++i) {
    const engine::Object* panel = menu->CharacterPanel[i].Get();
    Tint(Tabs[i], panel && panel->activeSelf() ? chosen : tab);
  }
  ShowSwitch(BloomButton, menu->bloom == 1);
  const PlayerPrefsManagerScript* profile = PlayerPrefsManagerScript::Instance(world());
  // Without a profile the switch shows as off, and the points below count as none.
  ShowSwitch(MusicButton, profile && profile->ZMainSound == 1);
  // A + can buy a level while a point is left and its row is not full.
  const bool points = profile && profile->Points_To_Spend > 0;
  // SkillFull compares the manager's own copy of the level with the number of marks, so this
  // follows a purchase once UpdateUISkills has copied the new level.
  for (std::size_t i = 0; i < SkillAdds.size(); ++i)
    Tint(SkillAdds[i], points && !menu->SkillFull(static_cast<int>(i)) ? on : off);
}

void MenuHighlight::ShowSwitch(engine::ObjectRef button, bool isOn) const {
  Tint(button, isOn ? on : off);
  if (engine::Object* b = button.Get())
    if (engine::Object* mark = b->FindChild("Mark"))
      if (auto* image = mark->Get<engine::Image>()) image->sprite = isOn ? onMark : offMark;
}

void RegisterMenuHighlight() {
  engine::Registry::Instance()
      .Register<MenuHighlight>("MenuHighlight")
      .Field("MapButtons", &MenuHighlight::MapButtons)
      .Field("Tabs", &MenuHighlight::Tabs)
      .Field("BloomButton", &MenuHighlight::BloomButton)
      .Field("MusicButton", &MenuHighlight::MusicButton)
      .Field("SkillAdds", &MenuHighlight::SkillAdds)
      .Field("onMark", &MenuHighlight::onMark)
      .Field("offMark", &MenuHighlight::offMark)
      .Field("normal", &MenuHighlight::normal)
      .Field("chosen", &MenuHighlight::chosen)
      .Field("tab", &MenuHighlight::tab);
}

}  // namespace game
