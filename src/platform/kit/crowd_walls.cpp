/*
 * Copies the map grid into flat per-cell tables and answers walking and shot queries from them.
 * Refresh in the header calls TakeWalls when the map or its revision differs from what was last
 * taken. ShotBlocked refreshes by itself, but the const queries read the tables as they stand, so
 * their callers must refresh first. A walk near walls goes through WalkNearWalls, which moves in
 * substeps and has ResolveWalls push the circle out after each. A width of zero means no map, and
 * the queries then treat the whole plane as open floor.
 */
#include "platform/kit/crowd_walls.h"

#include <bit>

namespace kit {

void CrowdWalls::SetMap(MapGrid* m) {
  // Forgetting wallsOf_ below makes Refresh take a loaded map's walls again even when its address
  // and revision match the last ones.
  map_ = m ? m->RefTo(m) : engine::Ref<MapGrid>();
  wallsOf_ = nullptr;
  Refresh();
}

void CrowdWalls::MapGone(MapGrid* m) {
  if (map_.Get() == m) map_ = {};
  wallsOf_ = nullptr;
  Refresh();
}

void CrowdWalls::TakeWalls(const MapGrid* m) {
  wallsOf_ = m;
  // Bumped on each take, including the loss of a map, so that whatever was built from the old
  // walls can tell it is stale.
  ++version_;
  if (!m) {
    // Zero width is what the queries test for open floor. The padded and clearance tables keep
    // their old contents here, so check the width before reading them.
    mapW_ = mapH_ = 0;
    walk_.clear();
    shotBlock_.clear();
    return;
  }
  wallsRevision_ = m->revision();
  const GridData& g = *m->grid();
  mapW_ = g.width();
  mapH_ = g.height();
  walk_.assign(static_cast<std::size_t>(mapW_) * static_cast<std::size_t>(mapH_), 0);
  shotBlock_.assign(walk_.size(), 0);
  // One spare cell on each side lets neighbour lookups run without bounds tests: a 10 by 6 map
  // gets a 12 by 8 pad. The border is never written below, so it stays 0, which reads as wall.
  padW_ = mapW_ + 2;
  walkPad_.assign(static_cast<std::size_t>(padW_) * static_cast<std::size_t>(mapH_ + 2), 0);
  for (int row = 0; row < mapH_; ++row) {
    // Text rows count from the top and z from the bottom: with a height of 5, row 0 becomes zi 4.
    int zi = mapH_ - 1 - row;
    for (int col = 0; col < mapW_; ++col) {
      std::size_t i = static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col);
      walk_[i] = CellWalkable(g.At(col, row)) ? 1 : 0;
      shotBlock_[i] = CellBlocksShots(g.At(col, row)) ? 1 : 0;
      walkPad_[static_cast<std::size_t>((zi + 1) * padW_ + col + 1)] = walk_[i];
    }
  }
  // Clearance: how many rings of open floor surround a cell (up to 3). Walkers whose reach stays
  // inside their cell's rings skip the wall test altogether.
  clearance_.assign(walk_.size(), 0);
  // Each pass keeps a cell only if its whole 3 by 3 block survived the pass before, so the open
  // area shrinks by one ring each time. Border cells never qualify, which makes the map's edge
  // count as wall. On an open 7 by 7 map the centre gets 3 and the corners 0.
  std::vector<std::uint8_t> level(walk_);
  for (std::uint8_t ring = 1; ring <= 3; ++ring) {
    std::vector<std::uint8_t> next(level.size(), 0);
    for (int zi = 1; zi + 1 < mapH_; ++zi)
      for (int col = 1; col + 1 < mapW_; ++col) {
        bool all = true;
        for (int dz = -1; dz <= 1 && all; ++dz)
          for (int dx = -1; dx <= 1 && all; ++dx)
            all = level[static_cast<std::size_t>((zi + dz) * mapW_ + col + dx)] != 0;
        if (!all) continue;
        next[static_cast<std::size_t>(zi * mapW_ + col)] = 1;
        clearance_[static_cast<std::size_t>(zi * mapW_ + col)] = ring;
      }
    level.swap(next);
  }
  wallsAround_.assign(walk_.size(), 0);
  for (int zi = 0; zi < mapH_; ++zi)
    for (int col = 0; col < mapW_; ++col) {
      // Bit k stands for the neighbour at kStepX[k], kStepZ[k], the order WallsWithin also uses,
      // so the two masks can be ANDed. A cell on the left edge with all else open gets bits 0, 3
      // and 5, which is 41.
      std::uint8_t around = 0;
      for (int k = 0; k < 8; ++k)
        if (!walkPad_[static_cast<std::size_t>((zi + 1 + kStepZ[k]) * padW_ + col + 1 + kStepX[k])]) around |= static_cast<std::uint8_t>(1 << k);
      wallsAround_[static_cast<std::size_t>(zi * mapW_ + col)] = around;
    }
}

