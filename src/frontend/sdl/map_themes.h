#pragma once
// The maps' looks, from assets/themes/map_themes.json: for each theme the keys that pick it and
// the styles and colours of its floor, walls, props, tree canopies, liquids and what lies beyond
// the map's edge.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace frontend {

enum class FloorStyle { Asphalt, Concrete, Sand, Grass, Tiles, Planks, Dirt, Ash };
enum class WallStyle { Building, Concrete, Rock, Hedge, Metal, Stone, Roof, Container, Tiles };
enum class PropStyle { Crate, Car, Rubble, Machine, Sandbag, Tombstone, Bed, Hay, Container };
enum class LiquidStyle { Water, Lava, Oil };

struct MapTheme {
  std::string name;
  std::vector<std::string> keys;  // a theme name containing one of these picks the theme
  FloorStyle floorStyle = FloorStyle::Concrete;
  std::uint32_t floor = 0, floor2 = 0;  // colours are 0xRRGGBB
  float noise = 0;                      // 0..1 strength of the floor's grain
  WallStyle wallStyle = WallStyle::Concrete;
  std::uint32_t wallTop = 0, wallFace = 0, wallEdge = 0;
  PropStyle propStyle = PropStyle::Crate;
  std::uint32_t prop = 0, propDark = 0;
  std::uint32_t canopy = 0, canopyDark = 0;
  LiquidStyle liquid = LiquidStyle::Water;
  std::uint32_t liquid1 = 0, liquid2 = 0;
  std::uint32_t outside = 0;  // beyond the map's edge
};

class ThemeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MapThemes {
 public:
  static constexpr const char* kFile = "themes/map_themes.json";

  // Throws ThemeError naming the file, the theme and the fault.
  static MapThemes Read(const std::string& assetsDir);
  // The same from text; `file` names it in messages.
  static MapThemes Parse(const std::string& text, const std::string& file);

  // The look for a theme name, matched loosely: the themes are checked in the file's order and
  // the first with a key found in the name wins ("desert_base" looks like "desert"), so the file
  // lists the more specific keys ("desert_city", "hell") before the general ones ("desert",
  // "city"). A name no key matches gets the default look.
  const MapTheme& Named(const std::string& theme) const;

 private:
  std::vector<MapTheme> themes_;
  MapTheme default_;
};

}  // namespace frontend
