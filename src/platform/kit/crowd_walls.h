#pragma once
// The walls the crowd walks against, taken from the map grid: cells to walk and cells that stop
// shots, a padded copy for the flow fields, and the clearance tables that let most walks skip
// the wall test. Cells here are counted from the bottom: zi = floor(z), not the text row.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"
#include "platform/kit/map_grid.h"

namespace kit {

// The cell of a coordinate: a place past any map, or not a number, gives a cell off every map
// instead of an overflowing conversion.
inline int CellOf(float v) {
  const float f = std::floor(v);
  return f >= -1.0e9f && f <= 1.0e9f ? static_cast<int>(f) : -1;
}

class CrowdWalls {
 public:
  // ---- the map
  void SetMap(MapGrid* map);
  void MapGone(MapGrid* map);
  MapGrid* map() const { return map_.Get(); }
  // Takes the walls from the map again if it changed since (inline: every steer asks).
  void Refresh() {
    const MapGrid* m = map_.Get();
    if (m && !m->loaded()) m = nullptr;
    if (m == wallsOf_ && (!m || m->revision() == wallsRevision_)) return;
    TakeWalls(m);
  }
  // Counts the changes of the walls: what is made from them keeps the count it was made for.
  std::uint32_t version() const { return version_; }

  // ---- walls for walking and for shots (open floor without a map)
  int width() const { return mapW_; }
  int height() const { return mapH_; }
  bool Walkable(int col, int zi) const;
  bool BlocksShots(float x, float z) const;
  // The point where a shot from a to b first meets a cell that blocks shots; false if none.
  bool ShotBlocked(engine::Vec2 a, engine::Vec2 b, engine::Vec2& hit);
  // Whether a walker of the radius walks straight from a to b without meeting a wall.
  bool LineWalkable(engine::Vec2 a, engine::Vec2 b, float radius) const;
  // The walk cells with a wall border: [(zi + 1) * padWidth() + col + 1].
  const std::vector<std::uint8_t>& walkPad() const { return walkPad_; }
  int padWidth() const { return padW_; }
  // The rings of open floor round each cell, 0 to 3: [zi * width() + col].
  const std::uint8_t* clearance() const { return clearance_.data(); }

  // ---- walks
  // Where a walker of radius r at (x, z) ends after a move of (mx, mz), len long, against the
  // walls: at once when no wall is in reach, else in substeps.
  engine::Vec2 Walk(float x, float z, float r, float mx, float mz, float len) const {
    if (mapW_ == 0 || ClearOfWalls(x, z, r + len)) return {x + mx, z + mz};
    return WalkNearWalls(x, z, r, mx, mz, len);
  }
  // The same in substeps, for a move that may reach a wall.
  engine::Vec2 WalkNearWalls(float x, float z, float r, float mx, float mz, float len) const;
  // The crowd's arrays an eight-wide walk reads and writes, by agent.
  struct WalkArrays {
    const float *x, *z, *r, *mx, *mz, *len;
    float *nx, *nz;
  };
  // WalkNearWalls for eight listed agents at once.
  void WalkNearWallsEight(const std::uint32_t* agents, const WalkArrays& a) const;

  // Whether (x, z) is on the map, and its cell, column and row there (all 0 off the map, so that
  // lookups stay in bounds without a branch). Negative places count as off the map too: a cast
  // would round them towards it. On a map only.
  struct MapPlace {
    bool onMap;
    int col, row;
    std::size_t cell;
  };
  MapPlace PlaceOnMap(float x, float z) const {
    const bool onMap = (x >= 0) & (z >= 0) & (x < static_cast<float>(mapW_)) & (z < static_cast<float>(mapH_));
    const int col = static_cast<int>(onMap ? x : 0.0f), row = static_cast<int>(onMap ? z : 0.0f);
    return {onMap, col, row, static_cast<std::size_t>(row * mapW_ + col)};
  }
  // True when no wall is nearer to (x, z), at p on the map, than reach: a move that short needs
  // no wall test. First by the whole rings of open floor round the cell (off the map counts as
  // walled), then by its walled neighbours.
  bool ClearOfWalls(const MapPlace& p, float x, float z, float reach) const {
    return (p.onMap ? clearance_[p.cell] : 0.0f) >= reach || NoWallWithin(p, x, z, reach);
  }
  bool ClearOfWalls(float x, float z, float reach) const { return ClearOfWalls(PlaceOnMap(x, z), x, z, reach); }
  // The same by the walled neighbours of the cell alone, for a reach under a cell's side; without
  // a branch, as the crowd step runs it over a list of places near walls.
  bool NoWallWithin(const MapPlace& p, float x, float z, float reach) const {
    return p.onMap & (reach < 1) & (walk_[p.cell] != 0) &
           ((WallsWithin(x - static_cast<float>(p.col), z - static_cast<float>(p.row), reach) & wallsAround_[p.cell]) == 0);
  }
  bool NoWallWithin(float x, float z, float reach) const { return NoWallWithin(PlaceOnMap(x, z), x, z, reach); }

  // Flow field steps: 1-8 name a neighbour by these offsets (minus one), kNoStep none.
  static constexpr int kStepX[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, kStepZ[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr std::uint8_t kNoStep = 0;

 private:
  static constexpr float kOnTheWall = 1e-12f;  // square metres: a centre this near a wall cell is inside it
  // Substeps shorter than the radius for a move of len: no wall is ever skipped, whatever the speed.
  static int Substeps(float len, float r) {
    const float maxStep = std::max(0.05f, std::min(r, 0.45f));
    // A move longer than any map (a body flung by a huge force) is cut to as many steps as
    // cross the largest one, never to an overflowing count.
    constexpr float kMostSteps = 1 << 16;
    const float steps = std::ceil(len / maxStep);
    return steps < kMostSteps ? std::max(1, static_cast<int>(steps)) : static_cast<int>(kMostSteps);
  }
  // The walls of m, a loaded map (none: open floor), and their tables.
  void TakeWalls(const MapGrid* m);
  void ResolveWalls(float& x, float& z, float r) const;
  // The neighbours of a cell (bits as the flow field's steps, minus one) that come nearer than
  // reach to the place (fx, fz) inside it.
  static std::uint8_t WallsWithin(float fx, float fz, float reach) {
    const float gx = 1 - fx, gz = 1 - fz, r2 = reach * reach;
    return static_cast<std::uint8_t>((fx * fx + fz * fz < r2) | (fz < reach) << 1 | (gx * gx + fz * fz < r2) << 2 | (fx < reach) << 3 |
                                     (gx < reach) << 4 | (fx * fx + gz * gz < r2) << 5 | (gz < reach) << 6 |
                                     (gx * gx + gz * gz < r2) << 7);
  }

  engine::Ref<MapGrid> map_;
  std::uint32_t wallsRevision_ = 0;
  const MapGrid* wallsOf_ = nullptr;
  std::uint32_t version_ = 0;
  int mapW_ = 0, mapH_ = 0;
  std::vector<std::uint8_t> walk_, shotBlock_;  // indexed [zi * mapW_ + col], zi = floor(z)
  std::vector<std::uint8_t> walkPad_;           // walk_ with a wall border: [(zi + 1) * padW_ + col + 1]
  std::vector<std::uint8_t> clearance_;         // rings of open floor round a cell, 0 to 3
  std::vector<std::uint8_t> wallsAround_;       // of the eight neighbours, the walled ones (off the map too)
  int padW_ = 0;
};

}  // namespace kit
