#pragma once
// Where the tutorial's dialogs stand: one place over the map, another while the shop's panel is
// open, each clear of the player, of the shop's cash line and of what the steps' markers frame
// (the scene lays both places out). The dialogs take the rectangle of the place that applies.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/ui.h"

namespace game {

class TutorialLayout : public engine::Component {
 public:
  TutorialLayout() { SetWantsUpdate(true); }
  engine::ObjectRef Shop;                              // the shop's panel
  engine::Ref<engine::RectTransform> InWorld, InShop;  // the two places, never drawn
  std::vector<engine::Ref<engine::RectTransform>> Dialogs;

  void Update() override;

 private:
  int placed_ = -1;  // the place the dialogs hold now: 0 in the world, 1 in the shop, -1 none yet
};

void RegisterTutorialLayout();

}  // namespace game
