// The fourteen real horde scenes, rendered offscreen half a second into the game: each one
// draws its map, its player and its HUD, and no two maps look alike; the floor's tiles meet with
// no seam at any screen size.
#include <array>
#include <cmath>
#include <set>

#include "../test_support.h"
#include "frontend_test_util.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"

namespace {

TEST(HordeMaps, EveryMapDrawsInItsOwnLook) {
  game::RegisterAllComponents();
  std::vector<std::array<double, 3>> means;
  for (int map = 1; map <= 14; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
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
      double d = std::fabs(means[a][0] - means[b][0]) + std::fabs(means[a][1] - means[b][1]) + std::fabs(means[a][2] - means[b][2]);
      EXPECT_GT(d, 6) << "maps " << a + 1 << " and " << b + 1 << " look alike";
    }
}

TEST(HordeMaps, TheFloorsTilesMeetWithNoSeamAtAnyScreenSize) {
  // At a size whose metre is not the baked one the tiles are scaled: a row or a column that
  // stands apart from both its neighbours across nearly all the screen is a seam between two (a
  // wall's outline is one as well, but only along that wall).
  game::RegisterAllComponents();
  const std::array<std::array<int, 2>, 4> sizes = {{{1280, 720}, {844, 390}, {800, 600}, {640, 360}}};
  for (const int map : {1, 5}) {
    testing_support::TempDir dir;
    engine::PersistentSettings store(dir.path());
    engine::ScrambledSettings prefs(store, "frontend-test");
    engine::World world;
    world.SetSettings(&prefs);
    ASSERT_NO_THROW(world.LoadScene(map));
    for (int i = 0; i < 30; ++i) world.Step();
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(testing::Message() << "map " << map << " at " << w << "x" << h);
      frontend_test::LivePainter live(w, h);
      const frontend_test::Picture p = live.Draw(world);
      const auto apart = [&](int x, int y, int dx, int dy) {
        const auto luma = [&](int u, int v) { return (3 * p.R(u, v) + 6 * p.G(u, v) + p.B(u, v)) / 10; };
        return std::abs(luma(x, y) - luma(x - dx, y - dy)) > 25 && std::abs(luma(x, y) - luma(x + dx, y + dy)) > 25;
      };
      for (int y = 1; y + 1 < h; ++y) {
        int odd = 0;
        for (int x = 0; x < w; ++x) odd += apart(x, y, 0, 1);
        EXPECT_LT(odd, w * 4 / 5) << "row " << y;
      }
      for (int x = 1; x + 1 < w; ++x) {
        int odd = 0;
        for (int y = 0; y < h; ++y) odd += apart(x, y, 1, 0);
        EXPECT_LT(odd, h * 4 / 5) << "column " << x;
      }
    }
  }
}

}  // namespace
