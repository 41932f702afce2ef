#pragma once
// The weapons the player carries, as a bar along the bottom of the HUD: the weapon in hand
// first, then the four carried slots with their ammunition counts. Tapping a slot (or its key,
// through the hotkeys) equips it; the mouse wheel and the gamepad's bumpers cycle through them.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace kit {
class Inventory;
}

namespace game {

class InventoryBar : public engine::Component {
 public:
  InventoryBar() { SetWantsUpdate(true); }

  // The hand's cell, then one per carried slot; each holds an Image "Picture" and a Text "Count".
  std::vector<engine::ObjectRef> Cells;

  // Equips the weapon of carried slot `slot` (0 to 3); the one in hand takes its place.
  void EquipSlot(int slot);
  // The next (or previous) carried weapon, round the slots.
  void NextWeapon();
  void PreviousWeapon();

  void Update() override;

 private:
  kit::Inventory* Hands();
  kit::Inventory* Carried();
  kit::Inventory* Ammunition();
  void Cycle(int step);
  void Refresh();

  engine::Ref<kit::Inventory> hands_, carried_, ammunition_;
  int cursor_ = -1;  // the carried slot the last cycle equipped
};

void RegisterInventoryBar();

}  // namespace game
