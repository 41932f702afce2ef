// The shop's 51 weapons as the game's weapon templates (assets/templates/weapons.json, written by
// tools/horde_weapons.py) against the shop catalogue: every item is a weapon of its family with
// the catalogue's ammunition, and within a kind the rating bars and the price order the stats.
//
// The rating a dearer weapon must beat a cheaper one of its kind by:
//   rating    = sustained x range / (range + 10 m) / (1 + spread / 30 degrees)
//   sustained = D x magazine / ((magazine - 1) / rate + max(reload, 1 / rate))
//               (one magazine's shots and the reload after them; a blade: D x rate)
//   D         = damage x pellets, plus the blast of a rocket's impact
// with a blade's range its reach. tools/horde_weapons.py tunes its stats to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "platform/kit/damage.h"
#include "platform/kit/inventory.h"
#include "platform/kit/weapons.h"
#include "rules/registration.h"
#include "rules/shop/weapon_catalogue.h"

namespace {

using game::kCatalogueItems;
using game::WeaponCatalogue;

// Stats are compared within a kind, and a kind may span several families: handguns and revolvers
// are ordered together, as are bows and crossbows, and all blades.
enum class Kind { Handgun, Smg, Shotgun, Rifle, Sniper, Rocket, Minigun, Bow, Special, Melee };

// A family: what the frontend draws in the hands, and what a weapon of it plays and fires.
struct Family {
  const char* look;
  Kind kind;
  const char* sound;
  const char* feedback;
  const char* projectileLook;  // empty: a blade
};
// Every string LookOf can return needs a row here, because FamilyOf uses its search result without
// checking it. An empty feedback, as for the bows, is an expected value too: the templates must
// leave it empty.
constexpr Family kFamilies[] = {
    {"handgun", Kind::Handgun, "shot_handgun", "muzzle_flash", "bullet"},
    {"revolver", Kind::Handgun, "shot_magnum", "muzzle_flash", "bullet"},
    {"smg", Kind::Smg, "shot_smg", "muzzle_flash_small", "bullet"},
    {"shotgun", Kind::Shotgun, "shot_shotgun", "muzzle_flash_wide", "pellet"},
    {"rifle", Kind::Rifle, "shot_rifle", "muzzle_flash", "tracer"},
    {"sniper", Kind::Sniper, "shot_sniper", "muzzle_flash_big", "tracer"},
    {"rocket_launcher", Kind::Rocket, "shot_rocket", "backblast", "rocket"},
    {"minigun", Kind::Minigun, "shot_minigun", "muzzle_flash_small", "tracer"},
    {"bow", Kind::Bow, "bow_release", "", "arrow"},
    {"crossbow", Kind::Bow, "bow_release", "", "arrow"},
    {"flamethrower", Kind::Special, "shot_flamethrower", "flame_burst", "flame"},
    {"machete", Kind::Melee, "melee_swing", "melee_swing", ""},
    {"bat", Kind::Melee, "melee_heavy", "melee_swing_heavy", ""},
    {"axe", Kind::Melee, "melee_heavy", "melee_swing_heavy", ""},
    {"knife", Kind::Melee, "melee_swing", "melee_swing", ""},
    {"katana", Kind::Melee, "melee_swing", "melee_swing", ""},
    {"crowbar", Kind::Melee, "melee_heavy", "melee_swing_heavy", ""},
    {"cleaver", Kind::Melee, "melee_swing", "melee_swing", ""},
    {"chainsaw", Kind::Melee, "melee_heavy", "melee_swing_heavy", ""},
};

// The family of each item number, as the frontend draws them.
std::string LookOf(int item) {
  // For numbers that stand outside their family's main run: items 22 to 29 are spread over five
  // families.
  auto in = [item](std::initializer_list<int> items) { return std::find(items.begin(), items.end(), item) != items.end(); };
  if (item <= 3) return "handgun";
  if (item <= 5) return "revolver";
  if (item <= 10 || in({22, 27, 28})) return "smg";
  if (item <= 14 || in({23, 29})) return "shotgun";
  // The order of the tests matters. Items up to 14 have returned by now, so the first condition
  // means 15 to 21, and 22 to 29 fall through to the lists around it.
  if (item <= 21 || (item >= 30 && item <= 33)) return "rifle";
  if (in({24, 34, 35, 36, 37})) return "sniper";
  if (in({25, 38})) return "rocket_launcher";
  if (in({26, 39})) return "minigun";
  if (item == 40) return "bow";
  if (item == 41) return "crossbow";
  if (item == 42) return "flamethrower";
  // Only items from 43 on get here, and the eight names cover 43 to 50. Item 46 gives index 46 -
  // 43 = 3, the knife. A further blade needs a name at the end of this list and, if its look is
  // new, a row in kFamilies.
  static const char* const kBlades[] = {"machete", "bat", "axe", "knife", "katana", "crowbar", "cleaver", "chainsaw"};
  return kBlades[item - game::kFirstMeleeItem];
}

const Family& FamilyOf(int item) {
  // Held as a std::string so that the comparison below is by characters and not by pointer.
  const std::string look = LookOf(item);
  return *std::find_if(std::begin(kFamilies), std::end(kFamilies), [&](const Family& f) { return look == f.look; });
}

// One item as the templates make it.
struct Row {
  // The pointers lead into the world's templates and own nothing, so a row is good only as long as
  // its world. They stay null where a template is missing, which lets the tests report the item
  // instead of failing while rows are built.
  int item = 0;
  Kind kind = Kind::Handgun;
  const kit::InventoryItem* entry = nullptr;  // the walk-over pickup's item: the shop's item
  const kit::Weapon* weapon = nullptr;
  const kit::ProjectileWeapon* gun = nullptr;
  const kit::MeleeWeapon* blade = nullptr;
  int blast = 0;  // the damage of the impact's explosion
  // Damage times pellets for a gun, without the blast, which Rating adds by itself.
  double perShot = 0, rate = 0;

