#pragma once
// The map's floor and walls in the look of the map's theme, baked once per grid and zoom into one
// opaque layer (the floor with the walls' soft shadows, then walls, props and trees with their
// edges and front faces) that a frame copies tile by tile, with the blood that fell on it stamped
// in. Also the small floor-plan pictures of the horde maps for the menu.
#include <SDL.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/effects.h"
#include "frontend/sdl/gfx.h"
#include "frontend/sdl/map_themes.h"
#include "frontend/sdl/view.h"
#include "platform/kit/map_grid.h"

namespace frontend {

// The theme each horde map is drawn in, for its menu picture.
std::string ThemeOfMap(int map);

// A baked grid: floor and walls surfaces at `pixelsPerCell`, ready to become textures.
struct BakedMap {
  SDL_Surface* floor = nullptr;
  SDL_Surface* walls = nullptr;
  int pixelsPerCell = 0;
  BakedMap() = default;
  BakedMap(const BakedMap&) = delete;
  BakedMap& operator=(const BakedMap&) = delete;
  ~BakedMap();
};
std::unique_ptr<BakedMap> BakeMap(const kit::GridData& grid, const MapTheme& theme, int pixelsPerCell);

class MapPainter {
 public:
  MapPainter() = default;
  ~MapPainter();
  MapPainter(const MapPainter&) = delete;
  MapPainter& operator=(const MapPainter&) = delete;

  // Reads the themes; false with a message naming the file and the theme when they are broken.
  bool Open(const std::string& assetsDir, std::string* error);
  // Bakes again when the grid, a cell of it, the theme, the renderer or the zoom changes: floor
  // and walls as one opaque layer at about the screen's scale, in tiles. With `wait` the bake
  // is done before this returns (a one-off picture); without, it runs on a worker thread and the
  // frames go on with the previous bake (or the bare background) until it is ready.
  void Prepare(SDL_Renderer* renderer, const kit::MapGrid& grid, float pixelsPerMetre, bool wait);
  // Stamps the decals that landed since the last frame into the tiles they fall on, and redraws
  // now and then a tile whose decals have faded or gone. Outside the floor's drawing.
  void StampDecals(Gfx& gfx, const Effects& effects);
  void DrawFloor(Gfx& gfx, const View& view);
  // Map `map`'s floor plan from assets/maps/mapNN.txt as a picture, or nullptr.
  SDL_Texture* Picture(SDL_Renderer* renderer, const std::string& assetsDir, int map);

 private:
  struct Key {
    const void* grid = nullptr;
    std::uint32_t revision = 0;
    std::string theme;
    int pixelsPerCell = 0;
    bool operator==(const Key&) const = default;
  };
  // A decal drawn into a tile: at what opacity, and when it is gone, in the effects' clock.
  struct Stamp {
    float opacity, goneAt;
  };
  struct Tile {
    SDL_Texture* texture = nullptr;
    std::vector<Stamp> stamps;
    bool uploaded = false;
    float restoredAt = -1;  // effects' clock
  };
  // One bake: the clean layer in memory (tiles are restored from it) and its tiles on the renderer.
  struct Layer {
    Key key;
    SDL_Surface* clean = nullptr;
    int height = 0;             // cells
    int columns = 0, rows = 0;  // tiles
    std::vector<Tile> tiles;
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer();
  };
  static constexpr int kTileSize = 512;

  static std::unique_ptr<Layer> BakeLayer(const kit::GridData& grid, const MapTheme& theme, Key key);
  void Adopt(std::unique_ptr<Layer> layer);
  // The tile's pixels from the clean layer, with the live decals on it stamped again.
  bool Restore(Gfx& gfx, Layer& layer, int index);
  void StampInto(Gfx& gfx, Layer& layer, int index, const Effects::Decal& d, float opacity);
  bool Touches(const Layer& layer, int index, const Effects::Decal& d) const;
  // Whether a layer (or a bake under way) was made for this grid, theme and about this zoom.
  static bool Serves(const Key& made, const Key& wanted);
  SDL_Rect TileRect(const Layer& layer, int index) const;
  View TileView(const Layer& layer, int index) const;
  std::vector<int> VisibleTiles(const Layer& layer, const View& view) const;

  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Layer> layer_;    // drawn
  std::unique_ptr<Layer> pending_;  // baked, its visible tiles not yet up
  std::future<std::unique_ptr<Layer>> baking_;
  Key bakingKey_;
  const Effects* effects_ = nullptr;
  std::uint64_t stampedSerial_ = 0;
  std::size_t refreshCursor_ = 0;
  std::map<int, SDL_Texture*> pictures_;
  SDL_Renderer* picturesOwner_ = nullptr;
  MapThemes themes_;
};

}  // namespace frontend
