// The profile manager's unlocks in a menu-like scene: buying a random character (and where an
// owned draw falls), the unlock display, choosing a character with its innate levels, buying maps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdint>
#include <set>
#include <string>

#include "rules/profile/characters.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules_harness.h"

namespace {

using game::PlayerPrefsManagerScript;
using nlohmann::json;
using rules_test::Game;

// An exclusive upper bound. The loops here start at 2, as characters 0 and 1 are never drawn.
constexpr int kCharacters = PlayerPrefsManagerScript::kCharacters;

// The profile manager of the menu with the unlock display's 23 entries and the smoke.
PlayerPrefsManagerScript& OpenMenu(Game& g, int money) {
  // The money is stored before the scene loads, because the manager takes its balance from the
  // preferences.
  g.prefs().SetInt("Dinheiro", money);
  json entries = json::array(), refs = json::array();
  // The entry of character n sits at index n - 2 of _unlock: Unlock2 is element 0.
  for (int n = 2; n < kCharacters; ++n) {
    entries.push_back({{"name", "Unlock" + std::to_string(n)}, {"active", false}});
    refs.push_back("Unlocks/Unlock" + std::to_string(n));
  }
  // The JSON library turns a braced list into an object when each element is a pair starting with
  // a string, and into an array otherwise. The extra braces around the three entries of "objects"
  // therefore matter: they make it an array of objects.
  json scene = {{"name", "menu"},
                {"objects",
                 {{{"name", "Unlocks"}, {"children", entries}},
                  {{"name", "Smoke"}, {"active", false}},
                  {{"name", "Profile"},
                   {"components",
                    {{"PlayerPrefsManagerScript",
                      {{"inMenu", true}, {"check_char", true}, {"_unlock", refs}, {"SMOKE", "Smoke"}}}}}}}}};
  g.LoadText(scene.dump());
  return g.Only<PlayerPrefsManagerScript>();
}

bool Shown(Game& g, int character) { return g.Shown("Unlocks/Unlock" + std::to_string(character)); }

TEST(Unlocks, ACharacterCostsFiveThousandAndAppearsAfterTheSmoke) {
  // One short of the price, then exactly the price, so a comparison off by one fails in one of the
  // two rounds.
  for (int money : {4999, 5000}) {
    Game g;
    PlayerPrefsManagerScript& p = OpenMenu(g, money);
    p.BuyRandomCharacter();
    if (money < 5000) {
      EXPECT_EQ(p.Dinheiro, 4999);
      EXPECT_EQ(p.last_unlocked, 0);
      continue;
    }
    EXPECT_EQ(p.Dinheiro, 0);
    EXPECT_EQ(g.prefs().GetInt("Dinheiro"), 0);
    const int n = p.last_unlocked;
    ASSERT_GE(n, 2);
    ASSERT_LT(n, kCharacters);
    EXPECT_EQ(p._characters[n], 1);
    EXPECT_EQ(g.prefs().GetInt("Char" + std::to_string(n) + "QV"), 1);
    EXPECT_TRUE(g.Shown("Smoke"));
    EXPECT_FALSE(Shown(g, n));
    // The smoke shows at once but the character only after a delay, which has to be over within
    // 0.55 seconds.
    g.RunSeconds(0.55f);
    EXPECT_TRUE(Shown(g, n));
    g.RunSeconds(3);
    EXPECT_TRUE(Shown(g, n)) << "stays until the next purchase or the screen closes";
    p.SetActiveUnlockFalse();
    EXPECT_FALSE(Shown(g, n));
    EXPECT_FALSE(g.Shown("Smoke"));
  }
}

TEST(Unlocks, AnOwnedDrawFallsToTheLowestFreeCharacterAndAllOwnedBuysNothing) {
  Game g;
  for (int n = 2; n < kCharacters; ++n) {
    // Number 17 alone stays free. A draw of 17 buys it directly and any other draw falls back to
    // it, so the result does not depend on the seed.
    if (n != 17) g.prefs().SetInt("Char" + std::to_string(n) + "QV", 1);
  }
  PlayerPrefsManagerScript& p = OpenMenu(g, 12000);
  p.BuyRandomCharacter();
  EXPECT_EQ(p.last_unlocked, 17) << "whatever the draw";
  EXPECT_EQ(p.Dinheiro, 7000);
  // Time for the first display to finish, so that a second sequence could be told from the first.
  g.RunSeconds(3.1f);
  // The 7000 left would pay for another character, so the refusal can only come from there being
  // nobody left to buy.
  p.BuyRandomCharacter();  // everybody is owned now
  EXPECT_EQ(p.Dinheiro, 7000);
  EXPECT_EQ(p.last_unlocked, 17);
  EXPECT_TRUE(Shown(g, 17)) << "no new sequence cleared the display";
}

TEST(Unlocks, TheDrawReachesEveryBuyableCharacterTheLastOneToo) {
  // From a profile owning none, one purchase a game: every number 2 to 24 comes as a draw
  // (the fallback to the lowest free number never applies to a first purchase).
  std::set<int> drawn;
  // Fixed seeds make the result repeatable. 300 games over 23 characters is about 13 draws for
  // each; a change in how random numbers are used may ask for more seeds.
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Game g("en", seed);
    PlayerPrefsManagerScript& p = OpenMenu(g, 5000);
    p.BuyRandomCharacter();
    drawn.insert(p.last_unlocked);
  }
  std::set<int> all;
  for (int n = 2; n < kCharacters; ++n) all.insert(n);
  // Comparing whole sets also catches a draw outside the range, such as 0 or 1.
  EXPECT_EQ(drawn, all);
}