  // Needs either blade or gun to be set. A blade with damage 30, rate 2 and reach 2 rates 30 x 2 x
  // 2 / 12 = 10.
  double Rating() const {
    if (blade) {
      const double reach = blade->Reach();
      return perShot * rate * reach / (reach + 10);
    }
    // With d = 20, a magazine of 10, rate 5 and a reload of 1.2 s, sustained is 200 / (9 / 5 +
    // 1.2) = 66.7. A range of 10 halves it to 33.3 and a spread of 30 halves that again to 16.7.
    // Holding m as a double keeps the division from being done in whole numbers.
    const double d = perShot + blast, m = gun->magazineSize;
    // The max keeps a quick reload from beating the fire rate. With one round, rate 2 and a reload
    // of 0.1 s, the cycle is still 0.5 s, so sustained is 2 x d and not 10 x d.
    const double sustained = d * m / ((m - 1) / rate + std::max<double>(gun->reloadTime, 1 / rate));
    return sustained * gun->range / (gun->range + 10) / (1 + gun->spread / 30);
  }
};

class WeaponStats : public ::testing::Test {
 public:
  void SetUp() override {
    // The component types must be known before the scene is parsed and its imported templates are
    // built.
    game::RegisterAllComponents();
    // The player's templates import the weapons, as every horde map does.
    world.ReplaceScene(*engine::ParseSceneText(world.assetsDir(), R"({"imports": ["templates/characters.json"]})"), 99);
    // Read in item order, so rows[n] is item n. The tests rely on it when they take rows[0] and
    // rows[12] directly.
    for (int item = 0; item < kCatalogueItems; ++item) rows.push_back(Read(item));
  }

  // Null when there is no such template, so each caller checks the result before using it.
  const kit::ItemPicker* Picker(const std::string& name) const {
    const engine::Object* t = world.FindTemplate(name);
    return t ? t->Get<kit::ItemPicker>() : nullptr;
  }
  // The name of the ammunition item of an ammunition number.
  std::string AmmoName(int number) const {
    // A missing pickup gives a text that no weapon carries as its ammunition name, so a comparison
    // fails with the missing template's name in its message.
    const kit::ItemPicker* p = Picker("Pickup_Ammo" + std::to_string(number));
    return p ? p->item.name : "(no Pickup_Ammo" + std::to_string(number) + ")";
  }
  // The index is not checked: item must lie between 0 and kCatalogueItems - 1.
  static const game::CatalogueRow& Catalogue(int item) { return WeaponCatalogue()[static_cast<std::size_t>(item)]; }

  engine::World world;
  std::vector<Row> rows;

