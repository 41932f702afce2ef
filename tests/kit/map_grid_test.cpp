// The map grid: the legend, cell queries and the special cells of the real test map; bad grids are
// refused naming the file and the line; walls stop walkers at any speed.
#include <cmath>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/kit/character.h"
#include "platform/kit/map_grid.h"

using namespace kittest;
using kit::Cell;
using kit::GridData;
using kit::MapError;

namespace {

class MapGridTest : public KitTest {};

std::string ErrorOf(const std::string& text, const std::string& source) {
  try {
    GridData::Parse(text, source);
  } catch (const MapError& e) {
    return e.what();
  }
  return "";
}

TEST_F(MapGridTest, LegendDecidesWalkingAndShots) {
  struct Case {
    char ch;
    bool walkable, blocksShots;
  } cases[] = {{'#', false, true}, {'o', false, true}, {'T', false, true}, {'~', false, false}, {'b', false, false},
               {'.', true, false}, {',', true, false}, {'S', true, false}, {'P', true, false},  {'H', true, false}};
  for (const Case& c : cases) {
    // One cell in the middle of a floor ring, so its neighbours never decide.
    std::string grid = "...\n." + std::string(1, c.ch) + ".\n...\n";
    LoadText(R"({"objects": [{"name": "Map", "components": {"MapGrid": {"cells": )" + engine::Json(grid).dump() + "}}}]}");
    auto* map = Get<kit::MapGrid>("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->IsWalkable(1.5f, 1.5f), c.walkable) << c.ch;
    EXPECT_EQ(map->BlocksShots(1.5f, 1.5f), c.blocksShots) << c.ch;
    EXPECT_EQ(map->CharAt(1.5f, 1.5f), c.ch);
  }
}

TEST_F(MapGridTest, TestMapReadsAsTheScreenShowsIt) {
  LoadText(R"({"objects": [{"name": "Map", "components": {"MapGrid": {"file": "maps/test_walls.txt"}}}]})");
  auto* map = Get<kit::MapGrid>("Map");
  ASSERT_EQ(map->width(), 40);
  ASSERT_EQ(map->height(), 20);
  // Row 10 of the file holds S at column 5 and P at column 30; row 4 holds H at column 30.
  EXPECT_EQ(map->PlayerStart(), (engine::Vec3{30.5f, 0, 9.5f}));
  EXPECT_EQ(map->ShopPoint(), (engine::Vec3{30.5f, 0, 15.5f}));
  ASSERT_EQ(map->SpawnPoints().size(), 1u);
  EXPECT_EQ(map->SpawnPoints()[0], (engine::Vec3{5.5f, 0, 9.5f}));
  // The wall down column 20 covers rows 0 to 14 (z 5 to 20); below it the way is open.
  EXPECT_FALSE(map->IsWalkable(20.5f, 5.5f));
  EXPECT_TRUE(map->IsWalkable(20.5f, 4.5f));
  EXPECT_FALSE(map->IsWalkable(-0.5f, 5.5f));  // outside the grid reads as wall
}

TEST_F(MapGridTest, BadGridsNameTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"###\n#x#\n###\n", "maps/bad.txt: line 2: unknown cell 'x' at column 2"},
      {"###\n##\n###\n", "maps/bad.txt: line 2: has 2 cells, the first line has 3"},
      {"#P#\n#.#\n#P#\n", "maps/bad.txt: line 3: a second player start 'P' at column 2"},
      {"#H#\n#H#\n", "maps/bad.txt: line 2: a second shop 'H' at column 2"},
      {"###\n\n###\n", "maps/bad.txt: line 2: has 0 cells"},
      {"", "maps/bad.txt: the grid is empty"},
  };
  for (const Case& c : cases) EXPECT_NE(ErrorOf(c.text, "maps/bad.txt").find(c.expect), std::string::npos) << c.text;
}

TEST_F(MapGridTest, SceneWithBadGridIsRefused) {
  struct Case {
    const char* field;
    const char* expect;
  } cases[] = {
      {R"("file": "maps/no_such_map.txt")", "maps/no_such_map.txt: cannot be read"},
      {R"("cells": ["###", "#?#", "###"])", "inline cells: line 2: unknown cell '?'"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(R"({"objects": [{"name": "Map", "components": {"MapGrid": {)") + c.field + "}}}]}";
    try {
      LoadText(text);
      ADD_FAILURE() << "loaded: " << c.field;
    } catch (const engine::SceneError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("object 'Map'"), std::string::npos) << m;
      EXPECT_NE(m.find("MapGrid."), std::string::npos) << m;
      EXPECT_NE(m.find(c.expect), std::string::npos) << m;
    }
  }
}

TEST_F(MapGridTest, WallsStopWalkersAtAnySpeed) {
  // A one-cell wall between two floors: whatever the speed, the walker ends on its own side.
  for (float speed : {1.0f, 10.0f, 60.0f, 500.0f, 5000.0f}) {
    LoadText(R"({"objects": [
      {"name": "Map", "components": {"MapGrid": {"cells": ["#######", "#..#..#", "#..#..#", "#######"]}}},
      {"name": "Walker", "position": [1.5, 0, 2.0], "components": {
        "Character": {"radius": 0.4}, "TopDownController": {}}}]})");
    Frames(1);
    auto* c = Get<kit::TopDownController>("Walker");
    c->SetMovement({speed, 0, 0});
    Frames(120);
    engine::Vec3 p = Find("Walker")->position();
    EXPECT_LE(p.x, 3.0f - 0.4f + 1e-3f) << speed;
    EXPECT_GE(p.x, 2.5f) << speed;  // it did walk up to the wall
  }
}

