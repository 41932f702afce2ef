// The game's rules inside the kit's health, on the fixture map: skills, rewarded deaths, the
// player's and the boss's deaths, disposal, and the victory that must start only once.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "horde_harness.h"
#include "platform/engine/reflection.h"
#include "rules/kit_rules/health.h"

namespace {

using game::HordeManagerScript;
using rules_test::Game;
using rules_test::StartHordeMap;

// The result of Get is used without a null check, so the path must name an object that carries the
// game's Health.
game::Health& HealthOf(Game& g, const std::string& path) { return *g.Object(path).Get<game::Health>(); }

TEST(HealthRules, DamageAndDeathAreFoundUnderTheKitsName) {
  Game g;
  StartHordeMap(g);
  // Without this check an empty result would let the loop below pass without testing anything.
  EXPECT_NE(g.world().FindByComponentName("Health").size(), 0u);
  for (engine::Object* o : g.world().FindByComponentName("Health"))
    EXPECT_NE(o->Get<game::Health>(), nullptr) << o->path();
  game::Health& target = HealthOf(g, "Target");
  // Calls the method by name with its arguments as JSON, the amount first. The target starts at
  // 40, so 25 shows that the hit arrived.
  engine::InvokeMethod(target, "Damage", engine::Json::array({15, nullptr, 0, 0}), {});
  EXPECT_EQ(target.currentHealth, 25);
}

// What is left after the reduction is rounded down: 10 at level 3 is 8.5 and takes 8, and a hit of
// 1 at level 1 is 0.95 and takes nothing.
TEST(HealthRules, PlayersNinjaAncestryTakesFivePercentPerLevel) {
  struct Case {
    int bought, innate;
    int damage;
    int taken;
  } cases[] = {{2, 1, 10, 8}, {1, 0, 1, 0}, {3, 0, 1, 0}, {5, 3, 20, 12}, {0, 0, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.bought + c.innate << ", " << c.damage << " damage");
    Game g;
    g.prefs().SetInt("NinjaAncestrySkill", c.bought);
    g.prefs().SetInt("NinjaAncestrySkillDef", c.innate);
    StartHordeMap(g);
    game::Health& player = HealthOf(g, "Player");
    EXPECT_EQ(player.berserkskill, c.bought + c.innate);
    std::vector<int> reported;
    // Listeners must be told the reduced amount, not the one passed to Damage.
    player.onDamageTaken.push_back(
        [&](kit::Character*, engine::Object*, int, int damage, int) { reported.push_back(damage); });
    player.Damage(c.damage, nullptr, 0, 0);
    EXPECT_EQ(player.currentHealth, 100 - c.taken);
    // The braces make a list of one element, so exactly one report is expected, even for a hit
    // reduced to 0.
    EXPECT_EQ(reported, std::vector<int>{c.taken});
  }
}

// Amounts at the ends of an int: health and cash stop there instead of wrapping, and a negative
// hit heals nobody (it once lifted the player to 1100 of 100).
TEST(HealthRules, ExtremeAmountsSaturate) {
  struct Case {
    const char* what;
    int damage;   // applied first, when not 0
    int heal;     // then healed by this much, when not 0
    int health;   // the player's health after it (of 100)
    bool dead;
  } cases[] = {
      {"a negative hit", -1000, 0, 100, false},
      {"the most negative hit", INT_MIN, 0, 100, false},
      {"the largest hit", INT_MAX, 0, 0, true},
      {"the largest heal", 30, INT_MAX, 100, false},
      {"a negative heal", 30, -1000, 75, false},  // 30 less the skill's 15 %
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.prefs().SetInt("NinjaAncestrySkill", 3);  // the reduction multiplies the hit by the level
    HordeManagerScript& h = StartHordeMap(g);
    game::Health& player = HealthOf(g, "Player");
    // An invulnerable player takes nothing, which would hide the effect of the hits.
    player.invulnerable = false;
    if (c.damage) player.Damage(c.damage, nullptr, 0, 0);
    if (c.heal) player.Heal(c.heal);
    EXPECT_EQ(player.currentHealth, c.health);
    EXPECT_EQ(player.isDead(), c.dead);
    // The cash is not zero at this point, so adding INT_MAX to it would pass the end of an int.
    // Both totals must stop there, also in the row where the player has died.
    h.GiveMoneyWave(INT_MAX);
    h.AddBlingBling(INT_MAX);
    EXPECT_EQ(h._cash, INT_MAX);
    EXPECT_EQ(h._money_earned, INT_MAX);
  }
}

TEST(HealthRules, OnlyThePlayerGetsTheSkills) {
  Game g;
  g.prefs().SetInt("FighterSkill", 2);
  g.prefs().SetInt("FighterSkillDef", 1);
  g.prefs().SetInt("NinjaAncestrySkill", 3);
  g.prefs().SetInt("MedicSkill", 1);
  g.prefs().SetInt("MedicSkillDef", 2);
  StartHordeMap(g);
  game::Health& player = HealthOf(g, "Player");
  EXPECT_EQ(player.fighterskill, 3);
  EXPECT_EQ(player.medicskill, 3);
  // Each fighter level adds 5: 100 + 3 * 5 = 115. The initial and current health rise with the
  // maximum, so the player starts full.
  EXPECT_EQ(player.maximumHealth, 115);
  EXPECT_EQ(player.initialHealth, 115);
  EXPECT_EQ(player.currentHealth, 115);

  game::Health& target = HealthOf(g, "Target");
  EXPECT_EQ(target.fighterskill, 0);
  EXPECT_EQ(target.currentHealth, 40);
  target.berserkskill = 3;  // not the player: no reduction whatever the level
  // The player would lose only 8 of these 10 at level 3; the target loses them all.
  target.Damage(10, nullptr, 0, 0);
  EXPECT_EQ(target.currentHealth, 30);
}

// Level 8 heals 25 + 2 * 8 = 41, so 50 becomes 91 and 90 stops at 100.
TEST(HealthRules, MedkitHealsByTheMedicLevelUpToTheMaximum) {
  struct Case {
    int bought, innate;
    int before;
    int after;
  } cases[] = {{0, 0, 50, 75}, {5, 3, 50, 91}, {0, 0, 100, 100}, {5, 3, 90, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "medic " << c.bought + c.innate << " from " << c.before);
    Game g;
    g.prefs().SetInt("MedicSkill", c.bought);
    g.prefs().SetInt("MedicSkillDef", c.innate);
    StartHordeMap(g);
    game::Health& player = HealthOf(g, "Player");
    player.currentHealth = c.before;
    player.GiveNormalHealth();
    EXPECT_EQ(player.currentHealth, c.after);
  }
}

TEST(HealthRules, DeathPaysOnceAndDisposesByItsCash) {
  // DeactivatedNow happens inside the killing hit. Removed means the object is gone and its
  // reference gives null, while Deactivated leaves it in the world but inactive.
  enum class Disposal { DeactivatedNow, Removed, Deactivated };
  struct Case {
    const char* what;
    int cash;
    bool barrel, boss, destroyOnDeath;
    float delay;
    bool pays, endsGame;
    Disposal disposal;
    int frames;  // after the killing hit
  } cases[] = {
      {"paying zombie", 10, false, false, false, 0, true, false, Disposal::Removed, 6},
      {"unpaid zombie", 0, false, false, false, 0, false, false, Disposal::Deactivated, 30},
      {"unpaid after a delay", 0, false, false, false, 1, false, false, Disposal::Deactivated, 90},
      {"destroy on death", 10, false, false, true, 0, true, false, Disposal::DeactivatedNow, 0},
      {"barrel", 50, true, false, false, 0, false, false, Disposal::Removed, 6},
      {"paying boss", 500, false, true, false, 0, true, true, Disposal::Removed, 10},  // at slow motion
      {"unpaid boss", 0, false, true, false, 0, false, false, Disposal::Deactivated, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    // Loaded by hand instead of through StartHordeMap, because the target's fields have to be set
    // before the start-up frames run.
    g.LoadFixture("horde_map.json");
    game::Health& target = HealthOf(g, "Target");
    target._cash = c.cash;
    target.XP_To_Give = 20;
    target._barrel = c.barrel;
    target.Boss = c.boss;
    target.destroyOnDeath = c.destroyOnDeath;
    target.delayBeforeDestruction = c.delay;
    g.Run(rules_test::kStartUpFrames);
    auto& h = g.Only<HordeManagerScript>();
    const int cash = h._cash;
    // The target may be destroyed below, so it is followed through a reference that then gives
    // null.
    engine::ObjectRef ref = g.Object("Target").ref();

    target.Damage(1000, nullptr, 0, 0);
    EXPECT_EQ(target.currentHealth, 0);
    target.Damage(1000, nullptr, 0, 0);  // already dead: ignored
    // Two hits have landed by now, so paying twice would show as double the cash. The barrel
    // carries 50 and still pays nothing.
    EXPECT_EQ(h._cash - cash, c.pays ? c.cash : 0);
    // The target was never counted as one of the wave's zombies, so a paid death takes the count
    // from 0 to -1.
    EXPECT_EQ(h.Current_Zombies, c.pays ? -1 : 0);
    EXPECT_EQ(h.total_xp_gained_game, c.pays ? 20 : 0);
    EXPECT_EQ(h.GAME_ENDED, c.endsGame);

    if (c.disposal == Disposal::DeactivatedNow) {
      EXPECT_FALSE(ref.Get()->activeSelf());
      continue;
    }
    // Stops one frame early to pin the moment of disposal from both sides: still active here, gone
    // or inactive a frame later. The unpaid zombie's 30 frames become 90 with a delay of 1 s,
    // which is 60 frames more.
    g.Run(c.frames - 1);
    ASSERT_TRUE(ref.Get());
    EXPECT_TRUE(ref.Get()->activeSelf());
    g.Run(1);
    if (c.disposal == Disposal::Removed) {
      EXPECT_FALSE(ref.Get());
    } else {
      ASSERT_TRUE(ref.Get());
      EXPECT_FALSE(ref.Get()->activeSelf());
    }
  }
}

TEST(HealthRules, InvulnerableTakesNothingAndPaysNothing) {
  Game g;
  auto& h = StartHordeMap(g);
  game::Health& target = HealthOf(g, "Target");
  target.invulnerable = true;
  target.Damage(1000, nullptr, 0, 0);
  EXPECT_EQ(target.currentHealth, 40);
  // The map starts with 250 in cash, so nothing was paid.
  EXPECT_EQ(h._cash, 250);
}

TEST(HealthRules, PlayersDeathShowsTheDeathPanelFirst) {
  Game g;
  auto& h = StartHordeMap(g);
  h._money_earned = 30;
  game::Health& player = HealthOf(g, "Player");
  // Starts as false, so the test also fails if the listener is never called.
  bool panelBeforeListeners = false;
  player.onDeath.push_back([&](kit::Health&) { panelBeforeListeners = g.Shown("HUD/Death_Panel"); });
  // The listener runs inside this call, before another frame, so the panel must already be up by
  // then.
  player.Damage(1000, nullptr, 0, 0);
  EXPECT_TRUE(panelBeforeListeners);
  EXPECT_TRUE(h._player_died);
  EXPECT_EQ(g.Text("HUD/Death_Panel/XPGAINED"), "You gained: \n\n0 XP\n30 $");
}

TEST(HealthRules, BossKilledAsTheWavesLastZombieWinsOnce) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::PlayToBossWave(g, h));
  h.Bosses.resize(1);  // the clown: a boss that pays 500
  ASSERT_TRUE(g.RunUntil([&] { return rules_test::CopiesOf(g, "Clown") == 1; }, 60));
  g.Run(1);  // its health starts
  // The clown has to be the only zombie left, so that its death clears the wave and also ends the
  // game as a boss.
  ASSERT_EQ(h.Current_Zombies, 1);
  // Saved money and experience are noted before the kill, since playing up to the boss wave may
  // already have changed them.
  const int money = g.prefs().GetInt("Dinheiro");
  const float xp = h.total_xp_gained_game;
  game::Health* boss = nullptr;
  for (engine::Object* o : g.world().objects())
    if (o->name == "Clown") boss = o->Get<game::Health>();
  ASSERT_NE(boss, nullptr);

  // Its death empties the boss wave and ends the game as a boss: two starts in one moment.
  boss->Damage(1000, nullptr, 0, 0);
  // Leaves time for the victory to run to its end, where the game stands still, and for a second
  // one to add its prize if it had started.
  g.Run(260);
  EXPECT_EQ(g.world().timeScale(), 0.0f);
  EXPECT_TRUE(g.Shown("HUD/WinPanel"));
  // A second victory would add another 1000 and make this 2125.
  EXPECT_EQ(g.prefs().GetInt("Dinheiro") - money, 125 + 1000);  // the cleared wave and one prize
  // One victory gives 850 in all; a second prize would make it 1350.
  EXPECT_EQ(h.total_xp_gained_game - xp, 50 + 300 + 500);       // wave, kill, one prize
  EXPECT_EQ(g.Text("HUD/WinPanel/End_Rewards"), "Your prizes\n\nXP: 500\nMoney: 1000");
}

}  // namespace
