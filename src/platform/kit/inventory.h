#pragma once
// Inventories and item pickers. An inventory is a row of slots on an object (its name is the
// object's name: "MainInventory", "WeaponEquiped"); items stack by name up to their stack size.
// A weapon item used from an inventory goes into the equipped-weapon inventory's first slot and
// into its owner's hands.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/kit/codec.h"

namespace engine {
class Registry;
class Collider;
}

namespace kit {

class Character;

enum class ItemKind { Weapon, Ammunition, Other };

inline constexpr const char* kEquippedWeaponInventory = "WeaponEquiped";

// One stack of an item: a plain value, copied into and out of slots.
struct InventoryItem {
  std::string name;                              // items match by name
  ItemKind kind = ItemKind::Other;
  int quantity = 1;
  int maxStack = 1;                              // how many share one slot
  std::string targetInventory = "MainInventory";  // where a picker puts it
  engine::ObjectRef weapon;                      // weapon items: the weapon template they equip
  std::string icon;                              // picture the frontend shows in slots
  bool equipOnPick = false;                      // weapon items: held as soon as picked

  bool IsEmpty() const { return name.empty() || quantity <= 0; }
};

class Inventory : public engine::Component {
 public:
  int slots = 10;
  std::vector<InventoryItem> items;  // one entry per slot (empty name: free); sized to `slots`
  // The character using the items; empty: the nearest character above, else the player.
  engine::ObjectRef owner;

  std::string name() const;
  // Adds up to `quantity` of the item (its own quantity when 0 or less): tops up stacks of the
  // same name first, then free slots. Returns how many went in.
  int AddItem(const InventoryItem& item, int quantity);
  // Takes up to `quantity` from a slot; false for an empty or missing slot.
  bool RemoveItem(int slot, int quantity);
  // Takes up to `quantity` of an item by name across slots; returns how many were taken.
  int RemoveByName(const std::string& itemName, int quantity);
  // Empties a slot; an equipped weapon leaves its owner's hands.
  bool DestroyItem(int slot);
  // Drops the item of a slot out of the inventory; an equipped weapon leaves its owner's hands.
  bool DropItem(int slot);
  // Uses the item of a slot: a weapon is equipped (it moves to the first slot of the equipped
  // inventory, the weapon held before comes back here); ammunition does nothing; anything else
  // is used up by one.
  bool UseItem(int slot);
  int FindItem(const std::string& itemName) const;  // first slot holding it, or -1
  int Count(const std::string& itemName) const;
  int FreeSlots() const;
  bool IsFull() const { return FreeSlots() == 0; }
  int RoomFor(const InventoryItem& item) const;
  const InventoryItem* At(int slot) const;
  Character* Owner() const;
  bool IsEquippedWeaponInventory() const { return name() == kEquippedWeaponInventory; }

  void Awake() override;

 private:
  void FitSlots();
  void Unequip(const InventoryItem& item);
};

// An inventory by name: of that owner (a character's object) when one is given, else the
// scene's first.
Inventory* FindInventory(engine::World& world, const std::string& name, const engine::Object* owner);
// Every inventory on an active object of the scene.
std::vector<Inventory*> AllInventories(engine::World& world);

// Gives its item to an inventory: when Pick() is called (a shop button) or when an object
// tagged "Player" enters its trigger. The game extends the search, the test and the aftermath.
class ItemPicker : public engine::Component {
 public:
  InventoryItem item;
  int quantity = 1;                   // how much is left to give
  bool pickEvenIfFull = false;        // pick (what fits) even when the inventory has no free slot
  bool deactivateWhenUsedUp = false;  // hide the picker when its quantity runs out
  std::string pickerTag = "Player";   // who may walk over it

  // Searches the inventories, then gives what fits (if it may pick) and lowers the quantity.
  void Pick();
  // The pickable test against the inventory found by the last search.
  bool Pickable();
  // The kit's start-up: the inventory search for the item's target inventory.
  virtual void Initialization();
  Inventory* targetInventory() const { return target_.Get(); }
  int lastPicked() const { return lastPicked_; }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  // The inventory search (at initialisation and before every pick), given the target name.
  virtual void FindInventories(const std::string& targetName);
  // The pickable test: even-if-full, or a free slot in the target inventory.
  virtual bool PickableTest();
  // After a pick, with how many went in.
  virtual void OnPicked(int added) { (void)added; }

  engine::Ref<Inventory> target_;

 private:
  int lastPicked_ = 0;
};

// Registers Inventory, ItemPicker for scene files, automation and tests.
void RegisterInventoryComponents(engine::Registry& r);

}  // namespace kit

namespace engine {
template <>
struct EnumNames<kit::ItemKind> {
  // NOLINTNEXTLINE(readability-identifier-naming): the member name the engine's EnumNames reads
  static constexpr std::pair<kit::ItemKind, const char*> kValues[] = {
      {kit::ItemKind::Weapon, "Weapon"}, {kit::ItemKind::Ammunition, "Ammunition"}, {kit::ItemKind::Other, "Other"}};
};
template <>
struct HasRefs<kit::InventoryItem> : std::true_type {};
}  // namespace engine

template <>
struct kit::StructMembers<kit::InventoryItem> {
  static constexpr auto kList = std::tuple{
      Member{"name", &InventoryItem::name},         Member{"kind", &InventoryItem::kind},
      Member{"quantity", &InventoryItem::quantity}, Member{"maxStack", &InventoryItem::maxStack},
      Member{"targetInventory", &InventoryItem::targetInventory}, Member{"weapon", &InventoryItem::weapon},
      Member{"icon", &InventoryItem::icon},         Member{"equipOnPick", &InventoryItem::equipOnPick}};
};

template <>
struct engine::Codec<kit::InventoryItem> : kit::StructCodec<kit::InventoryItem> {
  static const char* Name() { return "inventory item"; }
};
