// The menu's scene loader and frame rate: the cover goes up in the press's frame, and the map
// loaded is the favourite one at the moment of the press.
#include <gtest/gtest.h>

#include <string>

#include "rules/horde/horde_manager_script.h"
#include "rules/menu/level_manager_script.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "platform/kit/map_grid.h"
#include "rules_harness.h"

namespace {

using rules_test::Game;

constexpr const char* kMenu = R"({"name": "menu", "objects": [
  {"name": "Profile", "components": {"PlayerPrefsManagerScript": {"inMenu": true, "check_char": true}}},
  {"name": "Cover", "active": false},
  {"name": "Loader", "components": {"LevelManagerScript": {"HideScreen": "Cover"}, "TargetFPSScript": {}}}]})";

TEST(SceneLoading, PlayCoversTheScreenAtOnceAndLoadsTheFavouriteMapOfThatMoment) {
  Game g;
  g.prefs().SetInt("FavouriteMap", 10);
  g.world().device().targetFrameRate = 30;
  g.LoadText(kMenu);
  g.Run(1);
  EXPECT_EQ(g.world().device().targetFrameRate, 60);
  auto& profile = g.Only<game::PlayerPrefsManagerScript>();
  profile.ChangeFavouriteMap(6);  // chosen just before the press
  g.Only<game::LevelManagerScript>().LoadHordeMap();
  EXPECT_TRUE(g.Shown("Cover")) << "in the same frame as the press";
  EXPECT_TRUE(g.world().isLoading());
  ASSERT_TRUE(g.RunUntil([&] { return game::HordeManagerScript::Instance(g.world()) != nullptr; }, 10));
  EXPECT_EQ(g.Object("Map").Get<kit::MapGrid>()->file.value, "maps/map06.txt");
}

}  // namespace
