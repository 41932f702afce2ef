// Grenades and medkits on a small map with the horde manager, the profile and the real player:
// buying within the cash and the pockets, using them, and a thrown grenade from the throw to
// the blast and its clearing away; the next throw the window shows while the player aims.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/physics.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/thrown.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/kit_rules/health.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/shop/bombs_n_meds.h"
#include "rules_harness.h"

namespace {

using game::BombsNMeds;
using game::HordeManagerScript;
using rules_test::Game;

// Frames from the load until the player is found: the first frame, then 0.05 s.
constexpr int kStartFrames = 5;

// Returns only after the five start frames, so the component already has its player and the
// buttons work. A test that needs the state before that loads the fixture itself.
BombsNMeds& Start(Game& g) {
  g.LoadFixture("bombs_n_meds.json");
  g.Run(kStartFrames);
  return g.Only<BombsNMeds>();
}

HordeManagerScript& Horde(Game& g) { return g.Only<HordeManagerScript>(); }
game::Health& PlayerHealth(Game& g) { return *g.Object("Player").Get<game::Health>(); }

// The clips played since the last call, with their volumes.
struct Played {
  std::string clip;
  float volume;
  // Volumes are compared exactly, so an expected value must be the very float the game plays, such
  // as 0.7f.
  bool operator==(const Played&) const = default;
};
// Draining empties the world's queue, so each call also forgets what it returns. Tests call it
// with the result ignored just before an action, to leave only that action's sounds for the next
// check.
std::vector<Played> Sounds(Game& g) {
  std::vector<Played> out;
  for (const engine::SoundEvent& e : g.world().DrainSounds()) out.push_back({e.clip, e.volume});
  return out;
}
// Goes through Sounds and so empties the queue too: a test can ask for the clips or for the
// volumes of one action, not both in turn.
std::vector<std::string> Clips(Game& g) {
  std::vector<std::string> out;
  for (const Played& p : Sounds(g)) out.push_back(p.clip);
  return out;
}

// The first object at the top of the hierarchy of that name; null when there is none.
engine::Object* Root(Game& g, const std::string& name) {
  for (engine::Object* o : g.world().objects())
    if (!o->parent() && o->name == name) return o;
  return nullptr;
}

TEST(BombsNMeds, EveryGameStartsWithTwoGrenadesAndAMedkitAndFindsThePlayerAfterAMoment) {
  Game g;
  g.LoadFixture("bombs_n_meds.json");
  // Two frames are enough for the counts and their labels to be set, but too few for the player to
  // be found.
  g.Run(2);
  BombsNMeds& b = g.Only<BombsNMeds>();
  EXPECT_EQ(b._bombs, 2);
  EXPECT_EQ(b._meds, 1);
  EXPECT_EQ(g.Text("HUD/Bombs_Text"), "2");
  EXPECT_EQ(g.Text("HUD/Meds_Text"), "1");
  EXPECT_EQ(b.Player.Get(), nullptr);
  // Not found yet: the buttons spend nothing.
  b.UseBomb();
  b.UseMeds();
  EXPECT_EQ(b._bombs, 2);
  EXPECT_EQ(b._meds, 1);
  EXPECT_TRUE(Clips(g).empty());
  EXPECT_EQ(Root(g, "Grenade_Thrown"), nullptr);
  // Completes the five start frames, 2 + 3, by which the player must be found.
  g.Run(kStartFrames - 2);
  EXPECT_EQ(b.Player.Get(), &g.Object("Player"));
}

// The rows sit on both sides of each price, 100 for a medkit and 50 for a grenade. One short is
// refused and keeps the cash, while the exact price is accepted and leaves 0.
TEST(BombsNMeds, APurchaseTakesItsPriceOrIsRefusedWithTheRefusalSound) {
  struct Case {
    bool grenade;
    int cash;
    bool bought;
    int cashAfter;
  } cases[] = {{false, 99, false, 99}, {false, 100, true, 0}, {false, 250, true, 150},
               {true, 49, false, 49},  {true, 50, true, 0},   {true, 120, true, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.grenade ? "grenade" : "medkit") << " with " << c.cash);
    Game g;
    BombsNMeds& b = Start(g);
    HordeManagerScript& h = Horde(g);
    h._cash = c.cash;
    Sounds(g);
    if (c.grenade)
      b.BuyBomb();
    else
      b.BuyMeds();
    EXPECT_EQ(h._cash, c.cashAfter);
    // The shop's own copy of the cash must agree with the manager's after a refusal as well as
    // after a purchase.
    EXPECT_EQ(b._player_money, c.cashAfter);
    const int held = c.grenade ? b._bombs : b._meds;
    const int before = c.grenade ? 2 : 1;
    EXPECT_EQ(held, before + (c.bought ? 1 : 0));
    EXPECT_EQ(g.Text(c.grenade ? "HUD/Bombs_Text" : "HUD/Meds_Text"), std::to_string(held));
    // The whole list is compared, so one attempt must play exactly one clip.
    EXPECT_EQ(Clips(g), std::vector<std::string>{c.bought ? h.Buy_sound : h.Error_Sound});
    if (c.bought) {
      EXPECT_EQ(g.Text("HUD/Cash"), "$" + std::to_string(c.cashAfter));
      EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: " + std::to_string(c.cashAfter) + " $");
    }
  }
}

