// Kills, horde mode and the end of a game: the death panel, the victory sequence and its prize,
// and the rewards a video pays again.
#include <gtest/gtest.h>

#include <string>

#include "horde_harness.h"
#include "platform/engine/ui.h"

namespace {

using engine::Language;
using game::HordeManagerScript;
using rules_test::Game;
using rules_test::StartHordeMap;

// Two seconds at 0.6 take 2 / 0.6 = 3.33 real seconds, which is 200 frames at 60 a second.
constexpr int kVictoryFrames = 200;  // 2 s of game time at a time scale of 0.6

// A kill moves several numbers at once: the cash in hand, the money earned in this game, and two
// zombie counts. The shop's cash line has its own update calls, which the test makes before
// reading it.
TEST(HordeKills, AKillPaysCashAndCountsAgainstTheWave) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::WaitForWave(g, h));
  ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
  g.RunSeconds(0.1f);
  // Two different counts: the zombies still to be killed in this wave, and those standing on the
  // map, which the spawner holds against the cap. A kill lowers both by one.
  const int alive = h.Current_Zombies, onMap = h.Max_Zombies_Current_Wave;

  h.AddBlingBling(10);
  EXPECT_EQ(g.Text("HUD/Cash"), "$260");
  EXPECT_EQ(h._money_earned, 10);
  EXPECT_EQ(h.Current_Zombies, alive - 1);
  EXPECT_EQ(h.Max_Zombies_Current_Wave, onMap - 1);
  EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), std::to_string(alive - 1));
  h.UpdatePlayerCashShop();
  EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: 260 $");

  h.UpdatePlayerMoney(40);  // the shop sets the cash left after a purchase
  h.UpdateShopCash();
  // The amount replaces the cash and is not added to it: 260 becomes 40, not 300.
  EXPECT_EQ(g.Text("HUD/Cash"), "$40");
  EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: 40 $");
}

TEST(HordeKills, TutorialsLastKillEndsNoWave) {
  Game g;
  g.LoadFixture("horde_map.json");
  auto& h = g.Only<HordeManagerScript>();
  h._testing = true;
  g.Run(rules_test::kStartUpFrames);
  // No wave is planned in the tutorial, so the count is set by hand to make the next kill the last
  // one. Outside the tutorial, reaching 0 would raise the wave number and show SKIP.
  h.Current_Zombies = 1;
  h.AddBlingBling(10);
  EXPECT_EQ(h.Current_Zombies, 0);
  EXPECT_EQ(h.Wave_Number, 1);
  EXPECT_FALSE(g.Shown("HUD/SKIP"));
}

TEST(HordeKills, HordeModeEndsOnItsSeventiethKillOnly) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::PlayToBossWave(g, h));
  // The list has to be cut before the next frames run, because the boss is drawn from it shortly
  // after the wave begins.
  h.Bosses.resize(1);  // the clown: an alive count of 1
  g.RunSeconds(0.1f);
  h.horde = true;  // as the horde boss switches it on

  h.AddBlingBling(10);  // the alive count reaches 0: nothing ends in horde mode
  EXPECT_EQ(h.Current_Zombies, 0);
  EXPECT_EQ(h.Wave_Number, h._max_waves);
  EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), "69");
  // Kills 2 to 69 are 68 more, which leaves 70 - 69 = 1 on the display. The next kill ends the
  // game and switches horde mode off.
  for (int kill = 2; kill < 70; ++kill) h.AddBlingBling(10);
  EXPECT_FALSE(h.GAME_ENDED);
  EXPECT_EQ(g.Text("HUD/Zombies_Remaining_Text"), "1");
  h.AddBlingBling(10);
  EXPECT_TRUE(h.GAME_ENDED);
  EXPECT_FALSE(h.horde);
  // The win came from the horde count alone, so the wave number is not moved past the last wave,
  // as clearing a wave would do.
  EXPECT_EQ(h.Wave_Number, h._max_waves);
}