// `row` here is the cell's z index (floor of z), not the text row.
bool CrowdWalls::Walkable(int col, int zi) const {
  if (mapW_ == 0) return true;
  if (col < 0 || zi < 0 || col >= mapW_ || zi >= mapH_) return false;
  return walk_[static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col)] != 0;
}

bool CrowdWalls::BlocksShots(float x, float z) const {
  if (mapW_ == 0) return false;
  int col = CellOf(x), zi = CellOf(z);
  // Off the map counts as blocking, and so does a coordinate that is not a number, since CellOf
  // turns it into -1.
  if (col < 0 || zi < 0 || col >= mapW_ || zi >= mapH_) return true;
  return shotBlock_[static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col)] != 0;
}

bool CrowdWalls::ShotBlocked(engine::Vec2 a, engine::Vec2 b, engine::Vec2& hit) {
  Refresh();
  if (mapW_ == 0) return false;
  if (BlocksShots(a.x, a.y)) {
    hit = a;
    return true;
  }
  // Cell by cell along the segment, so a fast bullet never skips a thin wall.
  float dx = b.x - a.x, dz = b.y - a.y;
  int cx = CellOf(a.x), cz = CellOf(a.y);
  int ex = CellOf(b.x), ez = CellOf(b.y);
  int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
  constexpr float kInf = 1e30f;
  // These are fractions of the segment: tdx is the cost of crossing one cell, tmx the next border.
  // From x 0.5 to 4.5, tdx is 0.25 and tmx starts at 0.125, so borders fall at 0.125, 0.375, 0.625
  // and 0.875.
  float tdx = dx != 0 ? std::abs(1.0f / dx) : kInf, tdz = dz != 0 ? std::abs(1.0f / dz) : kInf;
  float tmx = dx != 0 ? ((dx > 0 ? static_cast<float>(cx + 1) - a.x : a.x - static_cast<float>(cx)) * tdx) : kInf;
  float tmz = dz != 0 ? ((dz > 0 ? static_cast<float>(cz + 1) - a.y : a.y - static_cast<float>(cz)) * tdz) : kInf;
  // Bounds the loop should rounding step past the end cell. The sum is 64-bit because two far
  // distances together can exceed an int.
  std::int64_t guard = std::llabs(std::int64_t{ex} - cx) + std::llabs(std::int64_t{ez} - cz) + 2;
  while ((cx != ex || cz != ez) && guard-- > 0) {
    float t;
    if (tmx < tmz) {
      t = tmx;
      tmx += tdx;
      cx += sx;
    } else {
      t = tmz;
      tmz += tdz;
      cz += sz;
    }
    if (t > 1) break;
    bool blocked = cx < 0 || cz < 0 || cx >= mapW_ || cz >= mapH_ ||
                   shotBlock_[static_cast<std::size_t>(cz) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(cx)] != 0;
    if (blocked) {
      hit = {a.x + dx * t, a.y + dz * t};
      return true;
    }
  }
  return false;
}

bool CrowdWalls::LineWalkable(engine::Vec2 a, engine::Vec2 b, float radius) const {
  if (mapW_ == 0) return true;
  engine::Vec2 d = b - a;
  float len = d.Length();
  // Written as a negated less-than so that a length that is not a number is refused too.
  if (!(len < 4096.0f)) return false;  // farther than any map: not a straight walk
  // Samples lie at most 0.25 apart: a length of 1.1 gives 5 steps. The minimum of 1 keeps the
  // division below valid when a equals b.
  int steps = std::max(1, static_cast<int>(std::ceil(len / 0.25f)));
  // The side lines at the walker's radius too: a straight walk must not scrape a corner.
  engine::Vec2 n = len > 1e-6f ? engine::Vec2{-d.y / len, d.x / len} * radius : engine::Vec2{};
  for (int i = 0; i <= steps; ++i) {
    engine::Vec2 p = a + d * (static_cast<float>(i) / static_cast<float>(steps));
    for (engine::Vec2 q : {p, p + n, p - n})
      if (!Walkable(CellOf(q.x), CellOf(q.y))) return false;
  }
  return true;
}

