// The autoplay bot's errands between waves and its consumables in a fight: it walks to the shop,
// opens it, buys a better weapon when the cash allows, ammunition for what it holds, grenades
// and a medkit, closes the shop and skips the rest; in a wave it heals when hurt, throws a
// grenade into a crowd ahead and changes weapon when one runs dry. Everything goes through the
// buttons and keys a player presses.
#include <algorithm>
#include <string>

#include "app/autoplay.h"
#include "app/autoplay_novice.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/weapons.h"
#include "rules/shop/weapon_catalogue.h"

namespace app {
namespace {

// The upgrades the bot works through, cheapest first: guns it can aim with, each better than the
// last. The expert buys the best it can afford, the novice the cheapest better than its own.
constexpr int kUpgrades[] = {7, 10, 16, 21, 30, 39};
constexpr int kCashKeptForAmmunition = 150;  // game cash a weapon purchase leaves over
constexpr int kMagazinesWanted = 8;          // rounds in store it tops up to, in magazines...
constexpr int kRoundsWanted = 260;           // ...or this many, whichever is more: a wave's worth
constexpr int kCashKeptForMedkit = 100;      // what ammunition purchases leave over
constexpr float kActionGap = 0.25f;          // seconds of game time between two presses, as a hand needs
constexpr float kShopReach = 1.2f;           // metres from the shop's spot where it stops walking
constexpr float kOutsideZone = 5;            // metres from the spot that are surely outside the shop's zone
constexpr float kGiveUpShopping = 60;        // seconds of rest time after which it skips whatever it did
constexpr float kHealBelow = 0.45f;          // of the maximum health
constexpr int kGrenadeCrowd = 3;             // zombies ahead that earn a grenade
constexpr float kGrenadeNear = 3.5f, kGrenadeFar = 9;  // metres of that crowd from the bot

bool Shown(engine::World& world, const std::string& path) {
  engine::Object* o = world.FindByPath(path);
  return o && o->activeInHierarchy();
}

kit::Inventory* PlayerInventory(engine::World& world, engine::Object& player, const char* name) {
  return kit::FindInventory(world, name, &player);
}

const kit::Weapon* WeaponOf(const kit::InventoryItem* item) {
  const engine::Object* t = item && !item->IsEmpty() ? item->weapon.Get() : nullptr;
  return t ? t->Get<kit::Weapon>() : nullptr;
}

// Rounds a weapon has, in its magazine (when held) and in store.
int RoundsFor(const kit::Weapon* w, kit::Inventory* ammunition) {
  if (!w || w->ammoName.empty()) return 1 << 20;  // blades never run dry
  return ammunition ? ammunition->Count(w->ammoName) : 0;
}

// The item number of a carried weapon, from its picture's name ("weapon_12").
int ItemNumberOf(const kit::InventoryItem* item) {
  if (!item || item->IsEmpty() || item->icon.rfind("weapon_", 0) != 0) return -1;
  return std::atoi(item->icon.c_str() + 7);
}

// The category group of the shop that holds an item's button, or -1.
int GroupOf(engine::World& world, int item) {
  for (int g = 0; g < 16; ++g) {
    const std::string group = "HUD/SHOP/Group_" + std::to_string(g);
    if (!world.FindByPath(group)) return -1;
    if (world.FindByPath(group + "/Item_" + std::to_string(item))) return g;
  }
  return -1;
}

// One press towards choosing an item on the panel: its category first, then the item. False
// when the panel has no button for it.
bool PressTowards(engine::World& world, int item) {
  const int group = GroupOf(world, item);
  if (group < 0) return false;
  const std::string groupPath = "HUD/SHOP/Group_" + std::to_string(group);
  if (!Shown(world, groupPath))
    Press(world, "HUD/SHOP/Category_" + std::to_string(group));
  else
    Press(world, groupPath + "/Item_" + std::to_string(item));
  return true;
}

}  // namespace

bool Press(engine::World& world, const std::string& path) {
  engine::Object* o = world.FindByPath(path);
  auto* b = o ? o->Get<engine::Button>() : nullptr;
  return b && b->Press();
}

std::string AutoplayBot::Holdings(engine::World& world) {
  engine::Object* player = world.FindWithTag("Player");
  if (!player) return "nothing";
  kit::Inventory* ammunition = PlayerInventory(world, *player, "MainInventory");
  std::string out;
  auto add = [&](const kit::InventoryItem* item) {
    if (!item || item->IsEmpty()) return;
    const kit::Weapon* w = WeaponOf(item);
    out += (out.empty() ? "" : ", ") + item->name;
    if (w && !w->ammoName.empty()) out += " (" + std::to_string(RoundsFor(w, ammunition)) + ")";
  };
  if (kit::Inventory* hands = PlayerInventory(world, *player, kit::kEquippedWeaponInventory)) add(hands->At(0));
  if (kit::Inventory* carried = PlayerInventory(world, *player, "WeaponInventory"))
    for (int s = 0; s < static_cast<int>(carried->items.size()); ++s) add(carried->At(s));
  engine::Object* bag = world.FindByPath("HUD/BombsNMeds");
  engine::Component* consumables = bag ? bag->GetByTypeName("BombsNMeds") : nullptr;
  out += "; grenades " + std::to_string(IntField(consumables, "_bombs")) + ", medkits " +
         std::to_string(IntField(consumables, "_meds"));
  return out;
}

bool AutoplayBot::Shop(engine::World& world, engine::InputState& in, engine::Component* manager, float now) {
  engine::Object* player = world.FindWithTag("Player");
  engine::Object* shop = world.FindObject("ShopLocation");
  if (!player || !shop || shopping_ == Errand::Done) return false;
  if (now - restStarted_ > kGiveUpShopping) {
    Press(world, "HUD/SHOP/Close_Button");
    shopping_ = Errand::Done;
    return false;
  }
  if (!Shown(world, "HUD/SHOP")) {
    if (Shown(world, "HUD/SHOPBUTTON")) {
      in.move = {};
      if (now >= nextAction_ && Press(world, "HUD/SHOPBUTTON")) nextAction_ = now + kActionGap;
      return true;
    }
    const engine::Vec3 p = player->position(), to = shop->position();
    // At the spot without the button: the zone was entered during the wave. Walk out, come back.
    if (p.FlatDistance(to) < kShopReach) leavingZone_ = true;
    if (leavingZone_ && p.FlatDistance(to) > kOutsideZone) leavingZone_ = false;
    if (leavingZone_) {
      const engine::Vec2 away = engine::Vec2{p.x - to.x, p.z - to.z}.Normalized();
      in.move = away.Length() > 0 ? away : engine::Vec2{1, 0};
      return true;
    }
    in.move = StepTo(world, p, to);
    return true;
  }
  in.move = {};
  if (now < nextAction_) return true;
  nextAction_ = now + kActionGap;

  kit::Inventory* hands = PlayerInventory(world, *player, kit::kEquippedWeaponInventory);
  kit::Inventory* carried = PlayerInventory(world, *player, "WeaponInventory");
  kit::Inventory* ammunition = PlayerInventory(world, *player, "MainInventory");
  const int cash = IntField(manager, "_cash");
  const int level = IntField(manager, "dealerSkill") + IntField(manager, "_dealer_default");
  const auto& catalogue = game::WeaponCatalogue();
  auto priceOf = [&](int item) {
    return game::DiscountedPrice(catalogue[static_cast<std::size_t>(item)].basePrice, game::kDealerDiscount, level);
  };
  const int held = ItemNumberOf(hands ? hands->At(0) : nullptr);
  const int selected = IntField(manager, "Item_Number");

  // A better gun first, while the cash allows and a slot is free.
  if (shopping_ == Errand::Weapon) {
    int want = -1;
    for (int item : kUpgrades)
      if ((held < 0 || priceOf(item) > priceOf(held)) && priceOf(item) + kCashKeptForAmmunition <= cash && (want < 0 || !novice_))
        want = item;
    if (want < 0 || !carried || carried->FreeSlots() == 0) {
      shopping_ = Errand::Ammunition;
    } else if (selected != want) {
      if (!PressTowards(world, want)) shopping_ = Errand::Ammunition;
    } else {
      Press(world, "HUD/SHOP/Weapon_Button");
      if (IntField(manager, "_cash") < cash) ++result_.weaponsBought;
      shopping_ = Errand::Ammunition;
    }
    return true;
  }
  // Ammunition for the weapon in hand, up to a few magazines.
  if (shopping_ == Errand::Ammunition) {
    const kit::Weapon* w = WeaponOf(hands ? hands->At(0) : nullptr);
    const int magazine = w && w->magazineSize > 0 ? w->magazineSize : 0;
    if (held < 0 || !w || w->ammoName.empty() ||
        RoundsFor(w, ammunition) >= std::max(magazine * kMagazinesWanted, kRoundsWanted)) {
      shopping_ = Errand::Consumables;
    } else if (selected != held || IntField(manager, "Item_quantity") == 0) {
      // Until an item is chosen the panel sells no ammunition at all.
      if (!PressTowards(world, held)) shopping_ = Errand::Consumables;
    } else if (catalogue[static_cast<std::size_t>(held)].ammunitionPrice + kCashKeptForMedkit > cash) {
      shopping_ = Errand::Consumables;
    } else {
      Press(world, "HUD/SHOP/Ammo_Button");
      // A purchase that takes no cash changes nothing: do not ask again.
      if (IntField(manager, "_cash") >= cash) shopping_ = Errand::Consumables;
    }
    return true;
  }
  // Grenades and a medkit until the pockets are full or the cash is out.
  if (shopping_ == Errand::Consumables) {
    engine::Object* bag = world.FindByPath("HUD/BombsNMeds");
    engine::Component* c = bag ? bag->GetByTypeName("BombsNMeds") : nullptr;
    const int pocket = IntField(c, "extrapocketskill");
    const bool medkit = c && IntField(c, "_meds") < pocket + 2 && cash >= 100;
    const bool grenade = c && IntField(c, "_bombs") < pocket + 3 && cash >= 50;
    if (medkit || grenade) Press(world, medkit ? "HUD/SHOP/Medkit_Buy" : "HUD/SHOP/Grenade_Buy");
    if ((!medkit && !grenade) || IntField(manager, "_cash") >= cash) shopping_ = Errand::Close;
    return true;
  }
  Press(world, "HUD/SHOP/Close_Button");
  shopping_ = Errand::Done;
  return true;
}

void AutoplayBot::UseConsumables(engine::World& world, engine::InputState& in, float now,
                                 const std::vector<engine::Vec3>& threats) {
  engine::Object* player = world.FindWithTag("Player");
  if (!player || now < nextAction_) return;
  // The novice goes by the health it has taken in, a moment late.
  const kit::Health* h = player->Get<kit::Health>();
  const int health = h ? (novice_ ? novice_->FeltHealth() : h->currentHealth) : 0;
  if (h && h->maximumHealth > 0 && static_cast<float>(health) < kHealBelow * static_cast<float>(h->maximumHealth)) {
    in.pressed.insert("medkit");
    nextAction_ = now + 1;
    return;
  }
  // A grenade into a crowd in the aim's direction, not one at the bot's feet.
  const engine::Vec3 p = player->position();
  int ahead = 0;
  for (const engine::Vec3& t : threats) {
    const float d = p.FlatDistance(t);
    const engine::Vec2 to = engine::Vec2{t.x - p.x, t.z - p.z}.Normalized();
    if (d > kGrenadeNear && d < kGrenadeFar && to.Dot(in.aim) > 0.85f) ++ahead;
  }
  if (ahead >= kGrenadeCrowd) {
    in.pressed.insert("grenade");
    nextAction_ = now + 2;
    return;
  }
  // The weapon in hand is dry: take a carried one that still has rounds.
  kit::Inventory* hands = PlayerInventory(world, *player, kit::kEquippedWeaponInventory);
  kit::Inventory* carried = PlayerInventory(world, *player, "WeaponInventory");
  kit::Inventory* ammunition = PlayerInventory(world, *player, "MainInventory");
  auto* handler = player->Get<kit::CharacterHandleWeapon>();
  const kit::Weapon* w = handler ? handler->weapon() : nullptr;
  if (!carried || !hands) return;
  const bool dry = !w || (w->magazineSize > 0 && w->currentAmmo == 0 && RoundsFor(WeaponOf(hands->At(0)), ammunition) == 0);
  if (!dry) return;
  for (int s = 0; s < static_cast<int>(carried->items.size()); ++s)
    if (const kit::Weapon* other = WeaponOf(carried->At(s)); other && RoundsFor(other, ammunition) > 0) {
      in.pressed.insert("slot" + std::to_string(s + 1));
      nextAction_ = now + kActionGap;
      return;
    }
}

}  // namespace app
