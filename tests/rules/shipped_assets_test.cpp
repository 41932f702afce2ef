// The files the game ships against the rules that read them: every scene loads with the game's
// components, and the text table has both wordings of every text the rules show.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene_loader.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_texts.h"
#include "rules/horde/run_stats.h"
#include "rules/horde/zombie_looks.h"
#include "rules/menu/menu_texts.h"
#include "rules/records/records_texts.h"
#include "rules/registration.h"
#include "rules/shop/shop_texts.h"

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
  void SetUp() override { game::RegisterAllComponents(); }
  World world;
};

TEST_F(SceneTest, EveryShippedSceneLoads) {
  // The game must never start a scene it cannot trust: the files we ship all pass the checks.
  for (int n = 0; n <= 14; ++n) {
    std::string file;
    try {
      file = SceneFileName(world.assetsDir(), n);
    } catch (const SceneError&) {
      continue;
    }
    EXPECT_NO_THROW(world.LoadScene(n)) << file;
  }
}

TEST(TextTable, TheShippedTableHasBothWordingsOfEveryTextTheRulesShow) {
  // Reading refuses an entry without its English or its Portuguese wording.
  TextTable table = TextTable::Read(WAVEBREAK_DEFAULT_ASSETS);
  for (std::string_view key : game::horde_texts::kAll) EXPECT_TRUE(table.Has(key)) << key;
  for (std::string_view key : game::shop_texts::kAll) EXPECT_TRUE(table.Has(key)) << key;
  for (std::string_view key : game::menu_texts::kAll) EXPECT_TRUE(table.Has(key)) << key;
  for (std::string_view key : game::records_texts::kAll) EXPECT_TRUE(table.Has(key)) << key;
  for (int map = 1; map <= 14; ++map) EXPECT_TRUE(table.Has(std::string(game::menu_texts::kMapName) + std::to_string(map))) << map;
  for (int map : {2, 3, 4, 11}) EXPECT_TRUE(table.Has(std::string(game::menu_texts::kMapLock) + std::to_string(map))) << map;
  // Every tutorial step writes a text but 4, 8 and 25.
  for (int step = 1; step <= 26; ++step)
    EXPECT_EQ(table.Has("tutorial.step_" + std::to_string(step)), step != 4 && step != 8 && step != 25) << step;
}

TEST(TextTable, TheRunSummaryHasAWordForEveryZombieKindBossAndSourceOfDamage) {
  TextTable table = TextTable::Read(WAVEBREAK_DEFAULT_ASSETS);
  namespace texts = game::horde_texts;
  for (const game::ZombieLook& look : game::ZombieLooks())
    EXPECT_TRUE(table.Has(std::string(texts::kKindPrefix) + std::string(look.name))) << look.name;
  // The three bosses every horde scene lists, by their place in the list.
  for (int boss = 0; boss < 3; ++boss) EXPECT_TRUE(table.Has(std::string(texts::kBossPrefix) + std::to_string(boss))) << boss;
  for (int s = 0; s < game::kDamageSources; ++s) {
    const std::string word(game::kSourceWords[s]);
    EXPECT_TRUE(table.Has(std::string(texts::kSourcePrefix) + word)) << word;
    // A zombie's blow is named by its kind.
    if (s != static_cast<int>(game::DamageSource::Zombies)) {
      EXPECT_TRUE(table.Has(std::string(texts::kKillerPrefix) + word)) << word;
    }
  }
}

}  // namespace
