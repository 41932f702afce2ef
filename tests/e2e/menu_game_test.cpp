// From a fresh profile through the menu, as a player would with the automation interface: the
// menu opens on the tutorial; a character bought with 5000 and chosen plays map 1 with its
// innate skills; the victory's menu button comes back to the menu, where the next map is open.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app_session.h"
#include "rules/profile/characters.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Session = testing_support::AppSession;

// Looks a control up by object name and returns its shown text. The conversion from json throws if
// the answer holds no string, so a misspelt name can't pass as empty text.
std::string Text(Session& s, const std::string& name) { return s.Do({{"op", "element"}, {"name", name}})["text"]; }
void Click(Session& s, const std::string& name) { s.Do({{"op", "click"}, {"name", name}}); }
// The fields of PlayerPrefsManagerScript as the running game holds them, fetched anew on each
// call; a copy taken before a click goes stale.
json Profile(Session& s) { return s.Do({{"op", "state"}, {"component", "PlayerPrefsManagerScript"}})["fields"]; }
int Scene(Session& s) { return s.Do({{"op", "time"}})["scene"].get<int>(); }

// Plays the horde map to its end: every zombie shot down, the rest times skipped.
void Win(Session& s) {
  // One simulated second a turn, 4000 turns at the most. A map that never ends therefore leaves
  // the loop too, and the caller's check of WinPanel reports it.
  for (int step = 0; step < 4000; ++step) {
    s.Do({{"op", "run"}, {"seconds", 1}});
    json st = s.State();
    if (st["GAME_ENDED"].get<bool>()) break;
    if (!st["_in_wave"].get<bool>()) {
      if (s.Do({{"op", "element"}, {"name", "SKIP"}})["activeInHierarchy"].get<bool>()) Click(s, "SKIP");
      continue;
    }
    // In the last wave nothing is shot until the counter reads "Boss"; before that the loop only
    // lets time pass.
    if (st["Wave_Number"] == st["_max_waves"] && Text(s, "Zombies_Remaining_Text") != "Boss") continue;
    s.KillAll();
  }
  // GAME_ENDED comes before the panel is checked, so four more seconds pass before the caller
  // looks for it.
  s.Do({{"op", "run"}, {"seconds", 4}});
}