// The level is the bought part plus the innate part, and each level adds one place of both kinds:
// 1 + 1 gives 3 + 2 = 5 grenades and 2 + 2 = 4 medkits.
TEST(BombsNMeds, PocketsHoldThreeGrenadesAndTwoMedkitsPlusTheExtraPocketLevel) {
  struct Case {
    int bought, innate;
    int grenades, medkits;  // the most held
  } cases[] = {{0, 0, 3, 2}, {2, 0, 5, 4}, {1, 1, 5, 4}, {0, 3, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "extra pocket " << c.bought << " + " << c.innate);
    Game g;
    // The levels have to be saved before the map loads, since a later change does not reach the
    // pockets, as the end of the loop checks.
    g.prefs().SetInt("ExtraPocketSkill", c.bought);
    g.prefs().SetInt("ExtraPocketSkillDef", c.innate);
    BombsNMeds& b = Start(g);
    HordeManagerScript& h = Horde(g);
    EXPECT_EQ(b.extrapocketskill, c.bought + c.innate);
    // Eight of each would cost 400 + 800 = 1200, so with this much cash only full pockets can
    // cause a refusal.
    h._cash = 10000;
    Sounds(g);
    for (int i = 0; i < 8; ++i) b.BuyBomb();
    for (int i = 0; i < 8; ++i) b.BuyMeds();
    EXPECT_EQ(b._bombs, c.grenades);
    EXPECT_EQ(b._meds, c.medkits);
    const int grenadesBought = c.grenades - 2, medkitsBought = c.medkits - 1;
    // A refused attempt costs nothing. At level 2, three of each are bought: 10000 - 150 - 300 =
    // 9550, and the other 10 of the 16 attempts are refusals.
    EXPECT_EQ(h._cash, 10000 - 50 * grenadesBought - 100 * medkitsBought);
    int refusals = 0;
    for (const std::string& clip : Clips(g)) refusals += clip == h.Error_Sound;
    EXPECT_EQ(refusals, 16 - grenadesBought - medkitsBought);
    // A skill bought during the game changes nothing until the next map.
    g.Object("Profile").Get<game::PlayerPrefsManagerScript>()->ExtraPocketSkill += 1;
    b.BuyBomb();
    EXPECT_EQ(b._bombs, c.grenades);
  }
}

// Level 3 heals 25 + 2 * 3 = 31, so 50 becomes 81, while 90 would become 121 and stops at 100.
TEST(BombsNMeds, AMedkitHealsTwentyFivePlusTwoPerMedicLevelUpToTheMaximum) {
  struct Case {
    int bought, innate;
    int before, after;
  } cases[] = {{3, 0, 50, 81}, {2, 1, 40, 71}, {0, 0, 50, 75}, {3, 0, 90, 100}, {0, 0, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "medic " << c.bought << " + " << c.innate << " at " << c.before);
    Game g;
    g.prefs().SetInt("MedicSkill", c.bought);
    g.prefs().SetInt("MedicSkillDef", c.innate);
    BombsNMeds& b = Start(g);
    game::Health& player = PlayerHealth(g);
    player.currentHealth = c.before;
    auto& profile = *g.Object("Profile").Get<game::PlayerPrefsManagerScript>();
    Sounds(g);
    b.UseMeds();
    EXPECT_EQ(player.currentHealth, c.after);
    // The medkit is spent even in the row where the player is already at full health.
    EXPECT_EQ(b._meds, 0);
    EXPECT_EQ(g.Text("HUD/Meds_Text"), "0");
    EXPECT_EQ(profile._meds_used_achiev, 1);
    EXPECT_EQ(Sounds(g), (std::vector<Played>{{b.Use_Medkit, 0.7f}}));
    // None left: nothing happens, silently.
    player.currentHealth = c.before;
    // Health was put back first so that a second heal would show. In the row that starts at 100
    // only the use counter and the silence can reveal one.
    b.UseMeds();
    EXPECT_EQ(player.currentHealth, c.before);
    EXPECT_EQ(profile._meds_used_achiev, 1);
    EXPECT_TRUE(Clips(g).empty());
  }
}

