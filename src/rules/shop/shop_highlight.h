#pragma once
// Marks on the shop panel what is chosen (the category whose group is shown and the item that
// the panel describes) and dims the weapon and ammunition buttons while the cash cannot pay.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace game {

class ShopHighlight : public engine::Component {
 public:
  ShopHighlight() { SetWantsUpdate(true); }

  std::vector<engine::ObjectRef> Categories;  // the category buttons, by group index
  std::vector<engine::ObjectRef> Items;       // every item button, named "Item_<item number>"
  engine::Color normal{0.165f, 0.227f, 0.29f, 1};
  engine::Color chosen{0.84f, 0.62f, 0.16f, 1};
  engine::Color category{0.29f, 0.333f, 0.408f, 1};
  engine::ObjectRef WeaponButton, AmmoButton;
  engine::Color weaponColour{0.184f, 0.522f, 0.353f, 1}, ammoColour{0.169f, 0.424f, 0.69f, 1};
  engine::Color unaffordable{0.3f, 0.3f, 0.32f, 1};

  void Update() override;

 private:
  int shownItem_ = -2, shownGroup_ = -2;  // what is coloured now
};

void RegisterShopHighlight();

}  // namespace game
