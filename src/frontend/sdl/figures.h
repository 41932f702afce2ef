#pragma once
// Top-down figures of the characters: the player with a gun, the zombie kinds with their arms
// reaching forward, larger bosses, and the dead lying flat and fading. Drawn in metres in the
// figure's own frame (x forward along its facing), so one drawing serves every zoom and turn.
#include <string>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/view.h"

namespace frontend {

struct FigurePose {
  engine::Vec3 position;
  engine::Vec2 facing{0, 1};  // ground plane
  float radius = 0.5f;        // metres
  float walkPhase = 0;        // radians; advances with the distance walked
  float hitFlash = 0;         // 0..1, just hit
  float deadFor = -1;         // seconds since death, or < 0 while alive
  bool player = false;
  int variant = 0;            // small per-object differences in colour
  std::string weapon;         // the look of the weapon in hand ("smg", "machete"...); empty: none
  float lookScale = 0;        // LookScale of the look when the caller knows it (0: work it out)
};

// The size a look is drawn at, relative to its radius (bosses read bigger than they collide).
float LookScale(const std::string& look);
void DrawFigureShadow(Gfx& gfx, const View& view, const FigurePose& pose, const std::string& look);
void DrawFigure(Gfx& gfx, const View& view, const FigurePose& pose, const std::string& look);
// The same, centred on the pixel `at` with `pixelsPerMetre` (the atlas bakes figures with it).
void DrawFigureAt(Gfx& gfx, SDL_FPoint at, float pixelsPerMetre, const FigurePose& pose, const std::string& look);
// Whether a look's colours change with FigurePose::variant (a walker's rags do).
bool LookHasVariants(const std::string& look);
// How many variants a look has when it has them.
inline constexpr int kLookVariants = 4;

}  // namespace frontend
