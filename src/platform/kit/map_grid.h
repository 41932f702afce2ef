#pragma once
// The floor plan of a map: a text grid of 1 m cells (walls, obstacles, trees, water, barrels,
// floor, spawn points, the player start and the shop). Movement and shots read it; it creates
// no objects of its own (the game's scenes place spawn points and props).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

// A grid that cannot be read; the message names the file and the line.
class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Cell : std::uint8_t { Floor, Floor2, Wall, Obstacle, Tree, Water, Barrel, Spawn, PlayerStart, Shop };

// A parsed grid. Cell (col, row) covers x in [col, col+1) and z in [height-1-row, height-row),
// so the text reads as the screen shows it (row 0 is the top, the highest z).
class GridData {
 public:
  // Throws MapError naming `source` and the line of the first fault.
  static GridData Parse(const std::string& text, const std::string& source);

  int width() const { return width_; }
  int height() const { return height_; }
  Cell At(int col, int row) const { return cells_[static_cast<std::size_t>(row) * width_ + col]; }
  bool InBounds(int col, int row) const { return col >= 0 && row >= 0 && col < width_ && row < height_; }
  // Cell indices from world coordinates; outside the grid they are out of bounds.
  int ColOf(float x) const { return static_cast<int>(std::floor(x)); }
  int RowOf(float z) const { return height_ - 1 - static_cast<int>(std::floor(z)); }
  engine::Vec3 CenterOf(int col, int row) const {
    return {static_cast<float>(col) + 0.5f, 0, static_cast<float>(height_ - 1 - row) + 0.5f};
  }
  void Set(int col, int row, Cell c) { cells_[static_cast<std::size_t>(row) * width_ + col] = c; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Cell> cells_;
};

bool CellWalkable(Cell c);
bool CellBlocksShots(Cell c);

class MapGrid;

// The grid's source as a scene file gives it. Setting it reads and checks the grid at once, so a
// bad grid refuses the whole scene with the file, object and field, plus the grid's own line.
struct MapSource {
  std::string value;
  MapGrid* owner = nullptr;
};

// The map's walls and floor, for movement, shots, spawn points and the frontend's looks.
class MapGrid : public engine::Component {
 public:
  MapGrid();
  MapGrid(const MapGrid& o);

  // A grid file under the assets folder, e.g. "maps/test_walls.txt".
  MapSource file;
  // Rows given inline (fixtures): one string with a line per row, or a list of rows.
  MapSource cells;
  // Which looks the frontend draws the walls and floor in ("city", "factory", "woods"...).
  std::string theme;

  // Reads a grid file (relative to the assets folder) or inline rows; throws MapError.
  void LoadFile(const std::string& relativePath);
  void LoadText(const std::string& text, const std::string& source);

  bool loaded() const { return grid_ != nullptr; }
  int width() const { return grid_ ? grid_->width() : 0; }
  int height() const { return grid_ ? grid_->height() : 0; }
  const GridData* grid() const { return grid_.get(); }
  // The cell under a world position; outside the grid reads as a wall.
  Cell CellAt(float x, float z) const;
  char CharAt(float x, float z) const;
  bool IsWalkable(float x, float z) const { return CellWalkable(CellAt(x, z)); }
  bool BlocksShots(float x, float z) const { return CellBlocksShots(CellAt(x, z)); }
  // Changes a cell at run time (a barrel that blew up leaves floor); walls and flow fields follow.
  void SetCellAt(float x, float z, Cell c);
  std::uint32_t revision() const { return revision_; }
  // Counts the changes of what the floor and walls look like: a barrel cell looks like floor
  // (the barrel object on it draws itself), so a barrel coming and going leaves it alone.
  std::uint32_t lookRevision() const { return lookRevision_; }

  void Awake() override;
  void OnDestroy() override;

  // World positions of cell centres (y = 0).
  std::vector<engine::Vec3> SpawnPoints() const;
  engine::Vec3 PlayerStart() const;
  engine::Vec3 ShopPoint() const;
  bool HasPlayerStart() const;

 private:
  std::shared_ptr<GridData> grid_;  // shared by copies until one of them changes a cell
  std::uint32_t revision_ = 0;
  std::uint32_t lookRevision_ = 0;
};

// Holds the map cell under its object as a barrel cell (solid to walkers, open to shots, which
// hit the object itself) while the object is active, and gives the cell back as it was when the
// object goes: a barrel that blows up leaves floor, one that comes back stands in the way again.
class SolidCell : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool holding_ = false;
  Cell was_ = Cell::Floor;
  engine::Vec3 at_;
};

// The map grid of the current scene, or nullptr (open floor everywhere).
MapGrid* FindMapGrid(engine::World& world);

// Registers MapGrid for scene files, automation and tests.
void RegisterMapGrid(engine::Registry& r);

}  // namespace kit

namespace engine {
template <>
struct Codec<kit::MapSource> {
  static const char* Name() { return "map grid"; }
  static Json Encode(const kit::MapSource& s) { return s.value; }
  static void Decode(const Json& j, kit::MapSource& s, const DecodeContext&);
};
}  // namespace engine
