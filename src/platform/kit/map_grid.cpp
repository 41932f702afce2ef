/*
 * Turns a text floor plan into a grid of cells and answers questions about it by world position. A
 * scene field decoded into a MapSource is parsed at once and its grid stored in the owning
 * MapGrid, which hands itself to the crowd system's walls when it awakes. FindMapGrid looks there,
 * so a SolidCell can take its cell only once the map has awoken. Copies of a MapGrid share one
 * parsed grid until one of them changes a cell, and revision counters tell readers that something
 * changed.
 */
#include "platform/kit/map_grid.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/os.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/crowd.h"

namespace kit {

namespace {

// Letters are case-sensitive, and an unknown one leaves `out` unset, so the result must be tested
// first. A new letter also needs its place in kCellChars.
bool CellFromChar(char ch, Cell& out) {
  switch (ch) {
    case '.': out = Cell::Floor; return true;
    case ',': out = Cell::Floor2; return true;
    case '#': out = Cell::Wall; return true;
    case 'o': out = Cell::Obstacle; return true;
    case 'T': out = Cell::Tree; return true;
    case '~': out = Cell::Water; return true;
    case 'b': out = Cell::Barrel; return true;
    case 'S': out = Cell::Spawn; return true;
    case 'P': out = Cell::PlayerStart; return true;
    case 'H': out = Cell::Shop; return true;
    default: return false;
  }
}

// Indexed by the number of the Cell, so the order must follow the enum: Obstacle is 3 and gives
// 'o'.
constexpr char kCellChars[] = {'.', ',', '#', 'o', 'T', '~', 'b', 'S', 'P', 'H'};

}  // namespace

// A kind of cell not listed here blocks walkers.
bool CellWalkable(Cell c) {
  switch (c) {
    case Cell::Floor:
    case Cell::Floor2:
    case Cell::Spawn:
    case Cell::PlayerStart:
    case Cell::Shop: return true;
    default: return false;
  }
}

// Water lets bullets fly over it; a barrel cell is left to the barrel object standing on it,
// which takes the hit itself.
bool CellBlocksShots(Cell c) { return c == Cell::Wall || c == Cell::Obstacle || c == Cell::Tree; }

// The first line sets the width that all others must match. A fault throws before anything is
// returned, so no caller sees half a grid.
GridData GridData::Parse(const std::string& text, const std::string& source) {
  GridData g;
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at the line feed alone; the carriage return of a Windows line end would
    // otherwise count as one more cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rows.push_back(line);
  }
  // A final newline is not a row; blank lines anywhere else are faults.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  if (rows.empty()) throw MapError(source + ": the grid is empty");
  g.width_ = static_cast<int>(rows[0].size());
  g.height_ = static_cast<int>(rows.size());
  g.cells_.resize(static_cast<std::size_t>(g.width_) * static_cast<std::size_t>(g.height_));
  int starts = 0, shops = 0;
  for (int r = 0; r < g.height_; ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    // Blank lines before the last row were kept in `rows`, so r + 1 is the line's number in the
    // text.
    std::string where = source + ": line " + std::to_string(r + 1);
    if (static_cast<int>(row.size()) != g.width_)
      throw MapError(where + ": has " + std::to_string(row.size()) + " cells, the first line has " +
                     std::to_string(g.width_));
    for (int c = 0; c < g.width_; ++c) {
      Cell cell;
      if (!CellFromChar(row[static_cast<std::size_t>(c)], cell))
        throw MapError(where + ": unknown cell '" + std::string(1, row[static_cast<std::size_t>(c)]) + "' at column " +
                       std::to_string(c + 1));
      // The count goes up on start cells alone, as && skips the increment for the others.
      if (cell == Cell::PlayerStart && ++starts > 1)
        throw MapError(where + ": a second player start 'P' at column " + std::to_string(c + 1));
      if (cell == Cell::Shop && ++shops > 1)
        throw MapError(where + ": a second shop 'H' at column " + std::to_string(c + 1));
      g.Set(c, r, cell);
    }
  }
  return g;
}


