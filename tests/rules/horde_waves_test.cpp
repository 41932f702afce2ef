// Whole games on the fixture map: wave sizes, wave money, the boss wave, spawning and escort.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "horde_harness.h"

namespace {

using game::HordeManagerScript;
using rules_test::Game;
using rules_test::StartHordeMap;

// Each size is the one before times 1 plus the duration's growth, rounded to the nearest whole and
// held at 150: 35 × 1.4 = 49, 49 × 1.4 = 68.6, so 69. Pay is the duration's base plus 35 % of it
// per wave number: 600 + 210 = 810 for wave 1, 600 + 840 = 1440 for wave 4.
TEST(HordeWaves, EachDurationGrowsAndPaysItsWaves) {
  struct Case {
    int duration;
    std::vector<int> sizes;  // nominal size of every wave before the boss wave
    std::vector<int> money;  // game cash paid at the end of each wave, the boss wave included
  } cases[] = {
      {0, {20, 27, 36}, {810, 1020, 1230, 1440}},
      {1, {35, 49, 69, 97, 136}, {675, 850, 1025, 1200, 1375, 1550}},
      {2, {40, 52, 68, 88, 114, 148, 150}, {540, 680, 820, 960, 1100, 1240, 1380, 1520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    Game g;
    // Must be stored before the map starts, since start-up reads the duration from the profile.
    g.prefs().SetInt("Duracao", c.duration);
    auto& h = StartHordeMap(g);
    std::vector<int> sizes, money;
    ASSERT_TRUE(rules_test::WaitForWave(g, h));
    for (;;) {
      // Taken before the kills, because the wave's last kill already moves Wave_Number on.
      const int wave = h.Wave_Number;
      EXPECT_EQ(g.Text("HUD/Wave_Number_text"), "wave: " + std::to_string(wave) + "/" + std::to_string(h._max_waves));
      if (wave < h._max_waves) sizes.push_back(h.Next_Wave_Zombies_number);
      ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
      // WaitForPlanning returns at once in the boss wave, so this gives the boss time to be
      // counted; with a count of 0, KillTheRest would do nothing and no pay would follow.
      g.RunSeconds(0.2f);
      const int cash = h._cash;
      const int profileMoney = g.prefs().GetInt("Dinheiro");
      const float xp = h.total_xp_gained_game;
      rules_test::KillTheRest(h);
      // KillTheRest pays 0 a kill, so the difference is the wave's own money.
      money.push_back(h._cash - cash);
      // Holds for the boss wave too: the victory prize is paid later, after the slow motion.
      EXPECT_EQ(g.prefs().GetInt("Dinheiro") - profileMoney, 125) << "wave " << wave;
      EXPECT_EQ(h.total_xp_gained_game - xp, 50) << "wave " << wave;
      EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: " + std::to_string(h._cash) + " $");
      if (wave == h._max_waves) break;
      EXPECT_FALSE(h._in_wave);
      EXPECT_TRUE(g.Shown("HUD/SKIP"));
      EXPECT_TRUE(g.Shown("HUD/SHOPWAYPOINT"));
      EXPECT_TRUE(g.Shown("Shop_Particles"));
      ASSERT_TRUE(rules_test::WaitForWave(g, h));
      EXPECT_FALSE(g.Shown("HUD/SKIP"));
      EXPECT_FALSE(g.Shown("Shop_Particles"));
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(money, c.money);
    EXPECT_EQ(h.Wave_Number, h._max_waves + 1);
    EXPECT_TRUE(h.GAME_ENDED);  // clearing the boss wave wins
  }
}

// Groups here hold three zombies, so a nominal 20 takes seven draws and overshoots to 21, leaving
// Max_Zombies at 20 - 21 = -1.
TEST(HordeSpawning, PlansWholeGroupsEveryTenthOfASecond) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::WaitForWave(g, h));
  const std::int64_t began = g.world().frame();
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown("HUD/Zombies_Remaining_Text"); }, 60));
  EXPECT_EQ(g.world().frame() - began, 42);  // seven draws, 0.1 s apart, then the last wait
  EXPECT_EQ(h.To_Spawn.size(), 7u);
  EXPECT_EQ(h.Current_Zombies, 21);
  EXPECT_EQ(h.Max_Zombies, -1);
  EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), "21");
}

