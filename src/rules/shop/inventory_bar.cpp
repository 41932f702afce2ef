/*
 * Draws the carried weapons into HUD cells and switches between them. Update reads the two cycling
 * controls and then redraws, while EquipSlot and Cycle act through the carried inventory's UseItem
 * and redraw at once. All of them reach the three inventories through Find, which keeps a
 * reference to each once it is found.
 */
#include "rules/shop/inventory_bar.h"

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/inventory.h"
#include "platform/kit/weapons.h"
#include "rules/horde/scene_helpers.h"

namespace game {

namespace {

constexpr const char* kCarriedInventory = "WeaponInventory";
constexpr const char* kAmmunitionInventory = "MainInventory";

// The cache is used for as long as its reference resolves. A failed search leaves it untouched, so
// the next call searches again, which covers frames in which the player does not exist yet.
kit::Inventory* Find(engine::World& w, engine::Ref<kit::Inventory>& cache, const char* name) {
  if (kit::Inventory* inv = cache.Get()) return inv;
  engine::Object* player = w.FindWithTag("Player");
  kit::Inventory* inv = player ? kit::FindInventory(w, name, player) : nullptr;
  if (inv) cache = inv->RefTo(inv);
  return inv;
}

// What the cell's count shows: the rounds in store for that weapon, nothing for a blade.
std::string RoundsFor(const kit::InventoryItem& item, kit::Inventory* ammunition) {
  const engine::Object* weapon = item.weapon.Get();
  const kit::Weapon* w = weapon ? weapon->Get<kit::Weapon>() : nullptr;
  // Without a weapon component, an ammunition name or a store to count in, the cell stays blank
  // rather than showing 0.
  if (!w || w->ammoName.empty() || !ammunition) return "";
  return std::to_string(ammunition->Count(w->ammoName));
}

}  // namespace

kit::Inventory* InventoryBar::Hands() { return Find(world(), hands_, kit::kEquippedWeaponInventory); }
kit::Inventory* InventoryBar::Carried() { return Find(world(), carried_, kCarriedInventory); }
kit::Inventory* InventoryBar::Ammunition() { return Find(world(), ammunition_, kAmmunitionInventory); }

void InventoryBar::EquipSlot(int slot) {
  if (kit::Inventory* carried = Carried()) carried->UseItem(slot);
  Refresh();
}

void InventoryBar::NextWeapon() { Cycle(1); }
void InventoryBar::PreviousWeapon() { Cycle(-1); }

void InventoryBar::Cycle(int step) {
  kit::Inventory* carried = Carried();
  if (!carried) return;
  const int n = static_cast<int>(carried->items.size());
  for (int k = 1; k <= n; ++k) {
    // The added n keeps the slot in range when stepping back: with 4 slots and cursor_ 0, step -1
    // gives -1, then 3. From the initial cursor_ of -1, a step forward gives slot 0. An empty
    // inventory never gets here, so n is not zero.
    const int slot = ((cursor_ + step * k) % n + n) % n;
    const kit::InventoryItem* it = carried->At(slot);
    // An empty slot, or one whose use is refused, is passed over, and cursor_ moves only on
    // success.
    if (it && !it->IsEmpty() && carried->UseItem(slot)) {
      cursor_ = slot;
      break;
    }
  }
  Refresh();
}

void InventoryBar::Update() {
  const engine::InputState& in = world().input();
  if (in.IsPressed("slot_next")) NextWeapon();
  if (in.IsPressed("slot_prev")) PreviousWeapon();
  // Redrawn even without input, so that changes made elsewhere, such as rounds spent, show up.
  Refresh();
}

void InventoryBar::Refresh() {
  kit::Inventory* hands = Hands();
  kit::Inventory* carried = Carried();
  kit::Inventory* ammunition = Ammunition();
  for (std::size_t c = 0; c < Cells.size(); ++c) {
    engine::Object* cell = Cells[c].Get();
    if (!cell) continue;
    // Cell 0 is the hand and cell c is carried slot c - 1, so cell 1 shows slot 0.
    const kit::InventoryItem* item = c == 0 ? (hands ? hands->At(0) : nullptr)
                                            : (carried ? carried->At(static_cast<int>(c) - 1) : nullptr);
    const bool held = item && !item->IsEmpty();
    if (engine::Object* picture = cell->FindChild("Picture")) {
      if (picture->activeSelf() != held) picture->SetActive(held);
      if (auto* image = picture->Get<engine::Image>(); image && held) image->sprite = item->icon;
    }
    if (engine::Object* count = cell->FindChild("Count"))
      if (auto* text = count->Get<engine::Text>()) text->text = held ? RoundsFor(*item, ammunition) : "";
  }
}

void RegisterInventoryBar() {
  engine::Registry::Instance()
      .Register<InventoryBar>("InventoryBar")
      .Field("Cells", &InventoryBar::Cells)
      .Method("EquipSlot", &InventoryBar::EquipSlot)
      .Method("NextWeapon", &InventoryBar::NextWeapon)
      .Method("PreviousWeapon", &InventoryBar::PreviousWeapon);
}

}  // namespace game
