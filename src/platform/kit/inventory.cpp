/*
 * Keeps items in numbered slots, stacks them by name, and moves weapons between an inventory and
 * its owner's hands. Removing an item leaves an empty slot in its place, so the other slot numbers
 * stay valid. Slot 0 of the equipped weapon inventory is the weapon in hand: emptying it also
 * makes the owner's handler unequip. Awake enters each inventory in the scene index, where
 * FindInventory and ItemPicker look it up by name; a pick then runs through AddItem and, for
 * weapons equipped on picking, UseItem.
 */
#include "platform/kit/inventory.h"

#include <algorithm>

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/scene_index.h"
#include "platform/kit/weapons.h"

namespace kit {

namespace {
InventoryItem EmptySlot() {
  InventoryItem e;
  e.name.clear();
  e.quantity = 0;
  return e;
}
}  // namespace

// ---------------------------------------------------------------- Inventory

std::string Inventory::name() const { return object().name; }

void Inventory::Awake() {
  FitSlots();
  SceneIndex::For(world()).AddInventory(*this);
}

// Brings items to the length that slots asks for: going from 4 to 2 drops whatever lay in slots 2
// and 3. Empty slots are rewritten whole, so no kind or weapon of a former item lingers in them.
void Inventory::FitSlots() {
  if (slots < 0) slots = 0;
  items.resize(static_cast<std::size_t>(slots), EmptySlot());
  for (auto& it : items)
    if (it.IsEmpty()) it = EmptySlot();
}

const InventoryItem* Inventory::At(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(slot)];
}

int Inventory::FreeSlots() const {
  int n = 0;
  for (const auto& it : items) n += it.IsEmpty() ? 1 : 0;
  return n;
}

// For a stack of 10, an empty slot gives 10, a slot with 7 of the same item gives 3 and another
// item's slot gives 0, so 13 in all. A stack over the limit counts as 0, not as negative room.
int Inventory::RoomFor(const InventoryItem& item) const {
  int stack = std::max(1, item.maxStack), room = 0;
  for (const auto& it : items)
    room += it.IsEmpty() ? stack : (it.name == item.name ? std::max(0, stack - it.quantity) : 0);
  return room;
}

// Returns how many went in; the rest is the caller's to keep. A quantity of 0 or less means the
// item's own quantity.
int Inventory::AddItem(const InventoryItem& item, int quantity) {
  FitSlots();
  if (item.name.empty()) return 0;
  int want = quantity > 0 ? quantity : item.quantity;
  int stack = std::max(1, item.maxStack), added = 0;
  // Started stacks are filled first, so free slots are not spent needlessly. Adding 12 with a
  // stack of 10 and a slot holding 7 puts 3 there and leaves 9 for an empty slot.
  for (auto& it : items) {
    if (added >= want) break;
    if (it.IsEmpty() || it.name != item.name || it.quantity >= stack) continue;
    int take = std::min(want - added, stack - it.quantity);
    it.quantity += take;
    added += take;
  }
  for (auto& it : items) {
    if (added >= want) break;
    if (!it.IsEmpty()) continue;
    int take = std::min(want - added, stack);
    it = item;
    // The copy brought the item's own quantity along, so it must be overwritten with the share
    // this slot takes.
    it.quantity = take;
    added += take;
  }
  return added;
}

bool Inventory::RemoveItem(int slot, int quantity) {
  if (slot < 0 || slot >= static_cast<int>(items.size())) return false;
  InventoryItem& it = items[static_cast<std::size_t>(slot)];
  if (it.IsEmpty() || quantity <= 0) return false;
  // Asking for more than the slot holds empties it and still counts as success.
  it.quantity -= std::min(quantity, it.quantity);
  if (it.quantity <= 0) {
    // Copied before the slot is wiped, because Unequip needs the item's kind.
    InventoryItem gone = it;
    it = EmptySlot();
    if (slot == 0) Unequip(gone);
  }
  return true;
}

