/*
 * Turns shop buttons and walk-over pickups into inventory changes and cash movements. BuyWeapon
 * copies the selected number and price from the horde manager, loads the matching table entry into
 * item, then sells or buys; BuyAmmo charges the price it is given for the item already held. Paid
 * purchases end in PickAndCharge, which picks first and takes cash afterwards. The inventory
 * search goes by item's target name, so item must be set before it.
 */
#include "rules/kit_rules/item_picker.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/shop/weapon_catalogue.h"

namespace game {

namespace {

constexpr int kTutorialAmmunition = 200;  // what a tutorial ammunition picker gives, free
constexpr int kSaleSlots = 4;             // the first slots of the weapon inventory a sale looks in

HordeManagerScript* Horde(const engine::World& w) { return HordeManagerScript::Instance(w); }

}  // namespace

// With 3 entries, 2 loads and 3 is logged and refused. Callers store MY_ITEM and WeaponPrice
// first, so those two keep the refused selection.
bool ItemPicker::LoadItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= ALL_ITEMS.size()) {
    engine::LogError("item picker '" + object().path() + "': no entry " + std::to_string(index) + " in ALL_ITEMS (" +
                     std::to_string(ALL_ITEMS.size()) + " entries)");
    return false;
  }
  item = ALL_ITEMS[static_cast<std::size_t>(index)];
  return true;
}

// Searches again on each call, so the answer follows the inventories as they are now. A missing
// target counts as no room; a quantity of 0 or less gives false.
bool ItemPicker::NothingFits() {
  FindInventories(item.targetInventory);
  kit::Inventory* t = target_.Get();
  return quantity > 0 && (!t || t->RoomFor(item) <= 0);
}

void ItemPicker::PickAndCharge(HordeManagerScript& h, int cash, int price) {
  const int wanted = quantity;
  Pick();
  // The kit's pick can still refuse (ammunition with room left in its stack but no free slot):
  // what found no place is not paid for.
  if (wanted > 0 && lastPicked() == 0) {
    h.ErrorSound();
    return;
  }
  // cash is the balance the caller read before the pick. The full price is taken even when only
  // part of the quantity found a place.
  h.UpdatePlayerMoney(cash - price);
  h.BuySound();
  quantity = _default_quantity;
  h.UpdatePlayerCashShop();
}

void ItemPicker::BuyWeapon() {
  HordeManagerScript* h = Horde(world());
  if (!h) return;
  if (_testing) {
    MY_ITEM = h->Item_Number;
    WeaponPrice = h->Item_Price;
    if (!LoadItem(MY_ITEM)) return;
    h->UpdatePlayerCashShop();
    Pick();
    h->BuySound();
    quantity = _default_quantity;
    h->BuyWeaponList(MY_ITEM);
    h->UpdateToSell();
    h->ChangeTutorialText();
    return;
  }
  if (_is_ammo) {
    MY_ITEM = h->Item_AmmoNumber;
    WeaponPrice = h->Item_AmmoPrice;
    if (!LoadItem(MY_ITEM)) return;
    quantity = h->Item_quantity;
  } else {
    MY_ITEM = h->Item_Number;
    WeaponPrice = h->Item_Price;
    if (!LoadItem(MY_ITEM)) return;
  }
  h->UpdatePlayerCashShop();
  // The player is placed after the panel's buttons start: search again until it has been seen.
  if (!target_.Get()) FindInventories(item.targetInventory);
  const bool selling = h->is_selling;
  const int cash = h->_cash;
  const bool pickable = Pickable();
  // A sale needs neither money nor room, so both tests apply to purchases only.
  if (!selling && (!pickable || cash < WeaponPrice)) {
    h->ErrorSound();
    return;
  }
  if (selling && !_is_ammo) {
    SellWeapon(cash);
    return;
  }
  if (_is_ammo) {
    // Outside selling mode the test above has already refused this case; it still matters for an
    // ammunition button pressed while is_selling is set.
    if (cash < WeaponPrice) return;
    // Money for ammunition that cannot go anywhere would be taken for nothing.
    if (NothingFits()) {
      h->ErrorSound();
      return;
    }
    PickAndCharge(*h, cash, WeaponPrice);
    return;
  }
  PickAndCharge(*h, cash, WeaponPrice);
  h->BuyWeaponList(MY_ITEM);
  h->UpdateToSell();
}

