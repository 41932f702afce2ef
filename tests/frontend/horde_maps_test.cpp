// The fourteen real horde scenes, rendered offscreen half a second into the game: each one
// draws its map, its player and its HUD, and no two maps look alike; the floor's baked tiles
// meet without a seam at any screen's scale.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "../test_support.h"
#include "frontend_test_util.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"

namespace {

// Maps 1 to 14 each get a fresh world and settings folder, run 30 steps and are rendered at
// 640x360. A picture needs more than 1500 colours, and its mean red, green and blue are kept. At
// the end the means of every pair of maps are compared.
TEST(HordeMaps, EveryMapDrawsInItsOwnLook) {
  game::RegisterAllComponents();
  std::vector<std::array<double, 3>> means;
  for (int map = 1; map <= 14; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    // Folder, store, settings and world are destroyed in reverse order, so the settings outlive
    // the world that points to them.
    testing_support::TempDir dir;
    engine::PersistentSettings store(dir.path());
    engine::ScrambledSettings prefs(store, "frontend-test");
    engine::World world;
    world.SetSettings(&prefs);
    ASSERT_NO_THROW(world.LoadScene(map));
    for (int i = 0; i < 30; ++i) world.Step();
    frontend_test::Picture p = frontend_test::Render(world, 640, 360, "horde_map_" + std::to_string(map) + ".png");
    ASSERT_EQ(p.w, 640);
    std::set<std::uint32_t> colours(p.px.begin(), p.px.end());
    EXPECT_GT(colours.size(), 1500u) << "a flat picture";
    std::array<double, 3> m{0, 0, 0};
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) m[0] += p.R(x, y), m[1] += p.G(x, y), m[2] += p.B(x, y);
    for (double& c : m) c /= static_cast<double>(p.w * p.h);
    means.push_back(m);
  }
  for (std::size_t a = 0; a < means.size(); ++a)
    for (std::size_t b = a + 1; b < means.size(); ++b) {
      // Means of (90, 80, 70) and (92, 83, 72) give 2 + 3 + 2 = 7, just enough to pass.
      double d = std::fabs(means[a][0] - means[b][0]) + std::fabs(means[a][1] - means[b][1]) + std::fabs(means[a][2] - means[b][2]);
      EXPECT_GT(d, 6) << "maps " << a + 1 << " and " << b + 1 << " look alike";
    }
}

// A seam: a row (or a column) of the picture far darker than both its neighbours over most of
// the picture's breadth, the empty screen showing between two tiles (the floor's own grid lines
// are only a little darker).
int SeamAt(const frontend_test::Picture& p, bool rows) {
  const int length = rows ? p.w : p.h, across = rows ? p.h : p.w;
  auto light = [&](int line, int i) {
    const int x = rows ? i : line, y = rows ? line : i;
    return p.R(x, y) + p.G(x, y) + p.B(x, y);
  };
  constexpr int kDarker = 3;  // times darker than the darker neighbour
  for (int line = 1; line + 1 < across; ++line) {
    int dark = 0;
    for (int i = 0; i < length; ++i)
      if (light(line, i) * kDarker < std::min(light(line - 1, i), light(line + 1, i))) ++dark;
    if (dark * 2 > length) return line;
  }
  return -1;
}

TEST(HordeMaps, TheFloorsTilesMeetWithoutASeamAtAnyScale) {
  game::RegisterAllComponents();
  struct Screen {
    int w, h;
  };
  for (int scene : {1, 5})
    for (Screen size : {Screen{844, 390}, Screen{800, 600}, Screen{640, 360}, Screen{1366, 768}, Screen{1280, 720}}) {
      SCOPED_TRACE("scene " + std::to_string(scene) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      testing_support::TempDir dir;
      engine::PersistentSettings store(dir.path());
      engine::ScrambledSettings prefs(store, "frontend-test");
      engine::World world;
      world.SetSettings(&prefs);
      world.device().screenWidth = size.w;
      world.device().screenHeight = size.h;
      ASSERT_NO_THROW(world.LoadScene(scene));
      for (int i = 0; i < 30; ++i) world.Step();
      const frontend_test::Picture p = frontend_test::Render(
          world, size.w, size.h, "floor_" + std::to_string(scene) + "_" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png");
      EXPECT_EQ(SeamAt(p, true), -1) << "a seam along a row";
      EXPECT_EQ(SeamAt(p, false), -1) << "a seam along a column";
    }
}

}  // namespace