TEST(HordeSpawning, PlacesGroupsWhileUnderTheCap) {
  Game g;
  g.prefs().SetInt("MaxZ", 10);
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::WaitForWave(g, h));
  ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
  // Kills reported through AddBlingBling leave the placed copies in the world, so this is a
  // running total, not the number alive.
  auto placed = [&] {
    int n = 0;
    for (const char* t : {"WalkersA", "WalkersB", "WalkersC", "WalkersD"}) n += rules_test::CopiesOf(g, t);
    return n;
  };
  g.RunSeconds(20);
  EXPECT_EQ(placed(), 4);  // 12 on the map: the cap is tested before each group
  EXPECT_EQ(h.Max_Zombies_Current_Wave, 12);
  EXPECT_EQ(h.j, 4);

  // Two kills bring 12 down to 10, which is not under the cap; the third makes it 9, so one more
  // group fits and the count returns to 12.
  h.AddBlingBling(0);
  h.AddBlingBling(0);
  g.RunSeconds(3);
  EXPECT_EQ(placed(), 4);  // 10 is still at the cap
  h.AddBlingBling(0);
  g.RunSeconds(1.05f);
  EXPECT_EQ(placed(), 5);
  EXPECT_EQ(h.Max_Zombies_Current_Wave, 12);
}

TEST(HordeSpawning, FirstTwoWavesDrawOnlyTheFirstThreeGroups) {
  Game g;
  g.prefs().SetInt("MaxZ", 100);  // every planned group gets placed
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::WaitForWave(g, h));
  for (int wave = 1; wave <= 2; ++wave) {
    ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
    EXPECT_EQ(h._zombie_index_level, 3);
    EXPECT_LT(*std::max_element(h.To_Spawn.begin(), h.To_Spawn.end()), 3) << "wave " << wave;
    g.RunSeconds(30);  // everything planned is placed
    EXPECT_EQ(rules_test::CopiesOf(g, "WalkersD"), 0);
    rules_test::KillTheRest(h);
    ASSERT_TRUE(rules_test::WaitForWave(g, h));
  }
  // From wave 3 the fourth group, index 3, may be drawn; the check on the maximum needs at least
  // one draw to have picked it.
  ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
  EXPECT_EQ(h._zombie_index_level, 4);
  EXPECT_EQ(*std::max_element(h.To_Spawn.begin(), h.To_Spawn.end()), 3);
}

// The boss is drawn at random, so several seeds are played and the two flags make sure that both
// counts, 10 and 1, were really tested.
TEST(HordeSpawning, BossWaveBringsOneBossAndCountsTheThirdAsTen) {
  bool sawHorde = false, sawOther = false;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Game g("en", seed);
    auto& h = StartHordeMap(g);
    ASSERT_TRUE(rules_test::PlayToBossWave(g, h));
    g.RunSeconds(0.1f);
    EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), "Boss");
    EXPECT_TRUE(g.Shown("HUD/Zombies_Remaining_Text"));
    int clowns = rules_test::CopiesOf(g, "Clown"), giants = rules_test::CopiesOf(g, "Giant"),
        hordes = rules_test::CopiesOf(g, "Horde");
    EXPECT_EQ(clowns + giants + hordes, 1);
    EXPECT_EQ(h.Current_Zombies, hordes ? 10 : 1);
    (hordes ? sawHorde : sawOther) = true;
    // For a lone boss this empties the wave, for the horde it leaves 9; the label stays in both
    // cases.
    h.AddBlingBling(0);
    EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), "Boss");  // kills in the boss wave keep it
  }
  EXPECT_TRUE(sawHorde);
  EXPECT_TRUE(sawOther);
}

TEST(HordeSpawning, EscortJoinsEveryFifteenSecondsWhileFewAreAlive) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::PlayToBossWave(g, h));
  // Done after the boss wave begins but before its boss is placed, so the draw has one choice
  // left.
  h.Bosses.resize(1);  // always the clown: an alive count of 1
  auto groups = [&] {
    int n = 0;
    for (const char* t : {"WalkersA", "WalkersB", "WalkersC", "WalkersD"}) n += rules_test::CopiesOf(g, t);
    return n;
  };
  ASSERT_TRUE(g.RunUntil([&] { return rules_test::CopiesOf(g, "Clown") == 1; }, 60));
  // Groups from earlier waves may still stand in the world, so the checks compare against this
  // count.
  const int before = groups();
  g.RunSeconds(14.9f);
  EXPECT_EQ(groups(), before);
  g.RunSeconds(0.1f);
  EXPECT_EQ(groups(), before + 1);  // 1 alive is below 4
  EXPECT_EQ(h.Current_Zombies, 4);
  g.RunSeconds(15);
  EXPECT_EQ(groups(), before + 1);  // 4 is not below 4
  // 4 drops to 3, so the next 15-second check adds a group of three, making 6.
  h.AddBlingBling(0);
  g.RunSeconds(15);
  EXPECT_EQ(groups(), before + 2);
  EXPECT_EQ(h.Current_Zombies, 6);
}

}  // namespace
