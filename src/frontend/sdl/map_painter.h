#pragma once
// The map's floor and walls, baked once per grid into two textures (floor with the walls' soft
// shadows; walls, props and trees with their edges and front faces), in the look of the map's
// theme. Also the small floor-plan pictures of the horde maps for the menu.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/map_themes.h"
#include "frontend/sdl/view.h"

namespace kit {
class GridData;
class MapGrid;
}  // namespace kit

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
  // Bakes again when the grid, a cell of it, the theme, the renderer or the zoom changes.
  void Prepare(SDL_Renderer* renderer, const kit::MapGrid& grid, float pixelsPerMetre);
  void DrawFloor(Gfx& gfx, const View& view) const;
  void DrawWalls(Gfx& gfx, const View& view) const;
  // Map `map`'s floor plan from assets/maps/mapNN.txt as a picture, or nullptr.
  SDL_Texture* Picture(SDL_Renderer* renderer, const std::string& assetsDir, int map);

 private:
  void Release();
  void DrawLayer(Gfx& gfx, const View& view, SDL_Texture* t) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* floor_ = nullptr;
  SDL_Texture* walls_ = nullptr;
  const void* gridKey_ = nullptr;
  std::uint32_t revision_ = 0;
  std::string theme_;
  int pixelsPerCell_ = 0;
  int width_ = 0, height_ = 0;  // cells
  std::map<int, SDL_Texture*> pictures_;
  SDL_Renderer* picturesOwner_ = nullptr;
  MapThemes themes_;
};

}  // namespace frontend