TEST(HordeEnd, DeathPanelReportsAndPaysTheGains) {
  struct Case {
    Language language;
    float xp;
    int money;
    const char* text;
  } cases[] = {
      {"en", 340, 1200, "You gained: \n\n340 XP\n1200 $"},
      {"pt", 340, 1200, "Ganhou: \n\n340 XP\n1200 $"},
      {"en", 12.5f, 0, "You gained: \n\n12.5 XP\n0 $"},
      {"en", 0.1f, 7, "You gained: \n\n0.1 XP\n7 $"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Game g(c.language);
    g.prefs().SetInt("Dinheiro", 50);
    auto& h = StartHordeMap(g);
    h.total_xp_gained_game = c.xp;
    h._money_earned = c.money;
    h.DeathPanel();
    EXPECT_TRUE(g.Shown("HUD/Death_Panel"));
    EXPECT_TRUE(h._player_died);
    EXPECT_EQ(g.Text("HUD/Death_Panel/XPGAINED"), c.text);
    EXPECT_EQ(g.prefs().GetInt("Dinheiro"), 50 + c.money);
    EXPECT_EQ(g.prefs().GetInt("ZTimes"), 4);
  }
}

TEST(HordeEnd, VictoryPaysThePrizeAndOpensMaps) {
  struct Case {
    int duration;
    int map;
    Language language;
    const char* text;  // nullptr: no prize for this wave count
    float xp;
    int money;
    bool map1, map2, map3, map11;
  } cases[] = {
      {1, 9, "pt", "Seus prémios\n\nXP: 1000\nMoney: 2000", 1000, 2000, false, false, true, false},
      {2, 2, "en", "Your prizes\n\nXP: 2000\nMoney: 5000", 2000, 5000, false, true, false, true},
      {0, 1, "en", "Your prizes\n\nXP: 500\nMoney: 1000", 500, 1000, true, false, false, false},
      {2, 1, "pt", "Seus prémios\n\nXP: 2000\nMoney: 5000", 2000, 5000, true, false, false, true},
      {3, 6, "en", nullptr, 0, 0, false, false, false, false},  // the scene's 5 waves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " map " << c.map);
    Game g(c.language);
    g.prefs().SetInt("Duracao", c.duration);
    g.prefs().SetInt("FavouriteMap", c.map);
    g.LoadFixture("horde_map.json");
    g.Only<HordeManagerScript>()._max_waves = 5;
    g.Run(rules_test::kStartUpFrames);
    auto& h = g.Only<HordeManagerScript>();
    const int money = g.prefs().GetInt("Dinheiro");

    h.CallFinishGame();
    EXPECT_TRUE(h.GAME_ENDED);
    EXPECT_EQ(g.world().timeScale(), 0.6f);
    g.Run(kVictoryFrames - 1);
    EXPECT_FALSE(g.Shown("HUD/WinPanel"));
    g.Run(1);
    EXPECT_EQ(g.world().timeScale(), 0.0f);
    EXPECT_TRUE(g.Shown("HUD/WinPanel"));
    EXPECT_EQ(g.Text("HUD/WinPanel/End_Rewards"), c.text ? c.text : "");
    EXPECT_EQ(h.total_xp_gained_game, c.xp);
    EXPECT_EQ(g.prefs().GetInt("Dinheiro") - money, c.money);
    EXPECT_EQ(g.prefs().HasKey("MAP1"), c.map1);
    EXPECT_EQ(g.prefs().HasKey("MAP2"), c.map2);
    EXPECT_EQ(g.prefs().HasKey("MAP3"), c.map3);
    EXPECT_EQ(g.prefs().HasKey("MAP11"), c.map11);
  }
}

// "Play again" loads the map while the victory's pause (time scale 0) holds: the new game must
// still run its start-up and count down.
TEST(HordeEnd, PlayingAgainAfterAVictoryStartsANewGameThatCountsDown) {
  Game g;
  g.world().LoadScene(1);
  g.Run(rules_test::kStartUpFrames);
  g.Only<HordeManagerScript>().CallFinishGame();
  g.Run(kVictoryFrames);
  ASSERT_TRUE(g.Shown("HUD/WinPanel"));
  ASSERT_EQ(g.world().timeScale(), 0.0f);
  g.Object("HUD/WinPanel/Win_Again").Get<engine::Button>()->Press();
  ASSERT_TRUE(g.world().isLoading());
  g.Run(1);  // a background load completes at the end of the next frame
  ASSERT_FALSE(g.world().isLoading());
  EXPECT_EQ(g.world().timeScale(), 1.0f);
  // The manager must be looked up again, because the load replaced the scene and the objects that
  // belonged to it.
  auto& again = g.Only<HordeManagerScript>();
  EXPECT_FALSE(again.GAME_ENDED);
  // The screen cover goes away at the end of start-up, which waits in game time. Had the time
  // scale stayed at 0, this wait would run out.
  ASSERT_TRUE(g.RunUntil([&] { return !g.Shown("HUD/HIDESCREEN"); }, 5 * engine::kFramesPerSecond));
  const int start = again.Count_Down;
  // Two and a half seconds hold two whole steps of the count-down, with half a second to spare on
  // either side.
  g.RunSeconds(2.5f);
  EXPECT_EQ(again.Count_Down, start - 2);
}

TEST(HordeEnd, VideoPaysTheEndRewardAgain) {
  enum class When { MidGame, AfterDeath, AfterVictory, AfterBoth };
  struct Case {
    When when;
    int moneyAgain;
    float xpAgain;
    bool doubledDeathMark, doublePrizeMark;
  } cases[] = {
      {When::MidGame, 0, 0, false, false},
      {When::AfterDeath, 1200, 340, true, false},
      {When::AfterVictory, 1000, 500, false, true},
      // The death came first, so no victory follows it: the video doubles the death's gains.
      {When::AfterBoth, 1200, 340, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.when));
    Game g;
    auto& h = StartHordeMap(g);
    h.total_xp_gained_game = 340;
    h._money_earned = 1200;
    if (c.when == When::AfterDeath || c.when == When::AfterBoth) h.DeathPanel();
    if (c.when == When::AfterVictory || c.when == When::AfterBoth) {
      h.CallFinishGame();
      g.Run(kVictoryFrames);
    }
    const std::string deathText = g.Text("HUD/Death_Panel/XPGAINED");
    const int money = g.prefs().GetInt("Dinheiro");
    const float xp = h.total_xp_gained_game;

    h.PrizeMoneyShop(2000);
    EXPECT_EQ(h._cash, 2250);
    EXPECT_EQ(g.Text("HUD/Cash"), "$2250");
    EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: 2250 $");
    EXPECT_EQ(g.prefs().GetInt("Dinheiro") - money, c.moneyAgain);
    EXPECT_EQ(h.total_xp_gained_game - xp, c.xpAgain);
    EXPECT_EQ(g.Shown("HUD/RewardsDoubledDeath"), c.doubledDeathMark);
    EXPECT_EQ(g.Shown("HUD/DOUBLE_PRIZE"), c.doublePrizeMark);
    EXPECT_EQ(g.Text("HUD/Death_Panel/XPGAINED"), deathText);  // not refreshed
  }
}

