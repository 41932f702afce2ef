// The profile manager: what loading reads and repairs, the level rule, skill points and the
// small settings, all against a real settings store.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "rules/profile/player_prefs_manager_script.h"
#include "rules_harness.h"

namespace {

using game::PlayerPrefsManagerScript;
using nlohmann::json;
using rules_test::Game;

// A scene holding `managers` profile managers with the given scene values.
std::string ProfileScene(const json& fields, int managers = 1) {
  // The scene starts with a bare Main_Menu object, which a manager's scene values can name without
  // a menu script being there.
  json objects = json::array({{{"name", "Main_Menu"}}});
  // The managers share the same scene values and differ only in name: Profile0, Profile1 and so
  // on.
  for (int k = 0; k < managers; ++k)
    objects.push_back(
        {{"name", "Profile" + std::to_string(k)}, {"components", {{"PlayerPrefsManagerScript", fields}}}});
  return json{{"name", "profile"}, {"objects", objects}}.dump();
}

// What the store holds, as key -> (is a float, value).
std::map<std::string, std::pair<bool, double>> Stored(Game& g) {
  // The float flag is kept beside the value because a float 0 and an int 0 would otherwise compare
  // equal. A double holds either kind exactly.
  std::map<std::string, std::pair<bool, double>> out;
  for (const auto& e : g.prefs().Entries())
    out[e.key] = {e.isFloat, e.isFloat ? static_cast<double>(e.floatValue) : e.intValue};
  return out;
}

TEST(ProfileLoad, FirstLaunchInTheMenuWritesEveryFirstRunValue) {
  Game g;
  // Scene values that the first run must keep: cap, rated flag, chosen character.
  g.LoadText(
      ProfileScene({{"inMenu", true}, {"check_char", true}, {"MaxZ", 9}, {"_rated", 1}, {"_player_prefab_index", 3}}));

  // These are the store's values, not the fields': the scene sets MaxZ to 9 and _rated to 1, yet 6
  // and 0 are written.
  std::map<std::string, std::pair<bool, double>> expected = {
      {"ZMainSound", {false, 1}},  {"TutorialZ", {false, 0}},    {"MaxZ", {false, 6}},         {"ZRated", {false, 0}},
      {"ZTimes", {false, 5}},      {"PrefabIndex", {false, 0}},  {"FavouriteMap", {false, 5}}, {"PlayerXP", {true, 0}},
      {"PlayerLevel", {false, 0}}, {"Duracao", {false, 0}},      {"Dinheiro", {false, 0}},     {"MusicON", {false, 1}},
      {"BloomON", {false, 1}},     {"PointsToSpend", {false, 0}}};
  // MAP4 to MAP6 and a MeleeExpertSkillDef are absent from the list. The maps are compared whole,
  // so writing one of those keys would fail the test just as leaving out a listed one would.
  for (const char* k : {"dealerSkill",
                        "MedicSkill",
                        "MarksmanSkill",
                        "MilitaryAncestrySkill",
                        "NinjaAncestrySkill",
                        "FighterSkill",
                        "ExtraPocketSkill",
                        "MeleeExpertSkill",
                        "MAP1",
                        "MAP2",
                        "MAP3",
                        "MAP7",
                        "MAP8",
                        "MAP9",
                        "MAP10",
                        "MAP11",
                        "MAP12",
                        "MAP13",
                        "MAP14",
                        "dealerSkillDef",
                        "MedicSkillDef",
                        "MarksmanSkillDef",
                        "MilitaryAncestrySkillDef",
                        "NinjaAncestrySkillDef",
                        "FighterSkillDef",
                        "ExtraPocketSkillDef"})
    expected[k] = {false, 0};
  // Characters 0 and 1 start owned, and 2 to 24 are written as not owned.
  for (int n = 0; n < 25; ++n) expected["Char" + std::to_string(n) + "QV"] = {false, n < 2 ? 1.0 : 0.0};
  EXPECT_EQ(Stored(g), expected);  // "PlayerIndex" among them would fail this

  auto& p = g.Only<PlayerPrefsManagerScript>();
  EXPECT_EQ(p._XP_To_Next_Level, 1500);
  // The field keeps the scene's 9 although 6 has just been stored; a first run writes this key
  // without reading it back.
  EXPECT_EQ(p.MaxZ, 9);
  EXPECT_EQ(p._rated, 1);
  EXPECT_EQ(p._player_prefab_index, 3);
  EXPECT_EQ(p._favourite_map, 5);
  EXPECT_EQ(p._rated_times, 5);
  EXPECT_EQ(p._characters,
            (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PlayerPrefsManagerScript::Instance(g.world()), &p);
}

TEST(ProfileLoad, HordeMapLoadTouchesNoMapOrOwnershipKey) {
  Game g;
  // The seeded values differ from the fields' expected 0, so a read of a map or ownership key
  // would show. MaxZ is seeded to prove that the other keys are still loaded.
  g.prefs().SetInt("MAP1", 1);
  g.prefs().SetInt("Char5QV", 1);
  g.prefs().SetInt("MaxZ", 12);
  g.LoadText(ProfileScene({{"inMenu", false}, {"check_char", true}}));

  auto& p = g.Only<PlayerPrefsManagerScript>();
  EXPECT_EQ(p.MAP1, 0);
  EXPECT_EQ(p._characters, std::vector<int>(25, 0));
  EXPECT_EQ(p.MaxZ, 12);
  for (const auto& [key, value] : Stored(g)) {
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // key begins with the prefix.
    bool mapOrOwner = key.rfind("MAP", 0) == 0 || key.rfind("Char", 0) == 0;
    if (mapOrOwner) {
      // The two keys seeded above are the only ones of these families that may exist; another one
      // must have been written by the load.
      EXPECT_TRUE(key == "MAP1" || key == "Char5QV") << key << " was written";
    }
  }
}

TEST(ProfileLoad, StartingCharactersAreOwnedWhateverTheStoreSays) {
  Game g;
  // Character 0 is stored as not owned and character 1 has no key at all, which gives the two
  // cases told apart at the end.
  g.prefs().SetInt("Char0QV", 0);
  g.prefs().SetInt("Char7QV", 1);
  g.LoadText(ProfileScene({{"inMenu", true}, {"check_char", true}}));

  auto& p = g.Only<PlayerPrefsManagerScript>();
  EXPECT_EQ(p._characters[0], 1);
  EXPECT_EQ(p._characters[1], 1);
  EXPECT_EQ(p._characters[7], 1);
  EXPECT_EQ(g.prefs().GetInt("Char0QV"), 0);  // the store is not corrected
  // A missing key is filled in with its first-run value, while the 0 that was already there for
  // character 0 stays.
  EXPECT_EQ(g.prefs().GetInt("Char1QV"), 1);
}

TEST(ProfileLoad, ChosenCharacterIsReadOnlyOnceMarked) {
  Game g;
  // PlayerIndex is stored but its marker, PrefabIndex, is not. The first load therefore keeps the
  // scene's 3 and writes the marker, and the second load then reads the 7.
  g.prefs().SetInt("PlayerIndex", 7);
  g.LoadText(ProfileScene({{"_player_prefab_index", 3}}));
  EXPECT_EQ(g.Only<PlayerPrefsManagerScript>()._player_prefab_index, 3);
  EXPECT_TRUE(g.prefs().HasKey("PrefabIndex"));

  g.LoadText(ProfileScene({{"_player_prefab_index", 3}}));  // the next scene
  EXPECT_EQ(g.Only<PlayerPrefsManagerScript>()._player_prefab_index, 7);
}

TEST(ProfileLoad, SecondManagerLoadsThenRemovesItself) {
  Game g;
  g.prefs().SetInt("Dinheiro", 777);
  g.LoadText(ProfileScene(json::object(), 2));

  auto both = g.world().FindComponents<PlayerPrefsManagerScript>();
  // Both are still there because loading happens on creation and no frame has run yet; the first
  // one created holds the instance.
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0]->Dinheiro, 777);
  EXPECT_EQ(both[1]->Dinheiro, 777);
  EXPECT_EQ(PlayerPrefsManagerScript::Instance(g.world()), both[0]);