// _player_money is the balance before the sale. The weapon is matched by name, first in slot 0 of
// the equipped inventory and then, if it is not there, in the first kSaleSlots carried slots.
void ItemPicker::SellWeapon(int _player_money) {
  HordeManagerScript* h = Horde(world());
  if (!h || MY_ITEM < 0 || static_cast<std::size_t>(MY_ITEM) >= ALL_ITEMS.size()) return;
  const std::string& name = ALL_ITEMS[static_cast<std::size_t>(MY_ITEM)].name;
  kit::Inventory* equipped = _weaponEquipped.Get();
  const kit::InventoryItem* held = equipped ? equipped->At(0) : nullptr;
  if (held && !held->IsEmpty() && held->name == name) {
    engine::LogInfo("Destruiu no equipped");
    equipped->DropItem(0);
  } else if (kit::Inventory* carried = target_.Get()) {
    for (int slot = 0; slot < kSaleSlots; ++slot) {
      const kit::InventoryItem* it = carried->At(slot);
      if (it && !it->IsEmpty() && it->name == name) {
        carried->DestroyItem(slot);
        engine::LogInfo("Destruiu no inventario");
        // One sale removes one weapon, even when several slots hold the same name.
        break;
      }
    }
  }
  h->UpdatePlayerMoney(engine::SaturatingAdd(_player_money, SalePrice(WeaponPrice)));
  h->BuySound();
  h->UpdatePlayerCashShop();
  h->SellWeaponList(MY_ITEM);
  h->UpdateToSell();
}

void ItemPicker::BuyAmmo(int aprice) {
  HordeManagerScript* h = Horde(world());
  if (!h) return;
  if (_testing) {
    quantity = kTutorialAmmunition;
    Pick();
    h->BuySound();
    h->ChangeTutorialText();
    return;
  }
  const int cash = h->_cash;
  // Refused, cash kept, when the ammunition has nowhere to go: taking the money for nothing
  // would report a failed purchase as done.
  if (cash < aprice || NothingFits()) {
    h->ErrorSound();
    return;
  }
  PickAndCharge(*h, cash, aprice);
}

void ItemPicker::Start() {
  if (!_is_ammo) {
    if (HordeManagerScript* h = Horde(world())) {
      MY_ITEM = h->Item_Number;
      WeaponPrice = h->Item_Price;
    }
    // The cast turns a negative number into a huge one, so a single comparison rejects both ends;
    // item then stays as the scene set it.
    if (static_cast<std::size_t>(MY_ITEM) < ALL_ITEMS.size()) item = ALL_ITEMS[static_cast<std::size_t>(MY_ITEM)];
  }
  if (!ignore_txt) SetText(Weapon_Price, std::to_string(WeaponPrice) + " $");
  Initialization();
}

void ItemPicker::FindInventories(const std::string& targetName) {
  // Both are cleared first, so a vanished inventory leaves null rather than an old reference, and
  // an empty name leaves both null.
  target_ = {};
  _weaponEquipped = {};
  if (targetName.empty()) return;
  // Several of one name: the last found wins.
  for (kit::Inventory* inv : kit::AllInventories(world())) {
    const std::string name = inv->name();
    if (name == targetName) target_ = inv->RefTo(inv);
    // Not an else: when the target is itself the equipped-weapon inventory, both references point
    // to it.
    if (name == kit::kEquippedWeaponInventory) _weaponEquipped = inv->RefTo(inv);
  }
}

void ItemPicker::OnTriggerEnter(engine::Collider& other) {
  if (other.object().tag != "Player") return;
  Pick();
  // Restores the default amount for the next walk-over, whatever this pick left.
  quantity = _default_quantity;
}

void RegisterItemPickerRules() {
  engine::Registry::Instance()
      .Register<ItemPicker>("ItemPicker")
      .Inherit<kit::ItemPicker>()
      .Field("ALL_ITEMS", &ItemPicker::ALL_ITEMS)
      .Field("_testing", &ItemPicker::_testing)
      .Field("_is_ammo", &ItemPicker::_is_ammo)
      .Field("MY_ITEM", &ItemPicker::MY_ITEM)
      .Field("WeaponPrice", &ItemPicker::WeaponPrice)
      .Field("_default_quantity", &ItemPicker::_default_quantity)
      .Field("ignore_txt", &ItemPicker::ignore_txt)
      .Field("Weapon_Price", &ItemPicker::Weapon_Price)
      .Field("_weaponEquipped", &ItemPicker::_weaponEquipped)
      .Method("BuyWeapon", &ItemPicker::BuyWeapon)
      .Method("SellWeapon", &ItemPicker::SellWeapon)
      .Method("BuyAmmo", &ItemPicker::BuyAmmo);
}

}  // namespace game