TEST_F(MapGridTest, WallsStopACrowdPressingIntoThemAtAnySpeed) {
  // Zombies side by side step four at a time; a knocked-back one and the player take the long way
  // in the same step. Whatever the speed, none ends in the wall or past it.
  for (float speed : {1.0f, 10.0f, 60.0f, 500.0f}) {
    std::string objects =
        R"({"name": "Map", "components": {"MapGrid": {"cells": ["#######", "#..#..#", "#..#..#", "#..#..#", "#..#..#",
           "#..#..#", "#..#..#", "#..#..#", "#..#..#", "#..#..#", "#..#..#", "#######"]}}})";
    for (int k = 0; k < 10; ++k) {
      const bool player = k == 9;
      objects += R"(, {"name": "W)" + std::to_string(k) + R"(", "position": [1.5, 0, )" + std::to_string(1.5 + k) +
                 R"(], "components": {"Character": {"radius": 0.4}, "TopDownController": {"isZombie": )" +
                 (player ? "false" : "true") + "}}}";
    }
    LoadText(R"({"objects": [)" + objects + "]}");
    Frames(1);
    for (int k = 0; k < 10; ++k) Get<kit::TopDownController>("W" + std::to_string(k))->SetMovement({speed, 0, 0});
    Get<kit::TopDownController>("W4")->AddImpact({speed, 0, 0});
    Frames(120);
    for (int k = 0; k < 10; ++k) {
      engine::Vec3 p = Find("W" + std::to_string(k))->position();
      EXPECT_LE(p.x, 3.0f - 0.4f + 1e-3f) << "speed " << speed << ", walker " << k;
      EXPECT_GE(p.x, 2.5f) << "speed " << speed << ", walker " << k;
    }
  }
}

TEST_F(MapGridTest, ZombiesMeetWallsTogetherExactlyAsEachAlone) {
  // Sixteen zombies, each shut in a room of its own, walk into walls, corners and the narrow
  // way past a pillar at angles, speeds and sizes that differ: some fast enough to need
  // substeps, one wider than a cell. The step takes those near a wall several at a time; each
  // must end exactly where it ends when it walks alone.
  constexpr int kZombies = 16, kRoom = 5, kSide = 4 * kRoom + 1, kFrames = 90;
  std::string cells;
  for (int r = 0; r < kSide; ++r) {
    std::string row;
    for (int c = 0; c < kSide; ++c) row += (r % kRoom == 0 || c % kRoom == 0 || (c % kRoom == 2 && r % kRoom == 1)) ? '#' : '.';
    cells += (r ? ", \"" : "\"") + row + "\"";
  }
  const std::string map = R"({"name": "Map", "components": {"MapGrid": {"cells": [)" + cells + "]}}}";
  struct Walker {
    float x, z, radius;
    engine::Vec3 move;
  };
  std::vector<Walker> walkers;
  for (int k = 0; k < kZombies; ++k) {
    const float radius = k == 5 ? 1.2f : (k % 3 == 0 ? 0.3f : k % 3 == 1 ? 0.45f : 0.65f);
    const float speed = (k == 6 || k == 11) ? 40.0f : 0.8f + 0.4f * static_cast<float>(k);
    // Two of them head for the one-cell notch beside their room's pillar, one too wide for it.
    const float angle = (k == 1 || k == 2) ? 2.36f : 0.3f + 0.39f * static_cast<float>(k);
    walkers.push_back({static_cast<float>(k % 4 * kRoom) + 3.0f, static_cast<float>(k / 4 * kRoom) + 3.0f, radius,
                       {speed * std::cos(angle), 0, speed * std::sin(angle)}});
  }
  const auto objectOf = [&](int k) {
    const Walker& w = walkers[static_cast<std::size_t>(k)];
    return R"({"name": "Z)" + std::to_string(k) + R"(", "position": [)" + std::to_string(w.x) + ", 0, " + std::to_string(w.z) +
           R"(], "components": {"Character": {"radius": )" + std::to_string(w.radius) +
           R"(}, "TopDownController": {"isZombie": true}}})";
  };
  // Runs the zombies listed and gives where each ends.
  const auto run = [&](const std::vector<int>& which) {
    std::string objects = map;
    for (int k : which) objects += ", " + objectOf(k);
    LoadText(R"({"objects": [)" + objects + "]}");
    Frames(1);
    for (int k : which) Get<kit::TopDownController>("Z" + std::to_string(k))->SetMovement(walkers[static_cast<std::size_t>(k)].move);
    Frames(kFrames);
    std::vector<engine::Vec3> ends;
    for (int k : which) ends.push_back(Find("Z" + std::to_string(k))->position());
    return ends;
  };
  std::vector<int> all(kZombies);
  for (int k = 0; k < kZombies; ++k) all[static_cast<std::size_t>(k)] = k;
  const std::vector<engine::Vec3> together = run(all);
  for (int k = 0; k < kZombies; ++k) {
    const engine::Vec3 alone = run({k})[0], crowd = together[static_cast<std::size_t>(k)];
    EXPECT_EQ(crowd.x, alone.x) << "zombie " << k;
    EXPECT_EQ(crowd.z, alone.z) << "zombie " << k;
    // And the walls held it in its room: the one squeezed at the notch between two corners
    // that push it each way may stay a few millimetres in.
    const Walker& w = walkers[static_cast<std::size_t>(k)];
    EXPECT_LT(std::abs(crowd.x - w.x), 2.0f - w.radius + 0.02f) << "zombie " << k;
    EXPECT_LT(std::abs(crowd.z - w.z), 2.0f - w.radius + 0.02f) << "zombie " << k;
  }
}

}  // namespace
