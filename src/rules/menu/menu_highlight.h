#pragma once
// Marks on the menu what is chosen: the picked map's button and the tab whose panel shows; and
// a lock on each closed map's button; each on/off switch (bloom, the menu music) lit and ticked
// while on, dimmed and crossed while off; each skill's + dimmed while it can buy nothing.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace game {

class MenuHighlight : public engine::Component {
 public:
  MenuHighlight() { SetWantsUpdate(true); }

  std::vector<engine::ObjectRef> MapButtons;  // by map number - 1; each may hold a "Lock" child
  std::vector<engine::ObjectRef> Tabs;        // by tab panel number
  engine::ObjectRef BloomButton;              // a switch: on while bloom is on
  engine::ObjectRef MusicButton;              // a switch: on while the menu music is
  std::vector<engine::ObjectRef> SkillAdds;   // each skill's + button, by skill number
  engine::Color normal{0.165f, 0.227f, 0.29f, 1};
  engine::Color chosen{0.84f, 0.62f, 0.16f, 1};
  engine::Color tab{0.173f, 0.322f, 0.51f, 1};
  engine::Color on{0.184f, 0.522f, 0.353f, 1}, off{0.176f, 0.216f, 0.282f, 1};
  // A switch's "Mark" child shows these pictures.
  std::string onMark = "check", offMark = "close";

  void Update() override;

 private:
  void ShowSwitch(engine::ObjectRef button, bool isOn) const;
};

void RegisterMenuHighlight();

}  // namespace game
