// Weapons through the player's fire control: how many hits kill, walls stopping shots, pellets,
// the melee swing, the reload rule (a held fire control resumes firing, a released one stays idle),
// a spin-up before the first shot, and ammunition that loads several rounds a unit.
#include <string>

#include "kit/kit_fixture.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/weapons.h"

using namespace kittest;

namespace {

// The player at the origin facing north (+z), a zombie that stands still `distance` metres north.
std::string Range(const std::string& weapon, int zombieHealth, float distance, const std::string& map = "",
                  int ammo = 500) {
  std::string mapObject =
      map.empty() ? "" : R"({"name": "Map", "components": {"MapGrid": {"cells": )" + map + "}}},";
  return R"({"imports": ["templates/kit_test_weapons.json"], "objects": [)" + mapObject + R"(
    {"name": "Player", "tag": "Player", "position": [2.5, 0, 1.5], "components": {
      "Character": {"kind": "Player", "radius": 0.45}, "CharacterMovement": {}, "TopDownController": {},
      "Health": {"initialHealth": 100}, "CharacterHandleWeapon": {"initialWeapon": "template:)" + weapon + R"("},
      "SphereCollider": {"radius": 0.45}},
     "children": [{"name": "MainInventory", "components": {"Inventory": {"items": [
       {"name": "9 mm", "kind": "Ammunition", "quantity": )" + std::to_string(ammo) + R"(, "maxStack": 999},
       {"name": "12 gauge", "kind": "Ammunition", "quantity": 500, "maxStack": 999},
       {"name": "7.62 mm", "kind": "Ammunition", "quantity": 500, "maxStack": 999}]}}}]},
    {"name": "Zombie", "position": [2.5, 0, )" + std::to_string(1.5f + distance) + R"(], "components": {
      "Character": {"isZombie": true, "radius": 0.45}, "TopDownController": {"isZombie": true},
      "Health": {"initialHealth": )" + std::to_string(zombieHealth) + R"(, "maximumHealth": 1000}, "SphereCollider": {"radius": 0.45}}}]})";
}

class WeaponsTest : public KitTest {
 public:
  kit::Weapon* Held() { return Get<kit::CharacterHandleWeapon>("Player")->weapon(); }
  // One pull of the trigger, then long enough for the shot to land and the weapon to be ready.
  void Pull(float settle = 1.4f) {
    Hold({}, true);
    Frames(2);
    Hold({}, false);
    Seconds(settle);
  }
};

TEST_F(WeaponsTest, ProjectilesKillAtTheRightNumberOfHits) {
  struct Case {
    const char* weapon;
    int health;
    float distance;
    int pulls;  // the pull that kills
  } cases[] = {{"Handgun", 60, 5, 3}, {"Handgun", 61, 5, 4}, {"Sniper", 120, 12, 1},
               {"SMG", 60, 4, 5},     {"Shotgun", 80, 1.5f, 1}};
  for (const Case& c : cases) {
    LoadText(Range(c.weapon, c.health, c.distance));
    Frames(2);
    auto* h = Get<kit::Health>("Zombie");
    auto* w = Held();
    ASSERT_NE(w, nullptr) << c.weapon;
    // An automatic weapon fires once per short pull too: its fire rate is below the pull.
    for (int p = 1; p < c.pulls; ++p) {
      Pull();
      ASSERT_GT(h->currentHealth, 0) << c.weapon << " pull " << p;
    }
    Pull();
    EXPECT_EQ(h->currentHealth, 0) << c.weapon;
    EXPECT_FALSE(Find("Zombie")->activeSelf()) << c.weapon;
  }
}

TEST_F(WeaponsTest, PelletsSpreadFromOneShot) {
  LoadText(Range("Shotgun", 1000, 1.5f));
  Frames(2);
  Pull();
  auto* w = dynamic_cast<kit::ProjectileWeapon*>(Held());
  EXPECT_EQ(w->shotsFired, 8);
  EXPECT_EQ(Get<kit::Health>("Zombie")->currentHealth, 1000 - 8 * 10);
}

TEST_F(WeaponsTest, WallsStopShots) {
  // A wall row between the player (z 1.5) and the zombie (z 6.5): bullets fly over the water
  // row just in front of the player but not through the wall.
  const std::string map = R"(["#####", "#...#", "#...#", "#####", "#...#", "#~~~#", "#...#", "#####"])";
  LoadText(Range("Sniper", 100, 5, map));
  Frames(2);
  Pull();
  EXPECT_EQ(Get<kit::Health>("Zombie")->currentHealth, 100);
  EXPECT_TRUE(world.FindComponents<kit::Projectile>().empty());

  const std::string water = R"(["#####", "#...#", "#...#", "#~~~#", "#...#", "#~~~#", "#...#", "#####"])";
  LoadText(Range("Sniper", 100, 5, water));
  Frames(2);
  Pull();
  EXPECT_EQ(Get<kit::Health>("Zombie")->currentHealth, 0);
}

TEST_F(WeaponsTest, MeleeSwingHitsWhatIsInFront) {
  struct Case {
    float distance;
    int expected;
  } cases[] = {{1.2f, 100 - 35}, {3.0f, 100}};
  for (const Case& c : cases) {
    LoadText(Range("Machete", 100, c.distance));
    Frames(2);
    Pull(0.6f);
    EXPECT_EQ(Get<kit::Health>("Zombie")->currentHealth, c.expected) << c.distance;
    EXPECT_EQ(dynamic_cast<kit::MeleeWeapon*>(Held())->swings, 1);
  }
}