TEST(BombsNMeds, TheGrenadeButtonWithNoGrenadesPlaysNothingAndThrowsNothing) {
  Game g;
  BombsNMeds& b = Start(g);
  b._bombs = 0;
  Sounds(g);
  b.UseBomb();
  // Gives a throw that came a frame late the time to appear before the checks.
  g.Run(2);
  EXPECT_EQ(b._bombs, 0);
  EXPECT_TRUE(Clips(g).empty());
  EXPECT_EQ(Root(g, "Grenade_Thrown"), nullptr);
}

// The facing is brought to unit length before the speed is applied: (-1, 1) is 1.4142 long, so
// each part is 18 / 1.4142 = 12.7279.
TEST(BombsNMeds, AGrenadeLeavesAtEighteenMetresASecondTheWayThePlayerFaces) {
  struct Case {
    engine::Vec2 facing;  // ground plane (x, z)
    engine::Vec3 velocity;
  } cases[] = {{{1, 0}, {18, 0, 0}}, {{0, -1}, {0, 0, -18}}, {{-1, 1}, {-12.7279f, 0, 12.7279f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing.x << ", " << c.facing.y);
    Game g;
    BombsNMeds& b = Start(g);
    engine::Object& player = g.Object("Player");
    player.Get<kit::Character>()->SetFacing(c.facing);
    // Read after the turn and before the throw, so it is the point the grenade must leave from.
    const engine::Vec3 from = g.Object("Player/Spawn_Grenade").position();
    Sounds(g);
    b.UseBomb();
    EXPECT_EQ(b._bombs, 1);
    EXPECT_EQ(g.Text("HUD/Bombs_Text"), "1");
    EXPECT_EQ(Sounds(g), (std::vector<Played>{{b.Trow_Grenade, 0.7f}}));
    engine::Object* grenade = Root(g, "Grenade_Thrown");
    ASSERT_NE(grenade, nullptr);
    // No frame has run since the throw, so the grenade must still be exactly at its spawn point.
    EXPECT_EQ(grenade->position(), from);
    g.Run(1);
    const engine::Vec3 v = grenade->Get<engine::Rigidbody>()->velocity;
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
    // One frame at 60 a second covers 18 / 60 = 0.3 m.
    EXPECT_NEAR((grenade->position() - from).Length(), 18.0f / 60, 1e-4f);
  }
}

TEST(BombsNMeds, AThrownGrenadeBlowsUpAfterItsFuseHurtsWhatIsNearAndClearsAway) {
  Game g;
  BombsNMeds& b = Start(g);
  g.Object("Player").Get<kit::Character>()->SetFacing({1, 0});
  game::Health& near = *g.Object("Zombie_Near").Get<game::Health>();
  game::Health& far = *g.Object("Zombie_Far").Get<game::Health>();
  b.UseBomb();
  engine::Object* grenade = Root(g, "Grenade_Thrown");
  ASSERT_NE(grenade, nullptr);
  // The grenade is destroyed when it blows up, which would leave the plain pointer dangling. The
  // reference gives null instead, and that is how its removal is checked.
  const engine::ObjectRef thrown = grenade->ref();
  const float thrownAt = g.world().time();
  // Drops the throw's sound, so that the explosion's clip is the only one left to find.
  Sounds(g);
  ASSERT_TRUE(g.RunUntil([&] { return Root(g, "Grenade_Explosion") != nullptr; }, 120));
  // The fuse can only end on a frame, hence a tolerance of one and a half frames.
  EXPECT_NEAR(g.world().time() - thrownAt, 1.2f, 1.5f / 60);
  EXPECT_EQ(thrown.Get(), nullptr);
  engine::Object& blast = *Root(g, "Grenade_Explosion");
  // It landed a few metres ahead, on the open floor.
  EXPECT_GT(blast.position().x, 14.5f);
  EXPECT_LT(blast.position().x, 21.5f);
  const engine::ObjectRef explosion = blast.ref();
  const engine::ObjectRef light = blast.FindChild("Light")->ref();
  // The harm is checked one frame after the explosion appears, once it has started.
  g.Run(1);
  EXPECT_EQ(near.currentHealth, 130);
  EXPECT_EQ(far.currentHealth, 200);
  EXPECT_EQ(PlayerHealth(g).currentHealth, 100);
  EXPECT_EQ(Clips(g), std::vector<std::string>{"explosion"});
  // Counted from the frame the explosion started on, the one just run.
  const float startedAt = g.world().time();
  ASSERT_TRUE(g.RunUntil([&] { return !light.Get()->activeSelf(); }, 60));
  EXPECT_NEAR(g.world().time() - startedAt, 0.1f, 0.5f / 60);
  // The light goes out at 0.1 s but the explosion itself has to stay until 0.5 s.
  EXPECT_NE(explosion.Get(), nullptr);
  ASSERT_TRUE(g.RunUntil([&] { return explosion.Get() == nullptr; }, 60));
  EXPECT_NEAR(g.world().time() - startedAt, 0.5f, 0.5f / 60);
}

TEST(BombsNMeds, TheNextThrowIsTheOneTheButtonMakesAndItsBlastTellsItsReach) {
  // What the window shows while the player aims: the grenade button's next throw, from where the
  // grenade then appears at the velocity it then leaves with; none with no grenade. The blast's
  // effect event carries the radius its explosion reaches, so that it is drawn at that size.
  const engine::Vec2 facings[] = {{1, 0}, {0, -1}, {-1, 1}};
  for (const engine::Vec2 facing : facings) {
    SCOPED_TRACE(testing::Message() << "facing " << facing.x << ", " << facing.y);
    Game g;
    BombsNMeds& b = Start(g);
    g.Object("Player").Get<kit::Character>()->SetFacing(facing);
    b._bombs = 0;
    EXPECT_FALSE(b.NextThrow().has_value());
    b._bombs = 1;
    const std::optional<game::UseBombPlayerScript::Aim> next = b.NextThrow();
    ASSERT_TRUE(next.has_value());
    b.UseBomb();
    engine::Object* grenade = Root(g, "Grenade_Thrown");
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->position(), next->at);
    EXPECT_EQ(next->grenade->name, "Grenade_Thrown");
    g.Run(1);
    EXPECT_LT((grenade->Get<engine::Rigidbody>()->velocity - next->velocity).Length(), 1e-3f);
    EXPECT_FALSE(b.NextThrow().has_value()) << "the pocket is empty";
    g.world().frameEffects().clear();
    ASSERT_TRUE(g.RunUntil([&] { return Root(g, "Grenade_Explosion") != nullptr; }, 120));
    g.Run(1);
    // The template's: the blast goes once it has blown.
    const kit::Explosion* blast = g.world().FindTemplate("Grenade_Explosion")->GetInChildren<kit::Explosion>();
    ASSERT_NE(blast, nullptr);
    int events = 0;
    for (const engine::EffectEvent& e : g.world().frameEffects())
      if (e.name == blast->feedback) {
        events += 1;
        EXPECT_FLOAT_EQ(e.radius, blast->radius);
      }
    EXPECT_EQ(events, 1);
  }
}

