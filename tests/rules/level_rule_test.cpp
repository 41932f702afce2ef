// The level rule, which the menu's profile manager and the horde manager must apply alike.
#include <gtest/gtest.h>

#include <string>

#include "horde_harness.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace {

using engine::Language;
using rules_test::Game;

// One gain and its outcome. thresholdAfter is the experience needed from levelAfter, not from the
// level held before the gain.
struct Case {
  const char* what;
  int level;
  float xp;
  float gain;
  int levelAfter;
  float xpAfter;
  int pointsGained;
  float thresholdAfter;
};

// Level 0 needs 1500. 1400 + 100 only equals that, so nothing changes; 1500 + 0.5 exceeds it and
// leaves 0.5. At most one threshold is taken per gain: 5000 leaves 3500, still above 1500, and a
// further gain of 1 gives 3501 - 1500 = 2001. At level 40 the 8000 is still taken from 8010, but
// neither level nor points rise.
const Case kCases[] = {
    {"exactly the threshold stays", 0, 1400, 100, 0, 1500, 0, 1500},
    {"half a point more levels up", 0, 1500, 0.5f, 1, 0.5f, 1, 1500},
    {"the rest is kept", 5, 1400, 300, 6, 200, 1, 4000},
    {"the next level's threshold follows", 5, 1500, 101, 6, 101, 1, 4000},
    {"one level per gain", 0, 0, 5000, 1, 3500, 1, 1500},
    {"the kept rest levels up at the next gain", 1, 3500, 1, 2, 2001, 1, 1500},
    {"a rest above the new threshold", 3, 1400, 2000, 4, 1900, 1, 1500},
    {"the cap gives no point", 40, 8000, 10, 40, 10, 0, 8000},
};

// Starts from 2 points, so that a manager which overwrote the count instead of adding to it would
// fail. It must run before the manager is loaded.
void PrepareStore(Game& g, const Case& c) {
  g.prefs().SetInt("PlayerLevel", c.level);
  g.prefs().SetFloat("PlayerXP", c.xp);
  g.prefs().SetInt("PointsToSpend", 2);
}

// Compares the floats exactly, which works because the table's values, 0.5 included, have exact
// binary forms.
void ExpectStored(Game& g, const Case& c) {
  EXPECT_EQ(g.prefs().GetInt("PlayerLevel"), c.levelAfter);
  EXPECT_EQ(g.prefs().GetFloat("PlayerXP"), c.xpAfter);
  EXPECT_EQ(g.prefs().GetInt("PointsToSpend"), 2 + c.pointsGained);
}

TEST(LevelRule, ProfileManagerInTheMenu) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Game g;
    PrepareStore(g, c);
    g.LoadText(R"({"name": "menu", "objects": [{"name": "Profile", "components": {"PlayerPrefsManagerScript": {}}}]})");
    auto& p = g.Only<game::PlayerPrefsManagerScript>();
    p.UpdatePlayerXPPrefs(c.gain);
    EXPECT_EQ(p.Level, c.levelAfter);
    EXPECT_EQ(p._XP, c.xpAfter);
    EXPECT_EQ(p.Points_To_Spend, 2 + c.pointsGained);
    EXPECT_EQ(p._XP_To_Next_Level, c.thresholdAfter);
    ExpectStored(g, c);
  }
}

TEST(LevelRule, HordeManagerInPlay) {
  for (const Case& c : kCases) {
    for (Language language : {"en", "pt"}) {
      SCOPED_TRACE(c.what);
      Game g(language);
      PrepareStore(g, c);
      auto& h = rules_test::StartHordeMap(g);
      // Taken before the gain, because a level-up can replace it: from level 5 it goes from 1500
      // to 4000.
      const float thresholdBefore = h._XP_To_Next_Level;
      const std::string lineBefore = g.Text("HUD/LEVEL_TEXT");
      // Throws away the sounds of the start-up, so that the later drain holds only what the gain
      // played.
      g.world().DrainSounds();
      h.UpdatePlayerXP(c.gain);
      EXPECT_EQ(h.Level, c.levelAfter);
      EXPECT_EQ(h._XP, c.xpAfter);
      EXPECT_EQ(h.Points_To_Spend, 2 + c.pointsGained);
      EXPECT_EQ(h._XP_To_Next_Level, c.thresholdAfter);
      // The game's total counts the full gain, with no threshold taken off.
      EXPECT_EQ(h.total_xp_gained_game, c.gain);
      ExpectStored(g, c);
      // The bar is drawn against the threshold held before the gain, so it may overflow.
      EXPECT_FLOAT_EQ(g.Object("HUD/Level_Image").localScale.x, c.xpAfter / thresholdBefore);
      auto sounds = g.world().DrainSounds();
      // Strictly greater, as in the rule. It is also true at the cap, so level 40 still plays the
      // sound and rewrites its line although it gains no point.
      const bool leveled = c.xp + c.gain > thresholdBefore;
      if (leveled) {
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].clip, "level_up");
        EXPECT_EQ(sounds[0].volume, 0.5f);
        // The level-up line is written without the start-up line's accent.
        EXPECT_EQ(g.Text("HUD/LEVEL_TEXT"),
                  (language == "pt" ? "Nivel " : "Level ") + std::to_string(c.levelAfter));
      } else {
        EXPECT_TRUE(sounds.empty());
        EXPECT_EQ(g.Text("HUD/LEVEL_TEXT"), lineBefore);
      }
    }
  }
}

}  // namespace