// Takes from the lowest slots first and may return less than asked. For 15 out of stacks of 10 and
// 8, the first is emptied and the second keeps 3.
int Inventory::RemoveByName(const std::string& itemName, int quantity) {
  int taken = 0;
  for (int s = 0; s < static_cast<int>(items.size()) && taken < quantity; ++s) {
    const InventoryItem& it = items[static_cast<std::size_t>(s)];
    if (it.IsEmpty() || it.name != itemName) continue;
    // Worked out before RemoveItem, which may wipe the slot that `it` refers to.
    int take = std::min(quantity - taken, it.quantity);
    RemoveItem(s, take);
    taken += take;
  }
  return taken;
}

bool Inventory::DestroyItem(int slot) {
  if (slot < 0 || slot >= static_cast<int>(items.size())) return false;
  InventoryItem& it = items[static_cast<std::size_t>(slot)];
  if (it.IsEmpty()) return false;
  InventoryItem gone = it;
  it = EmptySlot();
  if (slot == 0) Unequip(gone);
  return true;
}

// Nothing is left lying in the world: a dropped item is simply out of the inventory.
bool Inventory::DropItem(int slot) { return DestroyItem(slot); }

// Does nothing for other inventories or for items that are not weapons, so callers need only check
// for slot 0.
void Inventory::Unequip(const InventoryItem& item) {
  if (!IsEquippedWeaponInventory() || item.kind != ItemKind::Weapon) return;
  if (Character* c = Owner())
    if (auto* h = c->object().Get<CharacterHandleWeapon>()) h->Unequip();
}

bool Inventory::UseItem(int slot) {
  if (slot < 0 || slot >= static_cast<int>(items.size())) return false;
  // A copy, since the swap below overwrites the slot before the weapon is equipped.
  InventoryItem item = items[static_cast<std::size_t>(slot)];
  if (item.IsEmpty()) return false;
  // Ammunition cannot be used by hand, other items are used up one at a time, and only weapons go
  // on to the swap.
  switch (item.kind) {
    case ItemKind::Ammunition: return false;
    case ItemKind::Other: return RemoveItem(slot, 1);
    case ItemKind::Weapon: break;
  }
  Character* c = Owner();
  auto* handler = c ? c->object().Get<CharacterHandleWeapon>() : nullptr;
  // Checked before anything moves, so a failure leaves both inventories as they were.
  if (!handler) return false;
  // Searched by owner, so another character's hands are not taken. When there are none, or this
  // inventory is the hands, the weapon is equipped without changing slots.
  Inventory* hands = FindInventory(world(), kEquippedWeaponInventory, &c->object());
  if (hands && hands != this) {
    hands->FitSlots();
    if (hands->items.empty()) return false;
    // The weapon held before comes back into the slot the new one leaves.
    InventoryItem before = hands->items[0];
    hands->items[0] = item;
    items[static_cast<std::size_t>(slot)] = before.IsEmpty() ? EmptySlot() : before;
  }
  handler->EquipWeapon(item.weapon);
  return true;
}

int Inventory::FindItem(const std::string& itemName) const {
  for (std::size_t s = 0; s < items.size(); ++s)
    if (!items[s].IsEmpty() && items[s].name == itemName) return static_cast<int>(s);
  // UseItem and the other slot methods refuse -1, so the result can be passed straight on.
  return -1;
}

int Inventory::Count(const std::string& itemName) const {
  int n = 0;
  for (const auto& it : items)
    if (!it.IsEmpty() && it.name == itemName) n += it.quantity;
  return n;
}

// The owner set by hand comes first, then the nearest character from this object upwards. An owner
// without a Character falls through to that search.
Character* Inventory::Owner() const {
  if (engine::Object* o = owner.Get())
    if (auto* c = o->Get<Character>()) return c;
  for (engine::Object* o = &object(); o; o = o->parent())
    if (auto* c = o->Get<Character>()) return c;
  // An inventory standing on its own in the scene belongs to the player.
  if (engine::Object* p = SceneIndex::For(world()).FindTagged("Player")) return p->Get<Character>();
  return nullptr;
}