// ---------------------------------------------------------------- MapGrid

MapGrid::MapGrid() {
  file.owner = this;
  cells.owner = this;
}

// The sources must point at the copy: with the old owner, decoding a field of the copy would load
// the grid into the original. The revisions are not copied and begin at 0.
MapGrid::MapGrid(const MapGrid& o)
    : Component(o), file{o.file.value, this}, cells{o.cells.value, this}, theme(o.theme), grid_(o.grid_) {}

void MapGrid::Awake() {
  CrowdSystem::For(world()).walls().SetMap(this);
  // The views stay over the map: past its edge there is nothing to see.
  if (grid_) world().SetViewBounds(engine::World::GroundBounds{{0, 0}, {static_cast<float>(width()), static_cast<float>(height())}});
}

void MapGrid::OnDestroy() {
  // Find may give null, in which case there are no walls to tell.
  if (CrowdSystem* c = CrowdSystem::Find(world())) c->walls().MapGone(this);
  world().SetViewBounds(std::nullopt);
}

void MapGrid::LoadText(const std::string& text, const std::string& source) {
  // Parse runs before the assignment, so a bad text leaves the old grid and both revisions as they
  // were. Copies that share the old grid keep it.
  grid_ = std::make_shared<GridData>(GridData::Parse(text, source));
  ++revision_;
  ++lookRevision_;
}

void MapGrid::LoadFile(const std::string& relativePath) {
  std::filesystem::path p = engine::os::Utf8Path(world().assetsDir()) / relativePath;
  // Binary mode hands over the line ends untouched; Parse deals with them.
  std::ifstream in(p, std::ios::binary);
  if (!in) throw MapError(relativePath + ": cannot be read (missing or not permitted)");
  std::stringstream ss;
  ss << in.rdbuf();
  LoadText(ss.str(), relativePath);
}

// Without a grid everything is floor.
Cell MapGrid::CellAt(float x, float z) const {
  if (!grid_) return Cell::Floor;
  // In a grid 10 high, x = 2.7 and z = 0.4 give column 2 and row 10 - 1 - 0 = 9, the bottom one.
  // An x of -0.2 floors to -1, which is out of bounds and so a wall.
  int c = grid_->ColOf(x), r = grid_->RowOf(z);
  return grid_->InBounds(c, r) ? grid_->At(c, r) : Cell::Wall;
}

char MapGrid::CharAt(float x, float z) const { return kCellChars[static_cast<int>(CellAt(x, z))]; }

void MapGrid::SetCellAt(float x, float z, Cell c) {
  if (!grid_) return;
  int col = grid_->ColOf(x), row = grid_->RowOf(z);
  if (!grid_->InBounds(col, row)) return;
  // Copies made from one template share the parsed grid; the first change gets its own.
  if (grid_.use_count() > 1) grid_ = std::make_shared<GridData>(*grid_);
  const Cell was = grid_->At(col, row);
  // Writing the same cell again raises no revision, so readers do no work for it.
  if (was == c) return;
  grid_->Set(col, row, c);
  ++revision_;
  // Wall to floor raises both counters, floor to barrel the first alone.
  if (was != Cell::Barrel && c != Cell::Barrel) ++lookRevision_;
}

void SolidCell::OnEnable() {
  MapGrid* map = FindMapGrid(world());
  // A second enable while holding would record the cell's own barrel as what was there before.
  if (!map || holding_) return;
  at_ = object().position();
  was_ = map->CellAt(at_.x, at_.z);
  // Only floor is taken: a barrel never turns a wall or the shop's spot into something else.
  if (!CellWalkable(was_) && was_ != Cell::Barrel) return;
  // The map text may already have a 'b' here; floor is recorded for it, so that no barrel cell
  // stays behind once the object is gone.
  if (was_ == Cell::Barrel) was_ = Cell::Floor;
  map->SetCellAt(at_.x, at_.z, Cell::Barrel);
  holding_ = true;
}

