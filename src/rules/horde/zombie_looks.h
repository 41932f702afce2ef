#pragma once
// The zombies' and bosses' figures, by the look a kit character wears: colours, build and arms,
// which the window draws them by. A character's look is one of these, a playable character's
// ("player", "player_N") or none; any other refuses the scene that gives it, naming the look.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// The drawing a look adds to the plain figure.
enum class FigureStyle { Plain, Clown, Giant };

inline constexpr int kShirtVariants = 4;  // the shirts a look may vary between, by the object's variant

struct ZombieLook {
  std::string_view name;
  std::uint32_t skin;                                   // 0xRRGGBB
  std::array<std::uint32_t, kShirtVariants> shirts;     // by variant; alike where the look never varies
  std::uint32_t hair, pants;
  float scale;      // drawn size relative to the collision radius
  float shoulders;  // half width of the shoulders, in radii
  float reach;      // how far the arms reach forward, in radii
  float arms;       // the arms' thickness, in radii
  FigureStyle style;
};

std::span<const ZombieLook> ZombieLooks();
// The look of that name, or null.
const ZombieLook* FindZombieLook(std::string_view name);
// Whether a character may wear `look`: a zombie look, a playable character's, or none.
bool IsCharacterLook(std::string_view look);

// Makes a scene that gives a character any other look refuse to load.
void RegisterLookCheck();

}  // namespace game