 private:
  // Follows the way from the shop's item to its stats: the pickup template, the item in it, the
  // weapon template that item refers to, and the weapon component found there. A break in the
  // chain leaves the later fields at null or 0.
  Row Read(int item) const {
    Row r;
    r.item = item;
    r.kind = FamilyOf(item).kind;
    const kit::ItemPicker* p = Picker("Pickup_W" + std::to_string(item));
    // The kind is already set here, so a row without a pickup still belongs to its kind; the tests
    // that compare stats leave it out by its null weapon.
    if (!p) return r;
    r.entry = &p->item;
    const engine::Object* t = p->item.weapon.Get();
    r.weapon = t ? t->GetInChildren<kit::Weapon>() : nullptr;
    // Both casts start from the same component, and the one that does not fit gives null. The rest
    // of the tests tell guns from blades by these two pointers.
    r.gun = dynamic_cast<const kit::ProjectileWeapon*>(r.weapon);
    r.blade = dynamic_cast<const kit::MeleeWeapon*>(r.weapon);
    if (r.gun) {
      r.perShot = r.gun->damage * r.gun->pellets;
      // The blast lies three references away: the gun's projectile, its flight component, and the
      // impact object that holds the explosion. Where a step is missing, blast stays 0, as it
      // should for weapons that do not explode.
      if (const engine::Object* shot = r.gun->projectile.Get())
        if (const auto* flight = shot->Get<kit::Projectile>())
          if (const engine::Object* impact = flight->impact.Get())
            if (const auto* e = impact->Get<kit::Explosion>()) r.blast = e->damage;
    } else if (r.blade) {
      r.perShot = r.blade->damage;
    }
    if (r.weapon) r.rate = r.weapon->fireRate;
    return r;
  }
};

TEST_F(WeaponStats, EveryItemIsAWeaponOfItsFamilyWithTheCataloguesAmmunition) {
  // Collects the names seen so far. The second half of insert's result is false for a repeat, so
  // two items sharing a name fail at the later one.
  std::set<std::string> names;
  for (const Row& r : rows) {
    SCOPED_TRACE("item " + std::to_string(r.item));
    ASSERT_NE(r.entry, nullptr);
    ASSERT_NE(r.weapon, nullptr);
    const Family& f = FamilyOf(r.item);
    EXPECT_TRUE(names.insert(r.entry->name).second) << r.entry->name;
    EXPECT_EQ(r.entry->kind, kit::ItemKind::Weapon);
    EXPECT_EQ(r.entry->icon, "weapon_" + std::to_string(r.item));
    EXPECT_EQ(r.entry->targetInventory, "WeaponInventory");
    EXPECT_EQ(r.entry->maxStack, 1);
    EXPECT_TRUE(r.entry->equipOnPick);
    // The English text must equal the item's name word for word, while the Portuguese one only has
    // to exist. Renaming a weapon therefore means changing its template and the text table
    // together.
    EXPECT_EQ(world.texts().Get("weapon." + std::to_string(r.item), "en"), r.entry->name);
    EXPECT_FALSE(world.texts().Get("weapon." + std::to_string(r.item), "pt").empty());
    EXPECT_EQ(r.weapon->weaponID, r.entry->name);
    EXPECT_EQ(r.weapon->look, f.look);
    EXPECT_EQ(r.weapon->useSound, f.sound);
    EXPECT_EQ(r.weapon->useFeedback, f.feedback);
    EXPECT_GT(r.perShot, 0);
    EXPECT_GT(r.rate, 0);
    // Blades are finished in this branch, which ends in continue; everything after it may count on
    // a gun.
    if (r.kind == Kind::Melee) {
      ASSERT_NE(r.blade, nullptr);
      EXPECT_TRUE(r.weapon->ammoName.empty());
      EXPECT_EQ(r.weapon->magazineSize, 0);
      const engine::Object* area = r.blade->damageArea.Get();
      ASSERT_NE(area, nullptr);
      // Compared by address, so an area belonging to another weapon's template does not pass, even
      // if it looks the same.
      EXPECT_EQ(area->parent(), &r.blade->object()) << "the area is the template's own child";
      ASSERT_NE(area->Get<kit::TouchDamage>(), nullptr);
      ASSERT_NE(area->Get<engine::SphereCollider>(), nullptr);
      EXPECT_TRUE(area->Get<engine::SphereCollider>()->isTrigger);
      continue;
    }
    ASSERT_NE(r.gun, nullptr);
    // What the shop can say of the trigger ("semi-automatic") is the kit weapon's own mode.
    EXPECT_EQ(Catalogue(r.item).automatic, r.weapon->triggerMode == kit::TriggerMode::Auto);
    // Weapon and ammunition are joined by name. The catalogue gives a number, the number leads to
    // a pickup template, and the name of its item must be the one the weapon asks for.
    EXPECT_EQ(r.weapon->ammoName, AmmoName(Catalogue(r.item).ammunitionNumber));
    EXPECT_GT(r.weapon->magazineSize, 0);
    EXPECT_GT(r.weapon->reloadTime, 0);
    EXPECT_GT(r.gun->range, 0);
    EXPECT_GT(r.gun->projectileSpeed, 0);
    EXPECT_EQ(r.gun->projectileLook, f.projectileLook);
    const engine::Object* shot = r.gun->projectile.Get();
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->Get<kit::Projectile>(), nullptr);
    EXPECT_NE(shot->Get<kit::TouchDamage>(), nullptr);
  }
}

