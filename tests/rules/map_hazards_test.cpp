// The set pieces as the real horde maps place them: barrels that stand in the way, blow up among
// zombies and the player and come back; a rocket strike marked before it lands; a vomit pool that
// splashes only the player; the loot spot's pickups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "horde_harness.h"
#include "platform/engine/object.h"
#include "platform/kit/ai.h"
#include "platform/kit/crowd.h"
#include "platform/kit/crowd_walls.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/kit.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/kit_rules/health.h"
#include "rules/setpieces/rocket_flight.h"
#include "rules_harness.h"

namespace {

using engine::Vec3;
using game::HordeManagerScript;
using rules_test::Game;

// A horde map loaded and run one frame past its start-up, with helpers to find floor, place
// zombies and count effects. Its accessors dereference what they look up, so the named object or
// component has to exist in the scene.
struct Map {
  Game g;
  explicit Map(int scene) {
    g.world().LoadScene(scene);
    g.Run(rules_test::kStartUpFrames + 1);
  }
  kit::MapGrid& grid() { return *kit::FindMapGrid(g.world()); }
  engine::Object& player() { return g.Object("Player_Survivor"); }
  kit::Health& health(const std::string& path) { return *g.Object(path).Get<kit::Health>(); }
  // A walkable place `distance` metres from `at`, away from walls, the first found turning from
  // `angle` (radians from +x), or the test ends.
  Vec3 FloorNear(Vec3 at, float distance, float angle = 0) {
    // Sixteen steps of 0.3926991 radians, 22.5 degrees, make one full turn around the centre.
    for (int k = 0; k < 16; ++k) {
      const float a = angle + static_cast<float>(k) * 0.3926991f;
      const Vec3 p{at.x + distance * std::cos(a), 0, at.z + distance * std::sin(a)};
      bool open = true;
      // Nine points, the centre and 0.6 m to the sides and corners, must all be walkable, so the
      // place found is not squeezed against a wall.
      for (float dx : {-0.6f, 0.0f, 0.6f})
        for (float dz : {-0.6f, 0.0f, 0.6f}) open = open && grid().IsWalkable(p.x + dx, p.z + dz);
      if (open) return p;
    }
    // Throwing ends the test here instead of letting it go on from a place inside a wall, where
    // later distances would mean nothing.
    throw std::runtime_error("no floor near the set piece");
  }
  // A walker that stands still where it is put.
  engine::Object& Zombie(Vec3 at) {
    engine::Object* z = g.world().Instantiate(*g.world().FindTemplate("Zombie_Walker"), at);
    // With its brain running it would walk off towards the player, and the distances the tests
    // rely on would no longer hold.
    z->Get<kit::AIBrain>()->SetBrainEnabled(false);
    return *z;
  }
  // Counts what the effect list holds at the moment, so tests clear the list before the event they
  // want to measure.
  int Effects(const std::string& name) {
    const auto& fx = g.world().frameEffects();
    return static_cast<int>(std::count_if(fx.begin(), fx.end(), [&](const engine::EffectEvent& e) { return e.name == name; }));
  }
};

TEST(MapHazards, BarrelsStandInTheWayBlowUpAmongZombiesAndThePlayerAndTheFirstTwoComeBack) {
  Map m(1);
  auto& horde = m.g.Only<HordeManagerScript>();
  const std::string b1 = "Barrels_1/Barrel_1", b2 = "Barrels_1/Barrel_2", b3 = "Barrels_1/Barrel_3";
  // Kept for later, since the floor under the barrel is checked again after it is gone.
  const Vec3 at = m.g.Object(b1).position();
  for (const std::string& b : {b1, b2, b3}) {
    const Vec3 p = m.g.Object(b).position();
    EXPECT_FALSE(m.grid().IsWalkable(p.x, p.z)) << b << " stops walkers";
    EXPECT_FALSE(m.grid().BlocksShots(p.x, p.z)) << b << " lets shots through to the barrel";
  }
  // The three stand in a row along +x: the zombie by the first, the player on the far side of it,
  // where only the first one's blast reaches.
  ASSERT_GT(m.g.Object(b2).position().x, at.x);
  // An angle of 1.5707963, a quarter turn, starts the search along +z, to the side of the row of
  // barrels.
  engine::Object& zombie = m.Zombie(m.FloorNear(at, 2, 1.5707963f));
  kit::Teleport(m.player(), {at.x - 3.2f, 0, at.z});
  // This spot was picked by hand and not by FloorNear, so the test has to make sure that it is
  // floor.
  ASSERT_TRUE(m.grid().IsWalkable(at.x - 3.2f, at.z));
  m.g.Run(2);
  // Read after the zombie was placed and two frames have run, so that the differences below come
  // from the explosion.
  const int cash = horde._cash, alive = horde.Current_Zombies;
  m.g.world().frameEffects().clear();

  // 30 is a barrel's full health, as the check after its return shows, so this single hit sets it
  // off.
  kit::ApplyDamage(m.g.Object(b1), 30);
  m.g.Run(1);
  EXPECT_TRUE(zombie.Get<kit::Health>()->isDead());
  // One blast costs the player 80 of 100. A second one reaching this spot would leave less than
  // 20.
  EXPECT_EQ(m.health("Player_Survivor").currentHealth, 100 - 80);
  for (const std::string& b : {b1, b2, b3}) EXPECT_FALSE(m.g.Shown(b)) << b << " set off by the first";
  EXPECT_EQ(m.Effects("explosion"), 3);
  EXPECT_TRUE(m.grid().IsWalkable(at.x, at.z)) << "a barrel that blew up leaves floor";
  // The zombie carries two Health components: the kit's holds its life, the game's holds what it
  // pays.
  const int pay = zombie.Get<game::Health>()->_cash;
  EXPECT_EQ(horde._cash, cash + pay) << "the zombie pays; the three barrels pay nothing";
  EXPECT_EQ(horde.Current_Zombies, alive - 1) << "nor count as kills";

  // Found at the next check (up to 2 s), back 30 s later, whole and in the way again.
  m.g.RunSeconds(29.9f);
  EXPECT_FALSE(m.g.Shown(b1));
  // The longest wait is 2 s until the check plus 30 s, so 32 s. The two runs add up to 32.1 s,
  // just past it.
  m.g.RunSeconds(2.2f);
  EXPECT_TRUE(m.g.Shown(b1));
  EXPECT_TRUE(m.g.Shown(b2));
  EXPECT_FALSE(m.g.Shown(b3)) << "only the first two come back";
  EXPECT_EQ(m.health(b1).currentHealth, 30);
  EXPECT_FALSE(m.grid().IsWalkable(at.x, at.z));
  m.g.world().frameEffects().clear();
  kit::ApplyDamage(m.g.Object(b1), 30);
  // No frame is run after the hit: the barrel has to vanish and set off its neighbour within the
  // damage call.
  EXPECT_FALSE(m.g.Shown(b1));
  EXPECT_EQ(m.Effects("explosion"), 2) << "a barrel that came back blows up again, with its neighbour";
}

TEST(MapHazards, ARocketStrikeIsMarkedThenFliesInAndBlowsUpWhereItWasShown) {
  Map m(3);
  m.health("Player_Survivor").invulnerable = true;  // 75 s of a wave on a player who stands still
  auto& rocket = *m.g.Object("Rocket_1").Get<game::RocketFlight>();
  engine::Object& target = m.g.Object("RocketTarget_1");
  EXPECT_FALSE(m.grid().IsWalkable(target.position().x, target.position().z)) << "aimed at a prop nobody walks into";
  engine::Object& zombie = m.Zombie(m.FloorNear(target.position(), 2));
  // Kept because the rocket moves away from here once it flies, and the expected flight time is
  // worked out from this point.
  const Vec3 launch = m.g.Object("Rocket_1").position();

  // The strike is due at 75 s; the limit of 80 s keeps a rocket that does not come from hanging
  // the test.
  ASSERT_TRUE(m.g.RunUntil([&] { return rocket.phase() == game::RocketPhase::Warning; }, 80 * engine::kFramesPerSecond));
  EXPECT_NEAR(m.g.world().time(), 75, 0.1f);
  EXPECT_TRUE(m.g.Shown("RocketTarget_1/Mark"));
  EXPECT_EQ(m.g.Object("Rocket_1").position(), launch) << "it waits out the warning";
  // The warning lasts 2.5 s and the flight takes the flat distance divided by the speed. With 40 m
  // at 20 m/s, for example, that would be 2.5 + 2 = 4.5 s.
  EXPECT_NEAR(rocket.SecondsToImpact(), 2.5f + launch.FlatDistance(target.position()) / rocket.speed, 0.05f);
  // Empties the sounds gathered so far, so that the count below covers the warning up to take-off.
  m.g.world().DrainSounds();

  ASSERT_TRUE(m.g.RunUntil([&] { return rocket.phase() == game::RocketPhase::Flying; }, 3 * engine::kFramesPerSecond));
  int incoming = 0;
  for (const auto& s : m.g.world().DrainSounds()) incoming += s.clip == "rocket_incoming";
  EXPECT_EQ(incoming, 1);
  // The zombie has to be alive while the rocket is in the air, so that its death can be put down
  // to the blast.
  EXPECT_GT(zombie.Get<kit::Health>()->currentHealth, 0);
  ASSERT_TRUE(m.g.RunUntil([&] { return rocket.phase() == game::RocketPhase::Done; }, 4 * engine::kFramesPerSecond));
  EXPECT_TRUE(zombie.Get<kit::Health>()->isDead()) << "the blast where the mark was";
  EXPECT_FALSE(m.g.Shown("Rocket_1"));
  EXPECT_FALSE(m.g.Shown("RocketTarget_1/Mark"));
}

TEST(MapHazards, AVomitPoolSplashesThePlayersScreenAndNotForZombies) {
  Map m(7);
  const Vec3 pool = m.g.Object("VomitPool_1").position();
  // It starts 4 m off and is moved in later, after the effects are cleared, so its arrival in the
  // pool is what gets measured.
  engine::Object& zombie = m.Zombie(m.FloorNear(pool, 4));
  m.g.Run(2);
  m.g.world().frameEffects().clear();
  kit::Teleport(zombie, pool);
  m.g.Run(2);
  EXPECT_EQ(m.Effects("splatter"), 0);
  kit::Teleport(m.player(), pool);
  m.g.Run(2);
  // The player stands in the pool for two frames and gets one splash, so the effect must not
  // repeat on the second frame.
  EXPECT_EQ(m.Effects("splatter"), 1);
}

TEST(MapHazards, TheLootSpotsPickupsGiveAmmunitionHealthOrCash) {
  Map m(1);
  // The first pickup comes 20 s in.
  m.g.RunSeconds(19.8f);
  for (const char* p : {"LootSpot/Ammo", "LootSpot/Medkit", "LootSpot/Cash"}) EXPECT_FALSE(m.g.Shown(p)) << p;
  // 19.8 s and 0.3 s enclose the 20 s mark. Which of the three appears is left open, so the test
  // counts the visible ones and expects exactly one.
  m.g.RunSeconds(0.3f);
  int shown = 0;
  for (const char* p : {"LootSpot/Ammo", "LootSpot/Medkit", "LootSpot/Cash"}) shown += m.g.Shown(p);
  EXPECT_EQ(shown, 1);

  auto& horde = m.g.Only<HordeManagerScript>();
  kit::Health& life = m.health("Player_Survivor");
  kit::Inventory* bag = kit::FindInventory(m.g.world(), "MainInventory", &m.player());
  ASSERT_NE(bag, nullptr);
  const kit::Weapon* held = m.player().Get<kit::Character>()->handleWeapon()->weapon();
  ASSERT_NE(held, nullptr);
  // A held weapon with its own rounds gets two magazines of them: a magazine of 30 would give 60.
  // A weapon without rounds or magazine gets 48 of the 9 mm kind instead.
  const bool ownRounds = !held->ammoName.empty() && held->magazineSize > 0;
  const std::string rounds = ownRounds ? held->ammoName : "9 mm";
  const int twoMagazines = ownRounds ? 2 * held->magazineSize : 48;
  const Vec3 away = m.FloorNear(m.g.Object("LootSpot").position(), 5);
  // The player first goes 5 m away for two frames, so that coming back counts as a new arrival.
  // The pickup is switched on by hand, which spares the test from waiting for the spot to choose
  // it.
  auto walkOver = [&](const std::string& pickup) {
    kit::Teleport(m.player(), away);
    m.g.Run(2);
    m.g.Object(pickup).SetActive(true);
    kit::Teleport(m.player(), m.g.Object(pickup).position());
    m.g.Run(2);
  };

  const int before = bag->Count(rounds);
  walkOver("LootSpot/Ammo");
  EXPECT_EQ(bag->Count(rounds) - before, twoMagazines);
  EXPECT_FALSE(m.g.Shown("LootSpot/Ammo")) << "picked, it waits for the spot to bring it back";

  life.currentHealth = life.maximumHealth;
  walkOver("LootSpot/Medkit");
  EXPECT_TRUE(m.g.Shown("LootSpot/Medkit")) << "a player in full health leaves it";
  // The medkit gives 40: from 30 the player reaches 70, well below the maximum, so the full amount
  // can be seen.
  life.currentHealth = 30;
  walkOver("LootSpot/Medkit");
  EXPECT_EQ(life.currentHealth, 70);
  EXPECT_FALSE(m.g.Shown("LootSpot/Medkit"));

  // Measured as a difference, because cash earned earlier in the run may already be in the total.
  const int cash = horde._cash;
  walkOver("LootSpot/Cash");
  EXPECT_EQ(horde._cash - cash, 150);
}

}  // namespace
