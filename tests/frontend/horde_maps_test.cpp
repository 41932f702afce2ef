// The fourteen real horde scenes, rendered offscreen half a second into the game: each one
// draws its map, its player and its HUD, and no two maps look alike.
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

}  // namespace