TEST_F(WeaponStats, AmmunitionItemsAreTheCataloguesKinds) {
  std::set<std::string> names;
  for (int k = 0; k < game::kAmmunitionKinds; ++k) {
    SCOPED_TRACE("ammunition " + std::to_string(k));
    const kit::ItemPicker* p = Picker("Pickup_Ammo" + std::to_string(k));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(names.insert(p->item.name).second) << p->item.name;
    EXPECT_EQ(p->item.kind, kit::ItemKind::Ammunition);
    // The icon follows the picture number of the kind, which need not be the same as k.
    EXPECT_EQ(p->item.icon, "ammo_" + std::to_string(game::AmmunitionKinds()[static_cast<std::size_t>(k)].picture));
    EXPECT_EQ(p->item.targetInventory, "MainInventory");
    EXPECT_EQ(p->item.maxStack, 9999);
    EXPECT_GT(p->quantity, 0);
    EXPECT_TRUE(p->deactivateWhenUsedUp);
  }
  // Pins the name behind number 0, which is also the ammunition the player is expected to start
  // with.
  EXPECT_EQ(AmmoName(0), "9 mm");
}

TEST_F(WeaponStats, WithinAKindTheBarsAndThePriceOrderTheStats) {
  // Every pair comes up twice, once in each order, so testing only "less than" covers both
  // directions. Equal bars or prices ask nothing of the stats.
  for (const Row& a : rows)
    for (const Row& b : rows) {
      if (a.kind != b.kind || a.item == b.item || !a.weapon || !b.weapon) continue;
      const game::CatalogueRow &ca = Catalogue(a.item), &cb = Catalogue(b.item);
      const std::string pair = "items " + std::to_string(a.item) + " and " + std::to_string(b.item);
      // The order is strict: where one bar is lower, equal damage fails as well. The same goes for
      // the rate and the rating below.
      if (ca.bar1 < cb.bar1) {
        EXPECT_LT(a.perShot, b.perShot) << "damage a shot of " << pair;
      }
      if (ca.bar2 < cb.bar2) {
        EXPECT_LT(a.rate, b.rate) << "fire rate of " << pair;
      }
      if (ca.basePrice < cb.basePrice) {
        EXPECT_LT(a.Rating(), b.Rating()) << "rating of " << pair;
      }
    }
}

