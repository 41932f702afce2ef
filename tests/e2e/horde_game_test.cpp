// A whole 4-wave game on map 1, played through the automation interface as a test player
// would: every zombie that appears is shot down, rest times are skipped, the boss falls, and
// the victory panel and the profile show what the game paid.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_session.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Session = testing_support::AppSession;

TEST(HordeGame, FourWavesOnMapOneEndOnTheVictoryPanelAndPayTheProfile) {
  testing_support::TempDir profile;
  Session s(profile.str());
  // The menu stores the chosen map before it loads it; the victory's unlocks follow that choice.
  s.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
  s.Do({{"op", "load"}, {"scene", 1}});
  s.Do({{"op", "run"}, {"seconds", 0.5}});
  EXPECT_EQ(s.Do({{"op", "element"}, {"name", "Wave_Number_text"}})["text"], "wave: 1/4");
  EXPECT_EQ(s.State()["_max_waves"], 4);

  int cleared = 0;
  for (int step = 0; step < 4000; ++step) {
    s.Do({{"op", "run"}, {"seconds", 1}});
    json st = s.State();
    if (st["GAME_ENDED"].get<bool>()) break;
    int wave = st["Wave_Number"].get<int>();
    if (!st["_in_wave"].get<bool>()) {
      cleared = std::max(cleared, wave - 1);
      json skip = s.Do({{"op", "element"}, {"name", "SKIP"}});
      if (skip["activeInHierarchy"].get<bool>()) s.Do({{"op", "click"}, {"name", "SKIP"}});
      continue;
    }
    if (wave == 4) {
      // The boss wave: wait for the boss, then bring it down before its escort arrives.
      if (s.Do({{"op", "element"}, {"name", "Zombies_Remaining_Text"}})["text"] != "Boss") continue;
    }
    s.KillAll();
  }
  EXPECT_EQ(cleared, 3);
  // Slow motion for two seconds of game time, then the game stops on the victory panel.
  s.Do({{"op", "run"}, {"seconds", 4}});
  EXPECT_EQ(s.Do({{"op", "time"}})["timeScale"], 0);
  json win = s.Do({{"op", "element"}, {"name", "WinPanel"}});
  EXPECT_TRUE(win["activeInHierarchy"].get<bool>());
  EXPECT_EQ(s.Do({{"op", "element"}, {"name", "End_Rewards"}})["text"], "Your prizes\n\nXP: 500\nMoney: 1000");

  json st = s.State();
  json keys = s.Do({{"op", "profile"}})["keys"];
  // 125 for each of the four cleared waves (the boss's fall clears the last one) and the prize,
  // paid once although the boss's death and the empty wave both start the victory.
  EXPECT_EQ(keys["Dinheiro"]["value"], 4 * 125 + 1000);
  EXPECT_EQ(keys["MAP1"]["value"], 1);
  EXPECT_FALSE(keys.contains("MAP2"));
  // Every gain was stored as it happened: the stored level and experience add up to the game's.
  float total = st["total_xp_gained_game"].get<float>();
  int level = keys["PlayerLevel"]["value"].get<int>();
  float xp = keys["PlayerXP"]["value"].get<float>();
  EXPECT_GT(total, 4 * 50 + 500);
  EXPECT_NEAR(level * 1500.0f + xp, total, 0.01f);
  EXPECT_EQ(keys["PointsToSpend"]["value"], level);
}

TEST(HordeGame, TheHudSpeaksTheDevicesLanguage) {
  struct Case {
    engine::Language language;
    std::vector<std::pair<const char*, const char*>> atStart, afterDeath, afterVictory;
  } cases[] = {
      {"en",
       {{"Wave_Number_text", "wave: 1/4"}, {"LEVEL_TEXT", "Level 0"}, {"Get_Ready_Label", "GET READY!"},
        {"MaxZ_Label", "Most zombies at once"}, {"CountDown_Label", "Next wave in"}, {"Cash", "$300"}},
       {{"Death_Title", "YOU DIED"}, {"XPGAINED", "You gained: \n\n0 XP\n0 $"}, {"Death_Again_Label", "Try again"},
        {"Death_Menu_Label", "Menu"}},
       {{"Win_Title", "VICTORY!"}, {"End_Rewards", "Your prizes\n\nXP: 500\nMoney: 1000"},
        {"Win_Again_Label", "Play again"}, {"Win_Menu_Label", "Menu"}}},
      {"pt",
       {{"Wave_Number_text", "onda: 1/4"}, {"LEVEL_TEXT", "Nível 0"}, {"Get_Ready_Label", "PREPARE-SE!"},
        {"MaxZ_Label", "Máx. de zombies juntos"}, {"CountDown_Label", "Próxima onda em"}, {"Cash", "$300"}},
       {{"Death_Title", "MORRESTE"}, {"XPGAINED", "Ganhou: \n\n0 XP\n0 $"}, {"Death_Again_Label", "Tentar de novo"},
        {"Death_Menu_Label", "Menu"}},
       {{"Win_Title", "VITÓRIA!"}, {"End_Rewards", "Seus prémios\n\nXP: 500\nMoney: 1000"},
        {"Win_Again_Label", "Jogar de novo"}, {"Win_Menu_Label", "Menu"}}},
  };
  for (const Case& c : cases) {
    testing_support::TempDir profile;
    Session s(profile.str());
    s.world().device().language = c.language;
    auto expect = [&](const std::vector<std::pair<const char*, const char*>>& texts) {
      for (auto& [name, text] : texts) EXPECT_EQ(s.Do({{"op", "element"}, {"name", name}})["text"], text) << name;
    };
    s.Do({{"op", "load"}, {"scene", 1}});
    s.Do({{"op", "run"}, {"seconds", 0.5}});
    expect(c.atStart);
    s.Do({{"op", "call"}, {"component", "HordeManagerScript"}, {"method", "DeathPanel"}});
    expect(c.afterDeath);
    s.Do({{"op", "call"}, {"component", "HordeManagerScript"}, {"method", "CallFinishGame"}});
    s.Do({{"op", "run"}, {"seconds", 4}});
    expect(c.afterVictory);
  }
}

}  // namespace
