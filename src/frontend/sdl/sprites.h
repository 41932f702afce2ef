#pragma once
// Every picture the UI names, drawn procedurally so that no image files ship: weapon and
// ammunition icons, map pictures, bars, panels, buttons, joysticks and small symbols. A name
// this file does not know draws a neutral framed rectangle.
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/sdl/gfx.h"

namespace frontend {

struct SpriteContext {
  Gfx& gfx;
  float time = 0;  // seconds, for the few pictures that pulse
  // The floor plan of a horde map (by number) as a texture, or nullptr (then a generic picture).
  std::function<SDL_Texture*(int map)> mapPicture;
};

enum class WeaponFamily { Handgun, Revolver, Smg, Shotgun, Rifle, Sniper, Rocket, Minigun, Bow, Crossbow,
                          Flamethrower, Knife, Machete, Bat, Axe, Katana, Crowbar, Cleaver, Chainsaw };
// The family a kit weapon's look is drawn as ("smg", "rocket_launcher"), or nothing for a look
// the window has no drawing of.
std::optional<WeaponFamily> FamilyOfLook(std::string_view look);
// The family of a shop item number (its catalogue look's; a number outside it: the handgun's).
WeaponFamily FamilyOfWeapon(int item);
// The catalogue item whose picture shows a weapon named by its icon ("weapon_12") or by a look
// (the first item drawn in that look's family), or -1.
int WeaponItemForName(const std::string& name);

// The natural width / height of a picture, for images that preserve their aspect.
float SpriteAspect(const std::string& name);
// Whether a name is one this file draws (anything else gets the neutral frame).
bool IsKnownSprite(const std::string& name);

// Draws `name` into `box` (SDL pixels), tinted, filled from the left up to `fill` (0..1).
void DrawSprite(SpriteContext& ctx, const std::string& name, SDL_FRect box, Rgba tint, float fill = 1);

}  // namespace frontend
