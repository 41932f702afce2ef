#pragma once
// The game's rules inside the kit's item picker: the shop's weapon and ammunition buttons (buy,
// sell, buy ammunition for game cash), fixed-price pickers, tutorial pickers that give for free,
// and walk-over pickups in the world. Registered under the kit's name "ItemPicker".
#include <string>
#include <vector>

#include "platform/engine/object_ref.h"
#include "platform/kit/inventory.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine

namespace game {

class HordeManagerScript;

class ItemPicker : public kit::ItemPicker {
 public:
  ItemPicker() = default;
  ItemPicker(const ItemPicker&) = default;

  std::vector<kit::InventoryItem> ALL_ITEMS;  // by item number, or by ammunition number for the ammunition button
  bool _testing = false;                      // the tutorial's picker: free, and a step of the tutorial
  bool _is_ammo = false;                      // sells ammunition; keeps its scene item at start
  int MY_ITEM = 0;                            // index into ALL_ITEMS of the current purchase
  int WeaponPrice = 0;
  int _default_quantity = 10;  // what the quantity is reset to after each pick
  bool ignore_txt = false;     // no price label of its own
  engine::Ref<engine::Text> Weapon_Price;
  engine::Ref<kit::Inventory> _weaponEquipped;

  void BuyWeapon();
  void SellWeapon(int _player_money);
  void BuyAmmo(int aprice);

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void FindInventories(const std::string& targetName) override;

 private:
  // The table's item `index`; false (and nothing changes) when the table has no such entry.
  bool LoadItem(int index);
  // Whether the inventory the next pick goes into has no room at all for what it would give.
  bool NothingFits();
  // A paid purchase: the pick, the cash taken, the sound, the quantity reset, the cash line.
  void PickAndCharge(HordeManagerScript& h, int cash, int price);
};

void RegisterItemPickerRules();

}  // namespace game