TEST_F(WeaponStats, KindsDifferAsTheirWeaponsShould) {
  // Gathers one figure, chosen by pick, from the rows that keep accepts. Rows without a weapon are
  // dropped first, so pick may use the pointer freely.
  auto stats = [&](auto pick, auto keep) {
    std::vector<double> out;
    for (const Row& r : rows)
      if (r.weapon && keep(r)) out.push_back(pick(r));
    return out;
  };
  auto of = [](Kind k) { return [k](const Row& r) { return r.kind == k; }; };
  // Leaves out two kinds. To leave out a single one, pass it twice, as the fire rate check does
  // with Minigun.
  auto notOf = [](Kind a, Kind b) { return [a, b](const Row& r) { return r.kind != a && r.kind != b; }; };
  auto speed = [](const Row& r) { return static_cast<double>(r.weapon->movementSpeedFactor); };
  auto perShot = [](const Row& r) { return r.perShot; };
  auto rate = [](const Row& r) { return r.rate; };
  // The list must not be empty, since the iterator is dereferenced at once: each kind asked for
  // needs at least one weapon.
  auto max = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  auto min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };

  for (double s : stats(speed, of(Kind::Handgun))) EXPECT_EQ(s, 1.0);
  // Bows and blades are left out, so nothing here says whether they slow their holder.
  for (Kind heavy : {Kind::Smg, Kind::Shotgun, Kind::Rifle, Kind::Sniper, Kind::Rocket, Kind::Minigun, Kind::Special})
    EXPECT_LT(max(stats(speed, of(heavy))), 1.0) << "kind " << static_cast<int>(heavy);
  for (double s : stats(speed, [](const Row&) { return true; })) EXPECT_GT(s, 0.0);
  // The ranges may not even touch: if the faster of the two kinds reaches 0.6, the slowest of all
  // other weapons must be above 0.6.
  EXPECT_LT(std::max(max(stats(speed, of(Kind::Rocket))), max(stats(speed, of(Kind::Minigun)))),
            min(stats(speed, notOf(Kind::Rocket, Kind::Minigun))))
      << "rockets and miniguns slow their holder most";

  // The weakest sniper against the strongest rifle, so that no rifle matches any sniper shot for
  // shot.
  EXPECT_GT(min(stats(perShot, of(Kind::Sniper))), max(stats(perShot, of(Kind::Rifle))));
  EXPECT_GT(min(stats(rate, of(Kind::Minigun))), max(stats(rate, notOf(Kind::Minigun, Kind::Minigun))));

  const Row& pump = rows[12];
  ASSERT_NE(pump.gun, nullptr);
  EXPECT_EQ(pump.kind, Kind::Shotgun);
  EXPECT_EQ(pump.gun->triggerMode, kit::TriggerMode::SemiAuto);
  EXPECT_GT(pump.gun->pellets, 1);

  for (const Row& r : rows) {
    if (!r.gun) continue;
    SCOPED_TRACE("item " + std::to_string(r.item));
    // Comparing two truths checks both directions at once: a rocket without a blast fails just as
    // another gun with one does. The spin-up check below works the same way.
    EXPECT_EQ(r.blast > 0, r.kind == Kind::Rocket) << "rockets, and only rockets, explode";
    EXPECT_EQ(r.gun->spinUpTime > 0, r.kind == Kind::Minigun);
    EXPECT_EQ(r.gun->spinUpSound, r.kind == Kind::Minigun ? "minigun_spin" : "");
    // The flamethrower's purchase is canisters: one fills its tank.
    EXPECT_EQ(r.gun->roundsPerAmmoUnit, r.kind == Kind::Special ? r.gun->magazineSize : 1);
  }
}

TEST_F(WeaponStats, ThePlayerStartsWithItemZeroAndRoomForFourMore) {
  const engine::Object* player = world.FindTemplate("Player_Default");
  ASSERT_NE(player, nullptr);
  struct Case {
    const char* inventory;
    int slots;
    // The table is built before anything is asserted, so a missing item 0 becomes "?" here and
    // shows up as a mismatch.
    std::string first;  // the first slot's item; empty: nothing
  } cases[] = {{"WeaponEquiped", 1, rows[0].entry ? rows[0].entry->name : "?"},
               {"WeaponInventory", 4, ""},
               {"MainInventory", 10, AmmoName(0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inventory);
    const engine::Object* o = player->FindChild(c.inventory);
    ASSERT_NE(o, nullptr);
    const auto* inv = o->Get<kit::Inventory>();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->slots, c.slots);
    // An empty inventory is turned into an empty name, because front() may not be called on an
    // empty list.
    EXPECT_EQ(inv->items.empty() ? std::string() : inv->items.front().name, c.first);
  }
  const auto* hands = player->Get<kit::CharacterHandleWeapon>();
  ASSERT_NE(hands, nullptr);
  // Both sides must be the very same template object. An equal copy would not do, as the weapon in
  // hand and the item in the equipped slot have to be one and the same.
  EXPECT_EQ(hands->initialWeapon.Get(), rows[0].entry->weapon.Get());
}

}  // namespace
