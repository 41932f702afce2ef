#pragma once
// The horde maps by number, as their one table (assets/config/maps.json) gives them: the slug of
// the scene, the theme the window draws it in, its picture on the menu's map screen, how a closed
// map opens and the profile key that keeps it open. The rows are written into map_table.inc.
#include <iterator>
#include <string_view>

namespace game {

// How a map that starts closed is opened.
enum class MapOpening {
  Always,         // never closed
  WinOnMap,       // a victory on the map `by`
  WinOfDuration,  // a victory in a game of the duration `by` (0 short, 1 medium, 2 insane)
  Price,          // bought in the menu for `by` of the bank's money
};

struct MapRow {
  int number;                   // 1 to kMapCount; the scene number too
  std::string_view slug;        // assets/scenes/NN_slug.json
  std::string_view theme;       // its look in assets/themes/map_themes.json
  int picture;                  // its entry in the menu's Map_Images
  MapOpening opens;
  int by;                       // what opens it, by `opens`
  bool nameless;                // on sale with its name hidden until bought
  std::string_view profileKey;  // its flag in the profile, 1 once open; empty: none
};

}  // namespace game

#include "rules/profile/map_table.inc"

namespace game {

inline constexpr int kMapCount = static_cast<int>(std::size(kMapTable));

// The row of map `number`, or null for a number that is no horde map.
constexpr const MapRow* FindMap(int number) {
  return number >= 1 && number <= kMapCount ? &kMapTable[number - 1] : nullptr;
}

}  // namespace game