// The first ending holds: a wave emptied after the player's death wins nothing, and a death in the
// victory's slow motion loses nothing.
TEST(HordeEnd, TheFirstEndingOfAGameHolds) {
  for (const bool deathFirst : {true, false}) {
    SCOPED_TRACE(deathFirst ? "death, then the last zombie dies" : "victory, then the player dies");
    Game g;
    auto& h = StartHordeMap(g);
    h._money_earned = 400;
    const int money = g.prefs().GetInt("Dinheiro");
    if (deathFirst) h.DeathPanel();
    h.CallFinishGame();
    if (!deathFirst) h.DeathPanel();
    g.Run(kVictoryFrames + 60);
    EXPECT_EQ(g.Shown("HUD/Death_Panel"), deathFirst);
    EXPECT_EQ(g.Shown("HUD/WinPanel"), !deathFirst);
    EXPECT_EQ(h.GAME_ENDED, !deathFirst);
    EXPECT_EQ(h._player_died, deathFirst);
    // Only that ending pays: the death its earnings, the victory its prize.
    EXPECT_EQ(g.prefs().GetInt("Dinheiro") - money, deathFirst ? 400 : 1000);
  }
}

TEST(HordeEnd, HordeBeatenOnTheWavesLastKillWinsOnce) {
  Game g;
  auto& h = StartHordeMap(g);
  ASSERT_TRUE(rules_test::PlayToBossWave(g, h));
  h.Bosses.resize(1);
  g.RunSeconds(0.1f);
  h.horde = true;
  h.Current_Zombies = 70;  // the 70th kill also empties the wave: two roads to victory at once
  const int money = g.prefs().GetInt("Dinheiro");
  for (int kill = 0; kill < 70; ++kill) h.AddBlingBling(10);
  EXPECT_EQ(h.Wave_Number, h._max_waves + 1);
  // The extra second lies beyond the moment the panel is due, so the money is read after both
  // roads to victory have had their time.
  g.Run(kVictoryFrames + 60);
  EXPECT_EQ(g.prefs().GetInt("Dinheiro") - money, 125 + 1000);  // the cleared wave, one prize
  EXPECT_EQ(g.Text("HUD/WinPanel/End_Rewards"), "Your prizes\n\nXP: 500\nMoney: 1000");
}

}  // namespace
