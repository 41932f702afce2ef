// The house rules of the horde maps, checked over the real map files: the border, one player start
// and one shop, enough spawns far enough away, one connected floor without 1 m gaps, and lanes wide
// enough for the biggest body from every spawn and the shop to the player's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../test_support.h"
#include "platform/kit/map_grid.h"

namespace {

using kit::Cell;
using kit::CellWalkable;
using kit::GridData;

struct Place {
  int col, row;
};

float Distance(Place a, Place b) { return std::hypot(static_cast<float>(a.col - b.col), static_cast<float>(a.row - b.row)); }

class MapRules {
 public:
  explicit MapRules(const GridData& g) : g_(g) {}

  bool Walkable(int c, int r) const { return g_.InBounds(c, r) && CellWalkable(g_.At(c, r)); }
  bool Blocked(int c, int r) const { return g_.InBounds(c, r) && !CellWalkable(g_.At(c, r)); }
  // The 3 x 3 cells round it are all floor: a body of 1 m radius stands there.
  bool Roomy(int c, int r) const {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (!Walkable(c + dc, r + dr)) return false;
    return true;
  }
  // Cells reached from `from` over 4-connected cells that pass `ok`.
  template <class Ok>
  std::vector<char> Reach(Place from, Ok ok) const {
    std::vector<char> seen(static_cast<std::size_t>(g_.width() * g_.height()), 0);
    if (!ok(from.col, from.row)) return seen;
    std::vector<Place> queue{from};
    seen[Index(from)] = 1;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const Place p = queue[q];
      const Place next[4] = {{p.col + 1, p.row}, {p.col - 1, p.row}, {p.col, p.row + 1}, {p.col, p.row - 1}};
      for (Place n : next) {
        if (!g_.InBounds(n.col, n.row) || seen[Index(n)] || !ok(n.col, n.row)) continue;
        seen[Index(n)] = 1;
        queue.push_back(n);
      }
    }
    return seen;
  }
  std::size_t Index(Place p) const { return static_cast<std::size_t>(p.row * g_.width() + p.col); }

 private:
  const GridData& g_;
};

std::vector<std::filesystem::path> HordeMapFiles() {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(WAVEBREAK_TEST_FIXTURES) / ".." / ".." / "assets" / "maps";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("map", 0) == 0 && e.path().extension() == ".txt") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(MapRules, EveryHordeMapKeepsTheHouseRules) {
  const auto files = HordeMapFiles();
  ASSERT_EQ(files.size(), 14u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const GridData g = GridData::Parse(testing_support::ReadFile(file), file.string());
    const MapRules m(g);
    const int w = g.width(), h = g.height();
    EXPECT_TRUE(w >= 48 && w <= 96 && h >= 48 && h <= 96) << w << " x " << h;

    std::vector<Place> starts, shops, spawns;
    int walkable = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const Cell cell = g.At(c, r);
        if (cell == Cell::PlayerStart) starts.push_back({c, r});
        if (cell == Cell::Shop) shops.push_back({c, r});
        if (cell == Cell::Spawn) spawns.push_back({c, r});
        walkable += CellWalkable(cell);
        const bool border = r == 0 || c == 0 || r == h - 1 || c == w - 1;
        if (border) {
          EXPECT_TRUE(cell == Cell::Wall || cell == Cell::Obstacle || cell == Cell::Tree) << "border cell " << c << "," << r;
        }
        if (CellWalkable(cell)) {
          // A 1 m gap between two blocking cells: straight across one floor cell, or a knight's
          // move apart with floor between (their facing edges one metre apart).
          EXPECT_FALSE(m.Blocked(c - 1, r) && m.Blocked(c + 1, r)) << "1-cell gap across row " << r << " at column " << c;
          EXPECT_FALSE(m.Blocked(c, r - 1) && m.Blocked(c, r + 1)) << "1-cell gap down column " << c << " at row " << r;
        }
        if (!m.Blocked(c, r)) continue;
        for (int s : {-1, 1}) {
          if (m.Blocked(c + 2, r + s) && m.Walkable(c + 1, r) && m.Walkable(c + 1, r + s))
            ADD_FAILURE() << "1 m gap between " << c << "," << r << " and " << c + 2 << "," << r + s;
          if (m.Blocked(c + s, r + 2) && m.Walkable(c, r + 1) && m.Walkable(c + s, r + 1))
            ADD_FAILURE() << "1 m gap between " << c << "," << r << " and " << c + s << "," << r + 2;
        }
      }
    EXPECT_GE(walkable * 100, w * h * 45) << "walkable cells " << walkable << " of " << w * h;
    ASSERT_EQ(starts.size(), 1u) << "player starts";
    ASSERT_EQ(shops.size(), 1u) << "shops";
    EXPECT_GE(spawns.size(), 4u) << "spawn points";
    const Place start = starts.front(), shop = shops.front();

    // One floor: every walkable cell is reached from the player's start.
    const auto floor = m.Reach(start, [&m](int c, int r) { return m.Walkable(c, r); });
    const int reached = static_cast<int>(std::count(floor.begin(), floor.end(), 1));
    EXPECT_EQ(reached, walkable) << "walkable cells cut off from the player's start";

    // The biggest body (1 m radius) walks on roomy cells from every spawn and the shop to the start.
    const auto lanes = m.Reach(start, [&m](int c, int r) { return m.Roomy(c, r); });
    EXPECT_TRUE(lanes[m.Index(start)]) << "no room round the player's start";
    for (Place s : spawns) {
      EXPECT_TRUE(lanes[m.Index(s)]) << "spawn " << s.col << "," << s.row << " is off the wide lanes";
      EXPECT_GE(Distance(s, start), 20) << "spawn " << s.col << "," << s.row << " is near the player's start";
    }
    EXPECT_TRUE(lanes[m.Index(shop)]) << "the shop is off the wide lanes";
    const float shopDistance = Distance(shop, start);
    EXPECT_TRUE(shopDistance >= 8 && shopDistance <= 20) << "the shop is " << shopDistance << " cells from the start";
    for (int dr = -2; dr <= 2; ++dr)
      for (int dc = -2; dc <= 2; ++dc)
        EXPECT_TRUE(m.Walkable(shop.col + dc, shop.row + dr)) << "shop zone cell " << shop.col + dc << "," << shop.row + dr;
  }
}

}  // namespace