void CrowdWalls::ResolveWalls(float& x, float& z, float r) const {
  if (mapW_ == 0) return;
  MapPlace p = PlaceOnMap(x, z);
  if (ClearOfWalls(p, x, z, r)) return;
  // A push out of one cell can drive the circle into another, so a second pass follows if the
  // first one moved anything.
  for (int pass = 0; pass < 2; ++pass) {
    bool moved = false;
    if (pass > 0) p = PlaceOnMap(x, z);
    const int c0 = CellOf(x - r), c1 = CellOf(x + r);
    const int z0 = CellOf(z - r), z1 = CellOf(z + r);
    // The push out of one blocked cell (c, zi) the circle overlaps.
    const auto pushOut = [&](int c, int zi) {
      const float fx = static_cast<float>(c), fz = static_cast<float>(zi);
      const float qx = std::clamp(x, fx, fx + 1), qz = std::clamp(z, fz, fz + 1);
      const float ddx = x - qx, ddz = z - qz;
      const float d2 = ddx * ddx + ddz * ddz;
      if (d2 >= r * r) return;
      if (d2 > kOnTheWall) {
        const float d = std::sqrt(d2);
        // Scales the offset from the nearest wall point up to length r: with r 0.4 and d 0.3, push
        // is 1/3 and the centre moves 0.1 away.
        const float push = (r - d) / d;
        x += ddx * push;
        z += ddz * push;
      } else {
        // The centre is inside the blocked cell: leave by the nearest edge into open floor.
        float best = 1e30f;
        float bx = x, bz = z;
        auto consider = [&](float dist, float nx, float nz, int oc, int ozi) {
          if (Walkable(oc, ozi) && dist < best) {
            best = dist;
            bx = nx;
            bz = nz;
          }
        };
        // Only edges leading to walkable cells compete, and the centre lands r beyond the chosen
        // one. If all four neighbours are walled it stays put.
        consider(x - fx, fx - r, z, c - 1, zi);
        consider(fx + 1 - x, fx + 1 + r, z, c + 1, zi);
        consider(z - fz, x, fz - r, c, zi - 1);
        consider(fz + 1 - z, x, fz + 1 + r, c, zi + 1);
        x = bx;
        z = bz;
      }
      moved = true;
    };
    if (p.onMap && r < 1 && walk_[p.cell]) {
      // A circle under a cell's side on open floor reaches no further than the cell's eight
      // neighbours: only the walled ones, in the same order as the whole scan below.
      for (unsigned walled = wallsAround_[p.cell]; walled; walled &= walled - 1) {
        const int k = std::countr_zero(walled);
        const int c = p.col + kStepX[k], zi = p.row + kStepZ[k];
        if (c >= c0 && c <= c1 && zi >= z0 && zi <= z1) pushOut(c, zi);
      }
    } else {
      for (int zi = z0; zi <= z1; ++zi)
        for (int c = c0; c <= c1; ++c)
          if (!Walkable(c, zi)) pushOut(c, zi);
    }
    if (!moved) break;
  }
}

engine::Vec2 CrowdWalls::WalkNearWalls(float x, float z, float r, float mx, float mz, float len) const {
  // For len 1 and r 0.3, Substeps gives 4 moves of a quarter each. Resolving after each one lets
  // the walker slide along a wall.
  const int steps = Substeps(len, r);
  const float stx = mx / static_cast<float>(steps), stz = mz / static_cast<float>(steps);
  float nxp = x, nzp = z;
  for (int s = 0; s < steps; ++s) {
    nxp += stx;
    nzp += stz;
    ResolveWalls(nxp, nzp, r);
  }
  return {nxp, nzp};
}

}  // namespace kit