TEST(MenuGame, ACharacterBoughtAndChosenInTheMenuPlaysMapOneAndTheVictoryOpensMapTwo) {
  testing_support::TempDir profile;
  Session s(profile.str());
  // Stored before scene 0 loads. The price is the whole 5000, which is why the bank is expected to
  // read 0 after the purchase.
  s.Do({{"op", "set_profile"}, {"key", "Dinheiro"}, {"int", 5000}});
  s.Do({{"op", "load"}, {"scene", 0}});
  s.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_EQ(Text(s, "Map_Name"), "Tutorial");

  // Buy a character and choose it.
  Click(s, "Characters_Button");
  Click(s, "Unlock_Open");
  Click(s, "UnlockCharButton");
  s.Do({{"op", "run"}, {"seconds", 3.1}});
  // The game decides which character is unlocked, so its index is read back and everything below
  // follows it.
  const int bought = Profile(s)["last_unlocked"].get<int>();
  ASSERT_GE(bought, 2);
  EXPECT_EQ(Text(s, "Bank_Text"), "Bank: 0 $");
  Click(s, "UnlockBack");
  // One click for each index: with character 3 bought, three clicks bring the chooser from the
  // first entry to it.
  for (int i = 0; i < bought; ++i) Click(s, "Arrow_Next");
  EXPECT_EQ(Text(s, "LOCKED"), "Select");
  Click(s, "LOCK_BUTTON");
  Click(s, "Chooser_Back");

  // Map 1, and play.
  Click(s, "Play_Button");
  Click(s, "Map_1");
  EXPECT_EQ(Text(s, "Map_Name"), "Ruined City");
  Click(s, "START_BUTTON");
  // Checked before any frame is run; the scene change itself is only looked for three frames
  // later.
  EXPECT_TRUE(s.Do({{"op", "element"}, {"name", "HideScreen"}})["activeInHierarchy"].get<bool>())
      << "the cover is up in the press's frame";
  s.Do({{"op", "run"}, {"frames", 3}});
  ASSERT_EQ(Scene(s), 1);

  json players = s.Do({{"op", "find"}, {"tag", "Player"}})["objects"];
  ASSERT_EQ(players.size(), 1u);
  json character = s.Do({{"op", "state"}, {"component", "Character"}, {"id", players[0]["id"]}})["fields"];
  EXPECT_EQ(character["look"], "player_" + std::to_string(bought)) << "the chosen character's template plays";
  // The profile's default levels must equal this table's row for the bought index, skill by skill.
  const game::InnateLevels innate = game::CharacterInnateLevels()[static_cast<std::size_t>(bought)];
  json p = Profile(s);
  EXPECT_EQ(p["_player_prefab_index"], bought);
  EXPECT_EQ(p["military_default"], innate.military);
  EXPECT_EQ(p["fighter_default"], innate.fighter);
  EXPECT_EQ(p["medic_default"], innate.medic);
  EXPECT_EQ(p["ninja_default"], innate.ninja);
  EXPECT_EQ(p["extra_default"], innate.extraPocket);
  EXPECT_EQ(p["dealer_default"], innate.dealer);
  EXPECT_EQ(p["marksman_default"], innate.marksman);

  Win(s);
  ASSERT_TRUE(s.Do({{"op", "element"}, {"name", "WinPanel"}})["activeInHierarchy"].get<bool>());
  Click(s, "Win_Menu");
  s.Do({{"op", "run"}, {"frames", 3}});
  ASSERT_EQ(Scene(s), 0);
  EXPECT_EQ(s.Do({{"op", "time"}})["timeScale"], 1);
  EXPECT_EQ(Text(s, "Map_Name"), "Ruined City") << "the menu reopens on the map just played";
  Click(s, "Play_Button");
  Click(s, "Map_2");
  EXPECT_EQ(Text(s, "Map_Name"), "Factory");
  EXPECT_TRUE(s.Do({{"op", "element"}, {"name", "START_BUTTON"}})["interactable"].get<bool>());
  // The list's lock icons are read after one more frame, unlike the start button, which must
  // answer at once.
  s.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(s.Do({{"op", "element"}, {"path", "Canvas/Mask/Map_2/Lock"}})["active"].get<bool>())
      << "the map list shows map 2 open";
  EXPECT_TRUE(s.Do({{"op", "element"}, {"path", "Canvas/Mask/Map_3/Lock"}})["active"].get<bool>());
}

}  // namespace

namespace {

// A hand-edited profile with every value out of what the game reaches: the menu's play button
// loads the tutorial (not the kit's test scene of the same number's neighbourhood) and its cover
// goes with the menu; on every horde map the shop's prices stay prices.
TEST(MenuGame, ADamagedProfileStillPlaysAndNoPriceTurnsNegative) {
  testing_support::TempDir profile;
  Session s(profile.str());
  const std::pair<const char*, int> damaged[] = {{"FavouriteMap", 90},     {"PrefabIndex", 0},  {"PlayerIndex", 1000},
                                                 {"dealerSkill", 30},      {"dealerSkillDef", 2147483647},
                                                 {"Char7QV", 2},           {"MAP8", -5}};
  for (auto [key, value] : damaged) s.Do({{"op", "set_profile"}, {"key", key}, {"int", value}});
  s.Do({{"op", "load"}, {"scene", 0}});
  s.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_EQ(Text(s, "Map_Name"), "Tutorial");
  Click(s, "Play_Button");
  Click(s, "START_BUTTON");
  s.Do({{"op", "run"}, {"frames", 3}});
  EXPECT_EQ(Scene(s), 5);

  for (int map = 1; map <= 14; ++map) {
    SCOPED_TRACE(map);
    s.Do({{"op", "load"}, {"scene", map}});
    s.Do({{"op", "run"}, {"seconds", 0.2}});
    for (int item = 0; item <= 50; ++item) {
      s.Do({{"op", "call"}, {"component", "HordeManagerScript"}, {"method", "ChangeItemNumberAndUI"}, {"args", {item}}});
      const json st = s.State();
      EXPECT_GE(st["Item_Price"].get<int>(), 0) << "item " << item;
      EXPECT_LE(st["Item_Price"].get<int>(), 100000) << "item " << item;
    }
  }
}

}  // namespace