TEST(Unlocks, EachPurchaseFirstHidesWhatThePreviousOneShowed) {
  Game g;
  PlayerPrefsManagerScript& p = OpenMenu(g, 10000);
  g.Object("Unlocks/Unlock2").SetActive(true);  // a stale entry from before: the first purchase hides 2
  p.BuyRandomCharacter();
  const int first = p.last_unlocked;
  EXPECT_EQ(Shown(g, 2), false) << "hidden at once, even when 2 is the one that will show";
  g.RunSeconds(1);
  ASSERT_TRUE(Shown(g, first));
  p.BuyRandomCharacter();
  // The first character is owned by now, so the second purchase has to end on another one, whether
  // by the draw or by the fallback.
  EXPECT_NE(p.last_unlocked, first);
  EXPECT_FALSE(Shown(g, first));
  EXPECT_EQ(p.Dinheiro, 0);
}

TEST(Unlocks, ChoosingACharacterStoresItsInnateLevels) {
  Game g;
  PlayerPrefsManagerScript& p = OpenMenu(g, 0);
  // Character 6 has no military level, so this 3 must be overwritten with 0. The loop at the end
  // finds it if the old level survives.
  p.military_default = 3;  // left from a character chosen before
  // The preferences are read only after both calls: this one sets the levels on the manager for
  // character 6, the next makes 6 the chosen one.
  game::SetInnateLevels(p, 6);
  p.ChangePrefab(6);
  EXPECT_EQ(p._player_prefab_index, 6);
  EXPECT_EQ(g.prefs().GetInt("PlayerIndex"), 6);
  EXPECT_EQ(g.prefs().GetInt("dealerSkillDef"), 2);
  EXPECT_EQ(g.prefs().GetInt("MarksmanSkillDef"), 2);
  for (const char* key : {"MedicSkillDef", "ExtraPocketSkillDef", "MilitaryAncestrySkillDef", "NinjaAncestrySkillDef",
                          "FighterSkillDef"})
    EXPECT_EQ(g.prefs().GetInt(key), 0) << key;
}

TEST(Unlocks, AMapCostsFortyThousand) {
  struct Case {
    int money, map;
    const char* key;
    int left;
  } cases[] = {{39999, 7, "MAP7", 39999}, {40000, 7, "MAP7", 0}, {90000, 14, "MAP14", 50000}, {40000, 12, "MAP12", 0}};
  // A refused purchase leaves both the balance and the flag as they were, while a paid one takes
  // 40000: 90000 leaves 50000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Game g;
    PlayerPrefsManagerScript& p = OpenMenu(g, c.money);
    p.BuyMap(c.map);
    EXPECT_EQ(p.Dinheiro, c.left);
    EXPECT_EQ(g.prefs().GetInt("Dinheiro"), c.left);
    EXPECT_EQ(g.prefs().GetInt(c.key), c.money >= 40000 ? 1 : 0);
  }
}

}  // namespace