  // The removal takes effect within this frame, so the managers are looked up again instead of
  // using the old list.
  g.Run(1);
  auto left = g.world().FindComponents<PlayerPrefsManagerScript>();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(PlayerPrefsManagerScript::Instance(g.world()), left[0]);
}

TEST(ProfileLoad, InstanceReadsEmptyOnceItsSceneIsGone) {
  Game g;
  g.LoadText(ProfileScene(json::object()));
  ASSERT_TRUE(PlayerPrefsManagerScript::Instance(g.world()));
  // The world and its store live on while the scene is replaced, so the instance must follow the
  // scene and not linger in the world.
  g.LoadText(R"({"name": "empty", "objects": []})");
  EXPECT_FALSE(PlayerPrefsManagerScript::Instance(g.world()));
}

TEST(ProfileLoad, ThresholdFollowsTheLoadedLevel) {
  // Each band is tried at its edges: 0 to 5 needs 1500, 6 to 10 needs 4000, 11 to 15 needs 6000,
  // and 16 up needs 8000. Level -1 is in no band, so the scene's 1234 stays.
  struct Case {
    int level;
    float threshold;
  } cases[] = {{-1, 1234}, {0, 1500}, {5, 1500}, {6, 4000}, {10, 4000}, {11, 6000}, {15, 6000}, {16, 8000}, {40, 8000}};
  for (const Case& c : cases) {
    // A new game for each case brings an empty store, so no level or point carries over.
    Game g;
    g.prefs().SetInt("PlayerLevel", c.level);
    g.LoadText(ProfileScene({{"_XP_To_Next_Level", 1234}}));
    EXPECT_EQ(g.Only<PlayerPrefsManagerScript>()._XP_To_Next_Level, c.threshold) << "level " << c.level;
  }
}