TEST(BombsNMeds, AGrenadeStopsShortOfAWallAndItsBlastSparesTheThrower) {
  Game g;
  BombsNMeds& b = Start(g);
  // The player faces north at the start; a wall stands from z 12, 1.5 m ahead.
  b.UseBomb();
  engine::Object* grenade = Root(g, "Grenade_Thrown");
  ASSERT_NE(grenade, nullptr);
  // At 18 m/s half a second would cover 9 m, ample to reach the wall, and it is still short of the
  // 1.2 s fuse, so the grenade pointer remains valid for the checks below.
  g.RunSeconds(0.5f);
  EXPECT_TRUE(grenade->Get<kit::ThrownBody>()->resting);
  // The grenade rests with its surface against the wall, its centre one radius short of z 12.
  EXPECT_NEAR(grenade->position().z, 12 - grenade->Get<kit::ThrownBody>()->radius, 1e-3f);
  // An unchanged x shows that it did not slide along the wall.
  EXPECT_NEAR(grenade->position().x, 10.5f, 1e-3f);
  ASSERT_TRUE(g.RunUntil([&] { return Root(g, "Grenade_Explosion") != nullptr; }, 120));
  g.Run(1);
  EXPECT_EQ(PlayerHealth(g).currentHealth, 100);
}

}  // namespace