TEST_F(WeaponsTest, ReloadResumesFiringOnlyWhileTheFireControlIsHeld) {
  struct Case {
    bool releaseDuringReload;
    int ammoInStore;
    kit::WeaponState after;
    bool firedAfterReload;
  } cases[] = {
      {false, 100, kit::WeaponState::Firing, true},
      {true, 100, kit::WeaponState::Idle, false},
      {false, 0, kit::WeaponState::Idle, false},  // nothing to reload with: the weapon gives up
  };
  for (const Case& c : cases) {
    Hold({}, false);  // the last case left the trigger held
    LoadText(Range("SMG", 100000, 30, "", c.ammoInStore));
    Frames(2);
    auto* w = dynamic_cast<kit::ProjectileWeapon*>(Held());
    w->magazineSize = 5;
    w->currentAmmo = 5;
    Hold({}, true);
    // 5 shots at 10 a second empty the magazine within half a second.
    Seconds(0.6f);
    EXPECT_EQ(w->shotsFired, 5);
    if (c.ammoInStore == 0) {
      EXPECT_EQ(w->state, kit::WeaponState::Idle);
      Seconds(2);
      EXPECT_EQ(w->shotsFired, 5);
      continue;
    }
    ASSERT_EQ(w->state, kit::WeaponState::Reloading);
    if (c.releaseDuringReload) Hold({}, false);
    Seconds(1.6f);  // the SMG's reload time
    EXPECT_EQ(w->state == kit::WeaponState::Firing || w->state == kit::WeaponState::StartFiring,
              c.after == kit::WeaponState::Firing);
    EXPECT_EQ(w->shotsFired > 5, c.firedAfterReload);
    EXPECT_EQ(w->currentAmmo + (w->shotsFired - 5), 5);
    auto* pocket = Get<kit::Inventory>("MainInventory");
    EXPECT_EQ(pocket->Count("9 mm"), c.ammoInStore - 5);
    // Released during the reload, the next pull fires again.
    if (c.releaseDuringReload) {
      Pull();
      EXPECT_EQ(w->shotsFired, 6);
    }
  }
}

TEST_F(WeaponsTest, ASpinUpHoldsBackTheFirstShotOfEveryPull) {
  struct Case {
    float spinUp;
    int letGoAfter;      // frames of an earlier pull let go before its spin-up ended; 0: none
    int firstShotFrame;  // of the pull that is held
    int spinClips;
  } cases[] = {{0, 0, 1, 0}, {0.5f, 0, 30, 1}, {0.5f, 20, 30, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spinUp) + " s, let go after " + std::to_string(c.letGoAfter));
    Hold({}, false);
    LoadText(Range("SMG", 100000, 30));
    Frames(2);
    auto* w = dynamic_cast<kit::ProjectileWeapon*>(Held());
    w->spinUpTime = c.spinUp;
    w->spinUpSound = "minigun_spin";
    world.DrainSounds();
    if (c.letGoAfter > 0) {
      Hold({}, true);
      Frames(c.letGoAfter);
      Hold({}, false);
      Frames(30);
      EXPECT_EQ(w->shotsFired, 0);
    }
    Hold({}, true);
    int frames = 0;
    while (w->shotsFired == 0 && frames < 120) {
      Frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames, c.firstShotFrame, 1);
    // Up to speed, it fires at its rate (10 a second) for as long as the trigger stays down.
    Seconds(0.5f);
    EXPECT_NEAR(w->shotsFired, 6, 1);
    int clips = 0;
    for (const engine::SoundEvent& e : world.DrainSounds()) clips += e.clip == "minigun_spin";
    EXPECT_EQ(clips, c.spinClips);
  }
}

TEST_F(WeaponsTest, AReloadTakesWholeUnitsOfItsAmmunition) {
  struct Case {
    int roundsPerUnit, magazine, loaded, store;
    int loadedAfter, storeAfter;
  } cases[] = {
      {1, 30, 10, 100, 30, 80},   // round for round
      {1, 30, 10, 5, 15, 0},      // what the store has
      {100, 100, 0, 2, 100, 1},   // one canister fills an empty tank
      {100, 100, 40, 2, 100, 1},  // and a part-used one, the whole canister
      {100, 100, 40, 0, 40, 0},   // nothing to reload with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.roundsPerUnit) + " a unit, " + std::to_string(c.loaded) + " loaded, " +
                 std::to_string(c.store) + " in store");
    LoadText(Range("SMG", 100000, 30, "", c.store));
    Frames(2);
    kit::Weapon* w = Held();
    w->roundsPerAmmoUnit = c.roundsPerUnit;
    w->magazineSize = c.magazine;
    w->currentAmmo = c.loaded;
    w->Reload();
    Seconds(w->reloadTime + 0.1f);
    EXPECT_EQ(w->currentAmmo, c.loadedAfter);
    EXPECT_EQ(Get<kit::Inventory>("MainInventory")->Count("9 mm"), c.storeAfter);
  }
}

}  // namespace