std::vector<Inventory*> AllInventories(engine::World& world) { return SceneIndex::For(world).inventories(); }

Inventory* FindInventory(engine::World& world, const std::string& name, const engine::Object* owner) {
  if (name.empty()) return nullptr;
  const Character* wanted = owner ? owner->Get<Character>() : nullptr;
  for (Inventory* inv : AllInventories(world)) {
    if (inv->name() != name) continue;
    if (!owner) return inv;
    Character* c = inv->Owner();
    // Testing c first keeps an inventory without an owner from matching when `wanted` is null too.
    if (c && (c == wanted || &c->object() == owner)) return inv;
  }
  return nullptr;
}

// ---------------------------------------------------------------- ItemPicker

void ItemPicker::Start() { Initialization(); }

void ItemPicker::Initialization() { FindInventories(item.targetInventory); }

void ItemPicker::FindInventories(const std::string& targetName) {
  // Cleared first, so a failed search leaves no earlier target behind.
  target_ = {};
  if (targetName.empty()) return;
  // Several of one name: the last found wins.
  for (Inventory* inv : AllInventories(world()))
    if (inv->name() == targetName) target_ = inv->RefTo(inv);
}

bool ItemPicker::PickableTest() {
  // Pick then goes on to AddItem, which may still top up a started stack or add nothing.
  if (pickEvenIfFull) return true;
  Inventory* t = target_.Get();
  return t && t->FreeSlots() > 0;
}

bool ItemPicker::Pickable() { return PickableTest(); }

void ItemPicker::Pick() {
  // Looked up again at each pick, so an inventory added since Start is found.
  FindInventories(item.targetInventory);
  lastPicked_ = 0;
  Inventory* t = target_.Get();
  if (!t || !Pickable()) return;
  // AddItem would read 0 as the item's own quantity, so a used-up picker must not call it.
  int added = quantity > 0 ? t->AddItem(item, quantity) : 0;
  // What did not fit stays for a later pick: 30 with room for 20 leaves 10.
  quantity -= added;
  lastPicked_ = added;
  if (added > 0 && item.equipOnPick && item.kind == ItemKind::Weapon) t->UseItem(t->FindItem(item.name));
  // Called even when nothing fitted, with 0.
  OnPicked(added);
  if (deactivateWhenUsedUp && quantity <= 0) object().SetActive(false);
}

void ItemPicker::OnTriggerEnter(engine::Collider& other) {
  // With an empty pickerTag, touching does nothing and only a call to Pick collects the item.
  if (!pickerTag.empty() && other.object().tag == pickerTag) Pick();
}

void RegisterInventoryComponents(engine::Registry& r) {
  // Scenes and tools address members by these strings, so renaming a member in code should leave
  // its string unchanged.
  r.Register<Inventory>("Inventory")
      .Field("slots", &Inventory::slots)
      .Field("items", &Inventory::items)
      .Field("owner", &Inventory::owner)
      .Computed("name", [](const Inventory& i) { return i.name(); })
      .Method("AddItem", &Inventory::AddItem)
      .Method("RemoveItem", &Inventory::RemoveItem)
      .Method("RemoveByName", &Inventory::RemoveByName)
      .Method("DestroyItem", &Inventory::DestroyItem)
      .Method("DropItem", &Inventory::DropItem)
      .Method("UseItem", &Inventory::UseItem)
      .Method("FindItem", &Inventory::FindItem)
      .Method("Count", &Inventory::Count);
  r.Register<ItemPicker>("ItemPicker")
      .Field("item", &ItemPicker::item)
      .Field("quantity", &ItemPicker::quantity)
      .Field("pickEvenIfFull", &ItemPicker::pickEvenIfFull)
      .Field("deactivateWhenUsedUp", &ItemPicker::deactivateWhenUsedUp)
      .Field("pickerTag", &ItemPicker::pickerTag)
      .Method("Pick", &ItemPicker::Pick)
      .Method("Pickable", &ItemPicker::Pickable);
}

}  // namespace kit