// Gives back the cell at the remembered position, since the object may have moved in the meantime.
// Does nothing if OnEnable took no cell.
void SolidCell::OnDisable() {
  if (!holding_) return;
  holding_ = false;
  if (MapGrid* map = FindMapGrid(world())) map->SetCellAt(at_.x, at_.z, was_);
}

// Listed from the top row down and left to right, so the order is stable for a given map; empty
// without a grid.
std::vector<engine::Vec3> MapGrid::SpawnPoints() const {
  std::vector<engine::Vec3> out;
  if (!grid_) return out;
  for (int r = 0; r < grid_->height(); ++r)
    for (int c = 0; c < grid_->width(); ++c)
      if (grid_->At(c, r) == Cell::Spawn) out.push_back(grid_->CenterOf(c, r));
  return out;
}

namespace {
// Leaves `out` untouched when there is no grid or no such cell.
bool FindCell(const GridData* g, Cell which, engine::Vec3& out) {
  if (!g) return false;
  for (int r = 0; r < g->height(); ++r)
    for (int c = 0; c < g->width(); ++c)
      if (g->At(c, r) == which) {
        out = g->CenterOf(c, r);
        return true;
      }
  return false;
}
}  // namespace

// A map without a 'P' gives a default Vec3, which looks like any other position; HasPlayerStart
// tells the two apart.
engine::Vec3 MapGrid::PlayerStart() const {
  engine::Vec3 p;
  FindCell(grid_.get(), Cell::PlayerStart, p);
  return p;
}

engine::Vec3 MapGrid::ShopPoint() const {
  engine::Vec3 p;
  FindCell(grid_.get(), Cell::Shop, p);
  return p;
}

bool MapGrid::HasPlayerStart() const {
  engine::Vec3 p;
  return FindCell(grid_.get(), Cell::PlayerStart, p);
}

// Null as well when the scene has no crowd system, so callers must test the result.
MapGrid* FindMapGrid(engine::World& world) {
  CrowdSystem* crowd = CrowdSystem::Find(world);
  return crowd ? crowd->walls().map() : nullptr;
}

void RegisterMapGrid(engine::Registry& r) {
  r.Register<MapGrid>("MapGrid")
      .Field("file", &MapGrid::file)
      .Field("cells", &MapGrid::cells)
      .Field("theme", &MapGrid::theme)
      .Computed("width", [](const MapGrid& m) { return m.width(); })
      .Computed("height", [](const MapGrid& m) { return m.height(); });
  r.Register<SolidCell>("SolidCell");
}

}  // namespace kit

namespace engine {

// Serves both fields of a MapGrid: the address of `s` tells whether the text is the rows
// themselves or a file name. Each load replaces the grid, so with both fields given the one
// decoded last counts.
void Codec<kit::MapSource>::Decode(const Json& j, kit::MapSource& s, const DecodeContext&) {
  std::string text;
  bool inlineRows = s.owner && &s == &s.owner->cells;
  if (j.is_string()) {
    text = j.get<std::string>();
  } else if (inlineRows && j.is_array()) {
    for (const Json& row : j) {
      if (!row.is_string()) throw ValueError("expected a list of rows (strings), got " + JsonKind(row));
      // The list ["##", ".."] becomes "##\n..\n", the same text a file would hold; Parse drops the
      // final newline.
      text += row.get<std::string>() + "\n";
    }
  } else {
    throw ValueError(std::string(inlineRows ? "expected rows (a string or a list of strings)" : "expected a file name") +
                     ", got " + JsonKind(j));
  }
  s.value = text;
  // A source outside a MapGrid just keeps its text, unchecked.
  if (!s.owner) return;
  try {
    if (inlineRows)
      s.owner->LoadText(text, "inline cells");
    else
      s.owner->LoadFile(text);
  } catch (const kit::MapError& e) {
    // Grid faults leave as the same ValueError as a wrong JSON type, with the line named by Parse
    // kept in the message.
    throw ValueError(e.what());
  }
}

}  // namespace engine