TEST(ProfileProgression, SpendingPointsBuysOneLevelWithinTheLimits) {
  // Where nothing may be bought, the named key is a witness that must keep its level. The last
  // case spends the only point to go from 4 to the limit of 5.
  struct Case {
    int points;
    int skill;
    const char* key;  // the skill's stored level
    int before;
    int pointsAfter;
    int levelAfter;
  } cases[] = {
      {0, 1, "MedicSkill", 2, 0, 2},             // no points: nothing at all
      {2, 3, "MilitaryAncestrySkill", 5, 2, 5},  // already at 5
      {2, 8, "MarksmanSkill", 0, 1, 1},          // 8 is marksman again
      {2, 9, "MarksmanSkill", 0, 2, 0},          // no such skill
      {1, 0, "dealerSkill", 4, 0, 5},
  };
  for (const Case& c : cases) {
    Game g;
    g.prefs().SetInt("PointsToSpend", c.points);
    g.prefs().SetInt(c.key, c.before);
    // The menu object carries no menu manager here: the calls to it must do nothing.
    g.LoadText(ProfileScene({{"inMenu", true}, {"Main_Menu", "Main_Menu"}}));
    auto& p = g.Only<PlayerPrefsManagerScript>();
    p.SpendLevelPoints(c.skill);
    EXPECT_EQ(p.Points_To_Spend, c.pointsAfter) << "skill " << c.skill;
    // The field and the store are checked separately, since a purchase has to reach both.
    EXPECT_EQ(g.prefs().GetInt("PointsToSpend"), c.pointsAfter) << "skill " << c.skill;
    EXPECT_EQ(g.prefs().GetInt(c.key), c.levelAfter) << "skill " << c.skill;
  }
}

TEST(ProfileProgression, SettingsChangeTheFieldAndTheStoreAtOnce) {
  Game g;
  // The seeds are edge values: no rate times left, so the decrement goes below zero, and a bloom
  // state that is neither on nor off.
  g.prefs().SetInt("ZTimes", 0);
  g.prefs().SetInt("BloomON", 2);
  g.prefs().SetInt("Dinheiro", 100);
  g.LoadText(ProfileScene(json::object()));
  auto& p = g.Only<PlayerPrefsManagerScript>();

  p.DecrementRateTime();
  EXPECT_EQ(g.prefs().GetInt("ZTimes"), -1);

  p.changeBloomState();  // neither 0 nor 1: left alone
  EXPECT_EQ(p.BloomON, 2);
  EXPECT_EQ(g.prefs().GetInt("BloomON"), 2);
  // Only the store changes here and the field still holds 2. A switch working from the field would
  // do nothing; one working from the store turns 0 into 1.
  g.prefs().SetInt("BloomON", 0);
  p.changeBloomState();  // read from the store, not the field
  EXPECT_EQ(p.BloomON, 1);
  EXPECT_EQ(g.prefs().GetInt("BloomON"), 1);

  // The sound was never seeded, so it starts from the first-run value of 1 and two presses bring
  // it back there.
  p.ChangeMainMenuSound();
  EXPECT_EQ(g.prefs().GetInt("ZMainSound"), 0);
  p.ChangeMainMenuSound();
  EXPECT_EQ(p.ZMainSound, 1);
  EXPECT_EQ(g.prefs().GetInt("ZMainSound"), 1);

  p.UpdatePlayerMoney(-30);
  p.UpdatePlayerMoney(5);
  // 100 - 30 + 5 = 75. The achievement sum starts at 0 and takes spending as well as earning,
  // which is why it is -25.
  EXPECT_EQ(g.prefs().GetInt("Dinheiro"), 75);
  EXPECT_EQ(p._money_made_achiev, -25);
  // The bank stops at the ends of an int rather than wrapping round.
  p.UpdatePlayerMoney(INT_MAX);
  EXPECT_EQ(g.prefs().GetInt("Dinheiro"), INT_MAX);
  // Two calls are needed: the first takes the bank from INT_MAX to just -1, and the second would
  // go below INT_MIN and has to stop there.
  p.UpdatePlayerMoney(INT_MIN);
  p.UpdatePlayerMoney(INT_MIN);
  EXPECT_EQ(g.prefs().GetInt("Dinheiro"), INT_MIN);

  p.ChangeGameDuration(7);  // no range check
  p.ChangeFavouriteMap(12);
  EXPECT_EQ(g.prefs().GetInt("Duracao"), 7);
  EXPECT_EQ(g.prefs().GetInt("FavouriteMap"), 12);

  p.IncrementMedsUsed();
  EXPECT_EQ(p._meds_used_achiev, 1);
}

}  // namespace
