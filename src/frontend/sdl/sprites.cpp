/*
 * Draws the window's sprites from plain shapes, picked by name: weapons, ammunition, portraits,
 * map pictures, bars, panels and icons. DrawSprite cuts the box to the share asked for, fits it to
 * the aspect that SpriteAspect gives, wraps it in a Pen and runs a chain of name tests whose first
 * match draws. Names are either fixed words listed in kNamed or a prefix with a number, which
 * NumberAfter reads. Weapon names pass through an item number to a family, so items of a family
 * share a drawing and differ in finish and length. Nothing is kept between calls: what moves is
 * worked out from the context's clock.
 */
#include "frontend/sdl/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/sdl/figures.h"
#include "rules/profile/characters.h"
#include "rules/profile/map_table.h"
#include "rules/shop/weapon_catalogue.h"

namespace frontend {

namespace {

// A full turn in radians. Angle 0 points right and angles grow downward on the screen, so a
// quarter turn points down and minus a quarter points up.
constexpr float kTau = 6.2831853f;

// Draws in coordinates relative to a box: u across, v down, both 0..1. In shadow mode every
// colour becomes a soft dark copy, so a silhouette can be stamped under itself.
struct Pen {
  Gfx& g;
  // The box in pixels. Nothing clamps u and v to it, so coordinates outside 0..1 draw outside the
  // box.
  SDL_FRect b;
  // Applied by C to each colour it makes. Drawing that goes straight to `g` with its own Rgba must
  // apply the tint itself.
  Rgba tint;
  bool shadow = false;

  float X(float u) const { return b.x + u * b.w; }
  float Y(float v) const { return b.y + v * b.h; }
  // The shorter side scales radii and line widths, so circles stay round in a box that isn't
  // square. In a 200 by 100 box a radius of 0.1 is 10 pixels, while 0.1 in u is 20.
  float S() const { return std::min(b.w, b.h); }
  // Makes a colour from 0xRRGGBB with the tint applied. In shadow mode the hex is ignored and only
  // opacity counts: alpha 255 under a tint of alpha 128 gives 255 * 0.45 * 128 / 255, cut to 57.
  Rgba C(std::uint32_t hex, std::uint8_t a = 255) const {
    if (shadow) return Rgba{0, 0, 0, static_cast<std::uint8_t>(a * 0.45f * tint.a / 255.0f)};
    return Tint(Hex(hex, a), tint);
  }
  // For a colour already made by C and then changed, such as a shaded casing: the tint is in it,
  // so it isn't applied again.
  Rgba K(Rgba c) const { return shadow ? Rgba{0, 0, 0, static_cast<std::uint8_t>(c.a * 0.45f)} : c; }
  // Takes two opposite corners, not a corner and a size; the same goes for Grad and RRect.
  void Rect(float u0, float v0, float u1, float v1, Rgba c) const { g.FillRect(X(u0), Y(v0), X(u1) - X(u0), Y(v1) - Y(v0), c); }
  void Grad(float u0, float v0, float u1, float v1, Rgba top, Rgba bottom) const {
    g.FillGradientRect(X(u0), Y(v0), X(u1) - X(u0), Y(v1) - Y(v0), top, bottom);
  }
  void RRect(float u0, float v0, float u1, float v1, float r, Rgba c) const {
    g.FillRoundedRect(X(u0), Y(v0), X(u1) - X(u0), Y(v1) - Y(v0), r * S(), c);
  }
  // The points reach FillConvex in the order given, so list them round the outline. A shape with
  // notches is put together from several calls.
  void Poly(std::initializer_list<SDL_FPoint> uv, Rgba c) const {
    std::vector<SDL_FPoint> p;
    for (auto q : uv) p.push_back({X(q.x), Y(q.y)});
    g.FillConvex(p.data(), static_cast<int>(p.size()), c);
  }
  void Circle(float u, float v, float r, Rgba c) const { g.FillCircle(X(u), Y(v), r * S(), c); }
  // Radii are inner then outer, and an inner radius of 0 gives a full disc or a slice. The angles
  // are a start and a sweep, not a start and an end.
  void Ring(float u, float v, float r0, float r1, Rgba c, float start = 0, float sweep = kTau) const {
    g.FillArc(X(u), Y(v), r0 * S(), r1 * S(), start, sweep, c);
  }
  void Line(float u0, float v0, float u1, float v1, float w, Rgba c) const { g.Line(X(u0), Y(v0), X(u1), Y(v1), w * S(), c); }
};

// The largest box of the given aspect (w / h) centred in `box`.
SDL_FRect Fit(SDL_FRect box, float aspect) {
  // Aspect 0 is how a sprite says it stretches, so the box comes back as it is. The same test
  // keeps empty boxes away from the divisions below.
  if (aspect <= 0 || box.w <= 0 || box.h <= 0) return box;
  float w = box.w, h = box.h;
  // A box too wide for the aspect loses width, otherwise height. A 200 by 50 box at aspect 2 has a
  // ratio of 4, so w becomes 100 and the result starts 50 pixels further right.
  if (w / h > aspect) w = h * aspect;
  else h = w / aspect;
  return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The number after a prefix ("weapon_12" -> 12), or -1.
int NumberAfter(const std::string& s, const char* prefix) {
  // Accepts one to four digits and nothing after them. A bare "weapon_", "weapon_12345" and
  // "weapon_1x" give -1, and the limit keeps v at 9999 or below, so it can't overflow.
  std::size_t n = std::char_traits<char>::length(prefix);
  if (!StartsWith(s, prefix) || s.size() == n || s.size() > n + 4) return -1;
  int v = 0;
  for (std::size_t i = n; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// ---------------------------------------------------------------- weapons (side view, muzzle right)

// Whether the catalogue's item fires while the trigger is held.
bool IsAutomatic(int item) {
  // The range test must come first, as the item indexes the catalogue directly.
  return item >= 0 && item < game::kCatalogueItems && game::WeaponCatalogue()[static_cast<std::size_t>(item)].automatic;
}

// Every kit weapon look the window draws, with the family it is drawn as.
struct WeaponLook {
  std::string_view look;
  WeaponFamily family;
};
// The look names are the strings the catalogue and the figures use. Two looks may share a family,
// as the rocket and grenade launchers do, so a look gives one family but a family doesn't give
// back one look.
constexpr WeaponLook kWeaponLooks[] = {
    {"handgun", WeaponFamily::Handgun},       {"revolver", WeaponFamily::Revolver},
    {"smg", WeaponFamily::Smg},               {"shotgun", WeaponFamily::Shotgun},
    {"rifle", WeaponFamily::Rifle},           {"sniper", WeaponFamily::Sniper},
    {"rocket_launcher", WeaponFamily::Rocket}, {"grenade_launcher", WeaponFamily::Rocket},
    {"minigun", WeaponFamily::Minigun},       {"bow", WeaponFamily::Bow},
    {"crossbow", WeaponFamily::Crossbow},     {"flamethrower", WeaponFamily::Flamethrower},
    {"knife", WeaponFamily::Knife},           {"machete", WeaponFamily::Machete},
    {"bat", WeaponFamily::Bat},               {"axe", WeaponFamily::Axe},
    {"katana", WeaponFamily::Katana},         {"crowbar", WeaponFamily::Crowbar},
    {"cleaver", WeaponFamily::Cleaver},       {"chainsaw", WeaponFamily::Chainsaw},
};

// Finishes vary by item so that the weapons of one family can be told apart.
std::uint32_t MetalOf(int item) {
  // Item 8 gets entry 2, 0x5B5F66. The remainder is taken on an unsigned value, so the index stays
  // within 0..5 for a negative item too.
  static const std::uint32_t metals[] = {0x3A3D42, 0x23252A, 0x5B5F66, 0x4A4034, 0x3C4A36, 0x6B6F78};
  return metals[static_cast<std::size_t>(item) % 6];
}

// Lays the parts down back to front, so the order of calls in a case decides what covers what.
// Each colour comes from the pen, which lets DrawSprite run the same code once as a shadow and
// once in colour. Coordinates assume the 2:1 box that SpriteAspect gives weapons.
void DrawWeapon(const Pen& p, WeaponFamily f, int item) {
  const Rgba metal = p.C(MetalOf(item)), dark = p.C(0x17181B), light = p.C(0x9AA0A8), wood = p.C(0x7A4A24),
             woodDark = p.C(0x55321A), olive = p.C(0x4E5A35), red = p.C(0xB8322A), brass = p.C(0xC89B3C);
  // Items 0, 1 and 2 get 0.9, 0.95 and 1.0, then it repeats. Only some families use it, and there
  // it moves the muzzle end while the grip stays put.
  const float len = 0.9f + 0.1f * static_cast<float>(item % 3) / 2.0f;  // small length variation
  switch (f) {
    case WeaponFamily::Handgun:
      // The right edge runs from 0.688 at the shortest length to 0.74 at the longest.
      p.Rect(0.22f, 0.30f, 0.22f + 0.52f * len, 0.46f, metal);
      p.Rect(0.24f, 0.30f, 0.22f + 0.50f * len, 0.34f, light);
      p.Poly({{0.26f, 0.45f}, {0.44f, 0.45f}, {0.40f, 0.82f}, {0.22f, 0.82f}}, dark);
      p.Ring(0.46f, 0.50f, 0.035f, 0.07f, dark, 0, kTau / 2);
      break;
    case WeaponFamily::Revolver:
      p.Rect(0.40f, 0.32f, 0.90f, 0.42f, metal);
      p.Circle(0.40f, 0.42f, 0.13f, light);
      p.Circle(0.40f, 0.42f, 0.07f, metal);
      p.Poly({{0.22f, 0.40f}, {0.34f, 0.44f}, {0.28f, 0.84f}, {0.12f, 0.80f}}, wood);
      p.Ring(0.48f, 0.52f, 0.035f, 0.07f, dark, 0, kTau / 2);
      break;
    case WeaponFamily::Smg:
      p.Rect(0.20f, 0.30f, 0.78f, 0.50f, metal);
      // The barrel starts where the body ends and takes all the length change, ending at 0.92 at
      // most.
      p.Rect(0.78f, 0.36f, 0.78f + 0.14f * len, 0.43f, dark);
      p.Poly({{0.46f, 0.50f}, {0.56f, 0.50f}, {0.58f, 0.90f}, {0.49f, 0.90f}}, dark);
      p.Poly({{0.26f, 0.50f}, {0.36f, 0.50f}, {0.32f, 0.78f}, {0.22f, 0.78f}}, dark);
      p.Line(0.20f, 0.36f, 0.04f, 0.40f, 0.05f, dark);
      p.Line(0.04f, 0.40f, 0.06f, 0.56f, 0.05f, dark);
      break;
    case WeaponFamily::Shotgun:
      p.Rect(0.30f, 0.36f, 0.30f + 0.66f * len, 0.44f, metal);
      p.Rect(0.40f, 0.45f, 0.30f + 0.56f * len, 0.51f, dark);
      p.RRect(0.50f, 0.44f, 0.68f, 0.55f, 0.03f, wood);
      p.Rect(0.26f, 0.35f, 0.42f, 0.50f, metal);
      p.Poly({{0.02f, 0.42f}, {0.28f, 0.36f}, {0.30f, 0.52f}, {0.04f, 0.66f}}, wood);
      // The catalogue's flag decides this, not the look, so two shotguns of the same look can
      // differ here.
      if (IsAutomatic(item)) p.Circle(0.38f, 0.62f, 0.12f, dark);  // an automatic's drum
      break;
    case WeaponFamily::Rifle:
      // Odd items are olive and the others bare metal; the stock below goes by threes instead.
      // Item 9 has an olive body and a wooden stock, item 10 a metal body and a dark one.
      p.Rect(0.24f, 0.32f, 0.72f, 0.48f, item % 2 ? olive : metal);
      p.Rect(0.72f, 0.37f, 0.72f + 0.22f * len, 0.43f, dark);
      p.Rect(0.34f, 0.25f, 0.56f, 0.32f, dark);
      p.Poly({{0.44f, 0.48f}, {0.54f, 0.48f}, {0.58f, 0.84f}, {0.48f, 0.86f}}, dark);
      p.Poly({{0.28f, 0.48f}, {0.36f, 0.48f}, {0.32f, 0.72f}, {0.24f, 0.72f}}, dark);
      p.Poly({{0.02f, 0.38f}, {0.24f, 0.33f}, {0.24f, 0.48f}, {0.04f, 0.60f}}, item % 3 == 0 ? wood : dark);
      break;
    case WeaponFamily::Sniper:
      p.Rect(0.26f, 0.38f, 0.60f, 0.50f, item % 2 ? olive : metal);
      // The barrel already reaches 0.99, so this family leaves out the length variation.
      p.Rect(0.60f, 0.41f, 0.99f, 0.46f, dark);
      p.RRect(0.34f, 0.24f, 0.58f, 0.33f, 0.04f, dark);
      p.Circle(0.58f, 0.285f, 0.05f, light);
      p.Rect(0.42f, 0.33f, 0.46f, 0.38f, dark);
      p.Poly({{0.02f, 0.40f}, {0.26f, 0.38f}, {0.26f, 0.52f}, {0.06f, 0.64f}}, item % 2 ? olive : wood);
      p.Line(0.78f, 0.46f, 0.72f, 0.70f, 0.02f, dark);
      p.Line(0.78f, 0.46f, 0.84f, 0.70f, 0.02f, dark);
      break;
    case WeaponFamily::Rocket:
      p.RRect(0.06f, 0.30f, 0.94f, 0.50f, 0.08f, olive);
      p.Poly({{0.94f, 0.28f}, {0.99f, 0.30f}, {0.99f, 0.50f}, {0.94f, 0.52f}}, dark);
      p.Poly({{0.00f, 0.26f}, {0.08f, 0.30f}, {0.08f, 0.50f}, {0.00f, 0.54f}}, dark);
      p.Rect(0.40f, 0.50f, 0.46f, 0.74f, dark);
      p.Rect(0.56f, 0.50f, 0.62f, 0.68f, dark);
      p.RRect(0.44f, 0.20f, 0.56f, 0.30f, 0.02f, dark);
      p.Circle(0.97f, 0.40f, 0.06f, red);
      break;
    case WeaponFamily::Minigun:
      p.RRect(0.10f, 0.28f, 0.42f, 0.62f, 0.06f, metal);
      // Three barrels 0.05 thick, one every 0.085: the last lies between 0.50 and 0.55. The light
      // band that follows is drawn over them to tie them together.
      for (int i = 0; i < 3; ++i) p.Rect(0.42f, 0.33f + 0.085f * static_cast<float>(i), 0.97f, 0.38f + 0.085f * static_cast<float>(i), dark);
      p.Rect(0.84f, 0.30f, 0.88f, 0.60f, light);
      p.Line(0.22f, 0.28f, 0.32f, 0.14f, 0.05f, dark);
      p.Line(0.32f, 0.14f, 0.50f, 0.14f, 0.05f, dark);
      p.RRect(0.16f, 0.62f, 0.36f, 0.82f, 0.03f, brass);
      break;
    case WeaponFamily::Bow:
      // From -1.15 a sweep of 2.3 ends at +1.15, so the limbs are even above and below the arrow.
      // The crossbow does the same with 1.2 and 2.4.
      p.Ring(0.30f, 0.50f, 0.40f, 0.45f, wood, -1.15f, 2.3f);
      p.Line(0.48f, 0.08f, 0.48f, 0.92f, 0.012f, light);
      p.Line(0.12f, 0.50f, 0.92f, 0.50f, 0.02f, woodDark);
      p.Poly({{0.92f, 0.45f}, {0.99f, 0.50f}, {0.92f, 0.55f}}, metal);
      break;
    case WeaponFamily::Crossbow:
      p.Rect(0.08f, 0.44f, 0.86f, 0.54f, wood);
      p.Ring(0.70f, 0.49f, 0.30f, 0.34f, metal, -1.2f, 2.4f);
      p.Line(0.80f, 0.18f, 0.52f, 0.48f, 0.012f, light);
      p.Line(0.80f, 0.80f, 0.52f, 0.50f, 0.012f, light);
      p.Poly({{0.26f, 0.54f}, {0.34f, 0.54f}, {0.30f, 0.76f}, {0.22f, 0.76f}}, woodDark);
      break;
    case WeaponFamily::Flamethrower:
      p.RRect(0.08f, 0.26f, 0.30f, 0.70f, 0.08f, red);
      p.Rect(0.30f, 0.40f, 0.80f, 0.50f, metal);
      p.Poly({{0.80f, 0.38f}, {0.90f, 0.42f}, {0.90f, 0.48f}, {0.80f, 0.52f}}, dark);
      p.Poly({{0.90f, 0.43f}, {1.00f, 0.36f}, {1.00f, 0.54f}}, p.C(0xFF9A2A));
      p.Rect(0.50f, 0.50f, 0.56f, 0.72f, dark);
      break;
    case WeaponFamily::Knife:
      p.Poly({{0.40f, 0.42f}, {0.92f, 0.44f}, {0.98f, 0.50f}, {0.40f, 0.56f}}, light);
      p.Rect(0.34f, 0.36f, 0.40f, 0.62f, dark);
      p.RRect(0.08f, 0.43f, 0.34f, 0.56f, 0.04f, woodDark);
      break;
    case WeaponFamily::Machete:
      p.Poly({{0.36f, 0.40f}, {0.86f, 0.36f}, {0.98f, 0.44f}, {0.90f, 0.56f}, {0.36f, 0.54f}}, light);
      p.RRect(0.06f, 0.42f, 0.36f, 0.54f, 0.04f, dark);
      break;
    case WeaponFamily::Bat:
      p.Poly({{0.10f, 0.46f}, {0.40f, 0.44f}, {0.96f, 0.38f}, {0.96f, 0.60f}, {0.40f, 0.54f}, {0.10f, 0.52f}}, wood);
      p.Rect(0.04f, 0.44f, 0.12f, 0.54f, woodDark);
      break;
    case WeaponFamily::Axe:
      p.Rect(0.08f, 0.46f, 0.86f, 0.54f, wood);
      p.Poly({{0.66f, 0.46f}, {0.86f, 0.46f}, {0.96f, 0.16f}, {0.70f, 0.26f}}, light);
      p.Poly({{0.66f, 0.54f}, {0.86f, 0.54f}, {0.96f, 0.84f}, {0.70f, 0.74f}}, light);
      break;
    case WeaponFamily::Katana:
      p.Poly({{0.34f, 0.46f}, {0.90f, 0.40f}, {0.99f, 0.38f}, {0.90f, 0.46f}, {0.34f, 0.52f}}, light);
      p.RRect(0.28f, 0.38f, 0.32f, 0.60f, 0.02f, brass);
      p.RRect(0.04f, 0.45f, 0.28f, 0.53f, 0.03f, dark);
      break;
    case WeaponFamily::Crowbar:
      p.Line(0.10f, 0.60f, 0.86f, 0.42f, 0.07f, red);
      p.Line(0.86f, 0.42f, 0.94f, 0.30f, 0.07f, red);
      p.Line(0.10f, 0.60f, 0.04f, 0.52f, 0.06f, red);
      break;
    case WeaponFamily::Cleaver:
      p.Rect(0.06f, 0.48f, 0.46f, 0.56f, woodDark);
      p.Poly({{0.46f, 0.30f}, {0.94f, 0.30f}, {0.94f, 0.70f}, {0.46f, 0.60f}}, light);
      p.Circle(0.86f, 0.38f, 0.04f, dark);
      break;
    case WeaponFamily::Chainsaw:
      p.RRect(0.04f, 0.30f, 0.42f, 0.70f, 0.06f, p.C(0xE07A1C));
      p.RRect(0.40f, 0.40f, 0.98f, 0.60f, 0.09f, light);
      // Nine teeth, 0.06 apart, along both edges of the bar: the last starts at 0.92 and ends at
      // 0.98, just where the bar ends. A change to the bar's length needs a new count or step.
      for (int i = 0; i < 9; ++i) {
        float u = 0.44f + 0.06f * static_cast<float>(i);
        p.Poly({{u, 0.40f}, {u + 0.03f, 0.35f}, {u + 0.06f, 0.40f}}, dark);
        p.Poly({{u, 0.60f}, {u + 0.03f, 0.65f}, {u + 0.06f, 0.60f}}, dark);
      }
      p.Ring(0.18f, 0.30f, 0.10f, 0.14f, dark, kTau / 2, kTau / 2);
      break;
  }
}

// ---------------------------------------------------------------- ammunition

void Cartridge(const Pen& p, float u, float v0, float v1, float w, Rgba casing, Rgba tip) {
  // v0 is the point and v1 the base, with the top 30% as the tip. From 0.2 to 0.6 the tip takes
  // 0.12, so the casing starts at 0.32.
  float tipLen = (v1 - v0) * 0.3f;
  p.Rect(u - w * 0.5f, v0 + tipLen, u + w * 0.5f, v1, casing);
  p.Poly({{u - w * 0.5f, v0 + tipLen}, {u, v0}, {u + w * 0.5f, v0 + tipLen}}, tip);
  // The rim is the last 8% of the height. It is a shaded copy of a finished colour, hence K and
  // not C.
  p.Rect(u - w * 0.5f, v1 - (v1 - v0) * 0.08f, u + w * 0.5f, v1, p.K(Shade(casing, 0.7f)));
}

// Takes the kinds that AmmoKindFromName returns. A number that has no case, whether from an
// "ammo_" name or the 11 for no match, ends in the default sign.
void DrawAmmo(const Pen& p, int kind) {
  const Rgba brass = p.C(0xD4A845), copper = p.C(0xB86A3A), dark = p.C(0x25272B), red = p.C(0xB82A26), steel = p.C(0x8A9099);
  switch (kind) {
    case 0:  // pistol rounds in a box
      p.RRect(0.08f, 0.55f, 0.92f, 0.92f, 0.04f, p.C(0x6E5A3A));
      // Drawn after the box, so the bases, which reach 0.6, lie over its top edge at 0.55.
      for (int i = 0; i < 5; ++i) Cartridge(p, 0.2f + 0.15f * static_cast<float>(i), 0.2f, 0.6f, 0.1f, brass, copper);
      break;
    case 1:  // straight magazine
    case 5:
      p.RRect(0.36f, 0.18f, 0.64f, 0.92f, 0.04f, dark);
      // The round sticks out above the magazine, whose top is at 0.18, and its lower part is drawn
      // over it.
      Cartridge(p, 0.5f, 0.06f, 0.26f, 0.16f, brass, copper);
      // Kind 5 is the same magazine with a drum on it.
      if (kind == 5) p.Circle(0.5f, 0.7f, 0.22f, dark);
      break;
    case 2:  // shotgun shells
      for (int i = 0; i < 3; ++i) {
        float u = 0.25f + 0.25f * static_cast<float>(i);
        p.RRect(u - 0.09f, 0.18f, u + 0.09f, 0.72f, 0.03f, red);
        p.Rect(u - 0.09f, 0.68f, u + 0.09f, 0.88f, brass);
      }
      break;
    case 3:  // curved rifle magazine
      p.Poly({{0.34f, 0.12f}, {0.58f, 0.12f}, {0.70f, 0.88f}, {0.46f, 0.92f}}, dark);
      Cartridge(p, 0.46f, 0.02f, 0.18f, 0.12f, brass, copper);
      break;
    case 4:  // magnum rounds
      Cartridge(p, 0.35f, 0.12f, 0.9f, 0.2f, brass, copper);
      Cartridge(p, 0.65f, 0.12f, 0.9f, 0.2f, brass, copper);
      break;
    case 6:
    case 7:  // heavy rifle rounds
      Cartridge(p, 0.3f, 0.06f, 0.94f, 0.13f, brass, steel);
      Cartridge(p, 0.5f, 0.06f, 0.94f, 0.13f, brass, steel);
      // The red tip of this third round is all that tells kind 7 from kind 6.
      Cartridge(p, 0.7f, 0.06f, 0.94f, 0.13f, brass, kind == 7 ? red : steel);
      break;
    case 8:  // rocket
      p.RRect(0.40f, 0.22f, 0.60f, 0.82f, 0.04f, p.C(0x5A6A3A));
      p.Poly({{0.40f, 0.22f}, {0.50f, 0.04f}, {0.60f, 0.22f}}, red);
      p.Poly({{0.40f, 0.70f}, {0.28f, 0.94f}, {0.40f, 0.88f}}, dark);
      p.Poly({{0.60f, 0.70f}, {0.72f, 0.94f}, {0.60f, 0.88f}}, dark);
      break;
    case 9:  // belt
      for (int i = 0; i < 6; ++i) {
        float u = 0.14f + 0.145f * static_cast<float>(i);
        // Every second round sits 0.04 lower at the tip. The dark band comes after the loop so
        // that it runs across all of them.
        Cartridge(p, u, 0.16f + 0.04f * static_cast<float>(i % 2), 0.84f, 0.09f, brass, copper);
      }
      p.Rect(0.06f, 0.55f, 0.94f, 0.62f, dark);
      break;
    case 10:  // arrows
      for (int i = 0; i < 3; ++i) {
        float u = 0.3f + 0.2f * static_cast<float>(i);
        p.Line(u, 0.16f, u, 0.9f, 0.035f, p.C(0x8A5A2A));
        p.Poly({{u - 0.06f, 0.2f}, {u, 0.04f}, {u + 0.06f, 0.2f}}, steel);
        p.Poly({{u - 0.06f, 0.92f}, {u, 0.76f}, {u + 0.06f, 0.92f}}, red);
      }
      break;
    default:  // no ammunition
      p.Ring(0.5f, 0.5f, 0.30f, 0.38f, steel);
      p.Line(0.25f, 0.75f, 0.75f, 0.25f, 0.08f, steel);
      break;
  }
}

// A number wins over words and is returned without a range check. The word tests run in order and
// the first hit decides, so "magnum_pistol" gives 4 and never reaches the test for "pistol". Put a
// narrower word before a wider one when adding to them.
int AmmoKindFromName(const std::string& n) {
  if (int i = NumberAfter(n, "ammo_"); i >= 0) return i;
  auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
  if (has("shell") || has("slug") || has("shotgun")) return 2;
  if (has("357") || has("magnum")) return 4;
  if (has("762") || has("rifle")) return 3;
  if (has("bmg") || has("sniper")) return 7;
  if (has("rocket")) return 8;
  if (has("belt") || has("minigun")) return 9;
  if (has("arrow")) return 10;
  if (has("9mm") || has("pistol")) return 0;
  // DrawAmmo has no case 11, so a name that matched nothing gets the sign for no ammunition.
  return 11;
}

// ---------------------------------------------------------------- symbols

void DrawSkull(const Pen& p, Rgba bone, Rgba hole) {
  // The bone goes down first, since the eyes, nose and gaps between the teeth are not cut out but
  // painted over it.
  p.Circle(0.5f, 0.42f, 0.32f, bone);
  p.RRect(0.32f, 0.55f, 0.68f, 0.86f, 0.06f, bone);
  p.Circle(0.37f, 0.45f, 0.09f, hole);
  p.Circle(0.63f, 0.45f, 0.09f, hole);
  p.Poly({{0.5f, 0.56f}, {0.45f, 0.66f}, {0.55f, 0.66f}}, hole);
  for (int i = 0; i < 3; ++i) p.Rect(0.40f + 0.08f * static_cast<float>(i), 0.74f, 0.42f + 0.08f * static_cast<float>(i), 0.86f, hole);
}

// The centre is in box coordinates and r is a share of the shorter side. The colour is used as
// given, so callers pass one already tinted.
void DrawStar(const Pen& p, float cu, float cv, float r, Rgba c) {
  SDL_FPoint pts[10];
  for (int i = 0; i < 10; ++i) {
    // Starts a quarter turn back, so point 0 is at the top. Even points lie at the full radius and
    // odd ones at 0.45 of it, which makes five tips.
    float a = -kTau / 4 + kTau * static_cast<float>(i) / 10.0f;
    float rr = (i % 2 ? 0.45f : 1.0f) * r;
    pts[i] = {p.X(cu) + std::cos(a) * rr * p.S(), p.Y(cv) + std::sin(a) * rr * p.S()};
  }
  SDL_FPoint centre{p.X(cu), p.Y(cv)};
  // A star is not convex, so it is filled as ten triangles round its centre. The remainder joins
  // the last point to the first.
  for (int i = 0; i < 10; ++i) p.g.FillTriangle(centre, pts[i], pts[(i + 1) % 10], c);
}

void DrawCross(const Pen& p, float w, Rgba c) {
  // w is the thickness of both bars as a share of the box, so in a box that isn't square the two
  // come out unequal in pixels.
  p.Rect(0.5f - w / 2, 0.18f, 0.5f + w / 2, 0.82f, c);
  p.Rect(0.18f, 0.5f - w / 2, 0.82f, 0.5f + w / 2, c);
}

void DrawArrow(const Pen& p, float angle, Rgba c) {
  // An arrow from the centre along `angle` (radians, 0 = right, turning down on screen).
  float ca = std::cos(angle), sa = std::sin(angle);
  // Turns a point given along and across the arrow into pixels. At a quarter turn the cosine is 0
  // and the sine 1, so the tip at 0.42 along lands 0.42 of the shorter side below the centre.
  auto at = [&](float along, float side) -> SDL_FPoint {
    return {p.X(0.5f) + (ca * along - sa * side) * p.S(), p.Y(0.5f) + (sa * along + ca * side) * p.S()};
  };
  SDL_FPoint head[3] = {at(0.42f, 0), at(0.02f, -0.32f), at(0.02f, 0.32f)};
  p.g.FillConvex(head, 3, c);
  // The shaft starts at 0.04, inside the head, whose back edge is at 0.02, so no gap shows between
  // them.
  SDL_FPoint shaft[4] = {at(0.04f, -0.13f), at(0.04f, 0.13f), at(-0.4f, 0.13f), at(-0.4f, -0.13f)};
  p.g.FillConvex(shaft, 4, c);
}

// A face for the character screen; colours vary with the number so that 25 portraits differ.
void DrawPortrait(const Pen& p, int n) {
  static const std::uint32_t skins[] = {0xF1C7A0, 0xD9A47A, 0xA8704A, 0x6E4A32, 0xE8B890};
  static const std::uint32_t hairs[] = {0x2A1A10, 0x6A4020, 0xC8A050, 0x101010, 0x8A2A1A, 0x9A9A9A};
  static const std::uint32_t shirts[] = {0x3A5A8A, 0x8A3A3A, 0x3A7A4A, 0x5A5A5A, 0x8A6A2A, 0x6A3A8A, 0x2A6A7A};
  // Number 12 takes skin 2, hair 0 and shirt 5. Skins repeat every 5 and shirts every 7, so a pair
  // of them comes back only after 35 numbers; keep those two lengths without a common factor.
  const auto i = static_cast<std::size_t>(std::abs(n));
  p.RRect(0.18f, 0.66f, 0.82f, 1.0f, 0.12f, p.C(shirts[i % 7]));
  p.Circle(0.5f, 0.42f, 0.26f, p.C(skins[i % 5]));
  // The ring starts 0.2 radians past the left side and stops 0.2 short of the right one, so hair
  // covers the top of the head and leaves the face open. It must follow the head's disc.
  p.Ring(0.5f, 0.42f, 0.2f, 0.28f, p.C(hairs[(i / 2) % 6]), kTau / 2 + 0.2f, kTau / 2 - 0.4f);
  p.Circle(0.41f, 0.44f, 0.035f, p.C(0x1A1A1A));
  p.Circle(0.59f, 0.44f, 0.035f, p.C(0x1A1A1A));
  p.Rect(0.42f, 0.54f, 0.58f, 0.57f, p.C(0x7A3A30));
}

void DrawMapPicture(SpriteContext& ctx, const Pen& p, int map) {
  // Both an unset callback and one that returns null lead to the drawn skyline below, so a picture
  // that isn't there still leaves something recognisable.
  SDL_Texture* t = ctx.mapPicture ? ctx.mapPicture(map) : nullptr;
  if (t) {
    ctx.gfx.DrawTexture(t, nullptr, p.b, p.tint);
  } else {
    p.Grad(0, 0, 1, 1, p.C(0x4A5A6A), p.C(0x2A3038));
    for (int i = 0; i < 5; ++i) {
      float u = 0.1f + 0.17f * static_cast<float>(i);
      p.Rect(u, 0.35f + 0.1f * static_cast<float>(i % 2), u + 0.12f, 0.85f, p.C(0x1E2228));
    }
  }
  // Frames the picture and the skyline alike, at least one pixel thick so that it doesn't vanish
  // on small cards.
  ctx.gfx.FrameRect(p.b.x, p.b.y, p.b.w, p.b.h, std::max(1.0f, p.S() * 0.03f), p.C(0xE8E0D0, 200));
}

// A menu model: the survivor seen from above, large, turned a little towards the viewer, with
// the weapon that suits them (the stance tells them apart as much as the colours do).
void DrawHero(const Pen& p, int n) {
  // Indexed by character number, so the order matters: entry 3 is the bat of "player_3".
  static constexpr const char* kStance[] = {
      "handgun", "handgun", "rifle",  "bat",    "rifle",   "katana",  "sniper",   "machete", "knife",
      "shotgun", "axe",     "smg",    "chainsaw", "revolver", "smg", "rifle",    "crossbow", "shotgun",
      "crowbar", "katana",  "rifle",  "bow",    "minigun", "smg",     "handgun"};
  constexpr int kStances = static_cast<int>(sizeof kStance / sizeof kStance[0]);
  static_assert(kStances == game::kCharacterCount, "a stance for every playable character");
  FigurePose pose;
  // The radius cancels out of the scale below: the shorter side is divided by 3.2 * radius * look
  // scale. With a side of 144 and a look scale of 1 that is 100 pixels a metre, and the radius
  // comes out at 45 pixels whatever it is set to here.
  pose.radius = 0.45f;
  pose.player = true;
  pose.facing = {0.45f, -0.9f};
  // A fixed phase, so the figure stands still in mid-stride and doesn't walk with the clock.
  pose.walkPhase = 0.6f;
  // A number past the end takes the last stance instead of reading outside the table.
  pose.weapon = kStance[std::clamp(n, 0, kStances - 1)];
  const std::string look = "player_" + std::to_string(n);
  // The drawing reaches about two drawn radii from the centre.
  const float ppm = p.S() / (3.2f * pose.radius * LookScale(look));
  const float cx = p.b.x + p.b.w * 0.5f, cy = p.b.y + p.b.h * 0.5f;
  // The ground shadow goes down before the figure, shifted right and down. Its opacity is fixed
  // and does not follow the tint.
  p.g.FillEllipse(cx + p.S() * 0.04f, cy + p.S() * 0.06f, p.S() * 0.27f, p.S() * 0.22f, Rgba{0, 0, 0, 90});
  DrawFigureAt(p.g, {cx, cy}, ppm, pose, look);
  // A transform set while drawing the figure must not carry over to the sprites drawn after it.
  p.g.ResetTransform();
}

void DrawSmoke(const Pen& p) {
  // Each row is u, v and radius. The puffs are half transparent and overlap, which makes the
  // middle denser than the edges.
  static constexpr float kPuffs[][3] = {{0.5f, 0.5f, 0.3f}, {0.3f, 0.45f, 0.2f}, {0.7f, 0.42f, 0.22f},
                                        {0.42f, 0.3f, 0.2f}, {0.62f, 0.66f, 0.2f}, {0.36f, 0.66f, 0.18f}};
  for (const auto& c : kPuffs) p.Circle(c[0], c[1], c[2], p.C(0xE2E8F0, 150));
}

// The stand-in video's spot for the game itself: a red dusk, a horde marching across the
// horizon under the moon, and a sight sweeping over it; all moving with the clock.
void DrawVideoSpot(const Pen& p, float time) {
  // Works in pixels, with sizes taken from the height, so figures keep their shape in a wide box.
  // Each position is a function of the time alone, so any moment can be drawn without the one
  // before.
  const SDL_FRect b = p.b;
  // The sky takes the top 72% and the ground the rest; the same 0.72 places the horizon that the
  // horde walks on, so change them together.
  p.g.FillGradientRect(b.x, b.y, b.w, b.h * 0.72f, p.C(0x12060A), p.C(0x7A1E18));
  p.g.FillGradientRect(b.x, b.y + b.h * 0.72f, b.w, b.h * 0.28f, p.C(0x1A0C0A), p.C(0x050304));
  // Drifts 2% of the width to either side, taking about 21 seconds there and back.
  const float moonX = b.x + b.w * (0.72f + 0.02f * std::sin(time * 0.3f)), moonY = b.y + b.h * 0.3f;
  p.g.FillRadial(moonX, moonY, b.h * 0.3f, p.C(0xFFD9A0, 90), p.C(0xFFD9A0, 0));
  p.g.FillCircle(moonX, moonY, b.h * 0.11f, p.C(0xF4E4C8));
  // The horde: silhouettes on the horizon, walking and swaying, wrapping round.
  const float horizon = b.y + b.h * 0.72f, unit = b.h * 0.05f;
  for (int i = 0; i < 18; ++i) {
    // Five speeds, from 0.04 to 0.088 of the width a second, so walkers pass each other and don't
    // march as a block.
    const float speed = 0.04f + 0.012f * static_cast<float>(i % 5);
    // Wraps over 1.2 widths and then shifts by 0.1, so a walker goes from -0.1 to 1.1 and jumps
    // back while beyond the edge. Walker 10 at time 0 has 1.37, which wraps to 0.17 and lands at
    // 0.07.
    const float u = std::fmod(static_cast<float>(i) * 0.137f + time * speed, 1.2f) - 0.1f;
    // Adding the index to the phase keeps the walkers out of step.
    const float x = b.x + u * b.w, sway = std::sin(time * 3 + static_cast<float>(i)) * unit * 0.15f;
    const float h = unit * (1.6f + 0.25f * static_cast<float>(i % 3));
    const Rgba body = p.C(0x080406);
    p.g.FillRoundedRect(x - unit * 0.35f + sway, horizon - h, unit * 0.7f, h, unit * 0.2f, body);
    // The head moves half as far again as the body, so the figure seems to lurch and not slide.
    p.g.FillCircle(x + sway * 1.5f, horizon - h - unit * 0.3f, unit * 0.32f, body);
    // Arms reaching forward.
    p.g.FillRect(x + sway, horizon - h * 0.8f, unit * 0.8f, unit * 0.16f, body);
  }
  // A sight sweeping the horde.
  const float sx = b.x + b.w * (0.5f + 0.35f * std::sin(time * 0.7f)), sy = horizon - unit * 1.4f;
  const float r = b.h * 0.09f;
  p.g.FillArc(sx, sy, r * 0.92f, r, 0, kTau, p.C(0xFF5A4A, 220));
  // Each arm runs from 1.3 to 0.4 radii from the centre, crossing the ring and leaving the middle
  // open so that the target stays visible.
  p.g.FillRect(sx - r * 1.3f, sy - 1, r * 0.9f, 2, p.C(0xFF5A4A, 220));
  p.g.FillRect(sx + r * 0.4f, sy - 1, r * 0.9f, 2, p.C(0xFF5A4A, 220));
  p.g.FillRect(sx - 1, sy - r * 1.3f, 2, r * 0.9f, p.C(0xFF5A4A, 220));
  p.g.FillRect(sx - 1, sy + r * 0.4f, 2, r * 0.9f, p.C(0xFF5A4A, 220));
}

// Shown for a name that no branch of DrawSprite knows: a grey plate with a light rim, easy to spot
// on the screen.
void DrawNeutral(const Pen& p) {
  p.Rect(0, 0, 1, 1, p.C(0x50545C, 150));
  p.g.FrameRect(p.b.x, p.b.y, p.b.w, p.b.h, std::max(1.0f, p.S() * 0.05f), p.C(0xC8CCD4, 220));
}

struct Named {
  const char* name;
  float aspect;  // 0: stretches to its rectangle
};
// The fixed sprite names and their shapes. A new one needs an entry here as well as a branch in
// DrawSprite: without the entry it is stretched and counts as unknown, and without the branch it
// gets the neutral plate.
const Named kNamed[] = {
    {"level_bar", 0}, {"rating_bar", 0}, {"bar", 0}, {"panel", 0}, {"button", 0}, {"waypoint", 1}, {"joystick_base", 1},
    {"joystick_knob", 1}, {"cash", 2}, {"coin", 1}, {"skull", 1}, {"grenade", 1}, {"medkit", 1}, {"heart", 1}, {"star", 1},
    {"lock", 1}, {"xp", 1}, {"pause", 1}, {"play", 1}, {"shop", 1}, {"check", 1}, {"close", 1}, {"arrow_left", 1},
    {"arrow_right", 1}, {"arrow_up", 1}, {"arrow_down", 1}, {"music", 1}, {"sound", 1}, {"zombie", 1}, {"clock", 1},
    {"trophy", 1}, {"video", 1}, {"settings", 1}, {"bloom", 1}, {"circle", 1}, {"blood", 1}, {"vignette", 0},
    {"white", 0}, {"shop_zone", 1}, {"spot", 1}, {"smoke", 1}, {"frame", 0}, {"video_spot", 0}, {"shade", 0}};

// Matches the whole name, case included. The result points into the constant table, so it stays
// valid.
const Named* FindNamed(const std::string& n) {
  for (const auto& k : kNamed)
    if (n == k.name) return &k;
  return nullptr;
}

}  // namespace

// Empty when the look isn't in the table; callers choose what that means, a handgun in
// FamilyOfWeapon and no weapon at all in WeaponItemForName.
std::optional<WeaponFamily> FamilyOfLook(std::string_view look) {
  for (const WeaponLook& w : kWeaponLooks)
    if (w.look == look) return w.family;
  return std::nullopt;
}

// Gives a family for any number: one outside the catalogue, or an item whose look isn't in the
// table, is drawn as a handgun.
WeaponFamily FamilyOfWeapon(int item) {
  if (item < 0 || item >= game::kCatalogueItems) return WeaponFamily::Handgun;
  return FamilyOfLook(game::WeaponCatalogue()[static_cast<std::size_t>(item)].look).value_or(WeaponFamily::Handgun);
}

int WeaponItemForName(const std::string& name) {
  // A number outside the catalogue falls through to the look test, which finds no such look and
  // gives -1.
  if (int i = NumberAfter(name, "weapon_"); i >= 0 && i < game::kCatalogueItems) return i;
  const std::optional<WeaponFamily> family = FamilyOfLook(name);
  if (!family) return -1;
  // A look name stands for its family's first item in the catalogue, which then decides finish and
  // length. "rocket_launcher" and "grenade_launcher" therefore give the same item.
  for (int item = 0; item < game::kCatalogueItems; ++item)
    if (FamilyOfWeapon(item) == *family) return item;
  return -1;
}

float SpriteAspect(const std::string& name) {
  // Fixed names are tested first, as in DrawSprite, so that the shape and the drawing agree. A
  // result of 0 means the sprite fills its rectangle.
  if (FindNamed(name)) return FindNamed(name)->aspect;
  if (WeaponItemForName(name) >= 0) return 2;
  // Any map number gets this shape; whether the map exists is left to IsKnownSprite.
  if (NumberAfter(name, "map_") >= 0) return 16.0f / 9.0f;
  if (StartsWith(name, "ammo_") || NumberAfter(name, "character_") >= 0 || NumberAfter(name, "char_") >= 0 ||
      NumberAfter(name, "skill_") >= 0 || NumberAfter(name, "hero_") >= 0)
    return 1;
  return 0;
}

bool IsKnownSprite(const std::string& name) {
  // Both are -1 when the prefix doesn't match, and FindMap is called with that too, so it has to
  // give null for numbers that aren't maps.
  int w = NumberAfter(name, "weapon_"), m = NumberAfter(name, "map_");
  return (w >= 0 && w < game::kCatalogueItems) || game::FindMap(m) || StartsWith(name, "ammo_") || WeaponItemForName(name) >= 0 || NumberAfter(name, "character_") >= 0 ||
         NumberAfter(name, "char_") >= 0 || NumberAfter(name, "skill_") >= 0 || NumberAfter(name, "hero_") >= 0 ||
         FindNamed(name) != nullptr;
}

void DrawSprite(SpriteContext& ctx, const std::string& name, SDL_FRect box, Rgba tint, float fill) {
  // Boxes under a pixel and fully transparent tints end here, so the code below can count on sides
  // of at least 1; the rating bar's loop steps by the height and needs that.
  if (box.w < 1 || box.h < 1 || tint.a == 0) return;
  Gfx& g = ctx.gfx;
  // The share of the box shown, from the left. The sprite is laid out at full width and then cut,
  // so a half-full bar shows the left half of its gradient and not a squeezed whole.
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  const bool clipped = fill < 1;
  if (clipped) {
    // The width is rounded up, so a small share still shows: 100 pixels at 0.255 gives 26. The
    // extra row makes up for the top edge being cut down to a whole pixel.
    SDL_Rect clip{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(std::ceil(box.w * fill)),
                  static_cast<int>(std::ceil(box.h)) + 1};
    g.SetClip(&clip);
  }
  // An unknown name keeps its whole box. Sprites of aspect 0 do too, which is why the bars and
  // panels below may use `box` directly.
  const SDL_FRect fitted = Fit(box, IsKnownSprite(name) ? SpriteAspect(name) : 0);
  Pen p{g, fitted, tint};
  const float s = p.S();

  // Fixed names are kept out of the weapon lookup, so one that also named a look would still reach
  // its own branch.
  if (int item = FindNamed(name) ? -1 : WeaponItemForName(name); item >= 0) {
    // The shadow pen's box is moved 3% right and 4% down, and it must draw first so that the
    // weapon covers most of it.
    Pen shadow{g, {fitted.x + s * 0.03f, fitted.y + s * 0.04f, fitted.w, fitted.h}, tint, true};
    DrawWeapon(shadow, FamilyOfWeapon(item), item);
    DrawWeapon(p, FamilyOfWeapon(item), item);
  } else if (StartsWith(name, "ammo_")) {
    // Every name with this prefix is handled here; one that can't be read shows the sign for no
    // ammunition, not the neutral plate.
    DrawAmmo(p, AmmoKindFromName(name));
  } else if (int map = NumberAfter(name, "map_"); game::FindMap(map)) {
    DrawMapPicture(ctx, p, map);
  } else if (int c = NumberAfter(name, "character_") >= 0 ? NumberAfter(name, "character_") : NumberAfter(name, "char_"); c >= 0) {
    DrawPortrait(p, c);
  } else if (int hero = NumberAfter(name, "hero_"); hero >= 0) {
    DrawHero(p, hero);
  } else if (name == "smoke") {
    DrawSmoke(p);
  } else if (name == "video_spot") {
    DrawVideoSpot(p, static_cast<float>(ctx.time));
  } else if (name == "frame") {
    // A pointing frame round something on the screen; it breathes so the eye finds it.
    const float pulse = 0.5f + 0.5f * std::sin(ctx.time * 5);
    // At least 3 pixels, so the frame shows round small things. For a 200 by 100 box it is 6, and
    // at the height of the pulse the frame measures 212 by 112: it grows outward and never covers
    // what it points at more than its own line does.
    const float t = std::max(3.0f, std::min(box.w, box.h) * 0.06f);
    const float r = std::min(box.w, box.h) * 0.18f;
    p.g.FrameRoundedRect(box.x - t * pulse, box.y - t * pulse, box.w + 2 * t * pulse, box.h + 2 * t * pulse, r, t,
                         p.C(0xFFFFFF, static_cast<std::uint8_t>(150 + 105 * pulse)));
  } else if (int sk = NumberAfter(name, "skill_"); sk >= 0) {
    static const std::uint32_t colours[] = {0xC83A3A, 0x3A8AC8, 0x3AAA5A, 0xD8A030, 0x8A4AC8, 0x3AB0B0, 0xC86A2A, 0x7A7A8A};
    // Colours repeat after eight skills: number 10 has that of number 2.
    p.Circle(0.5f, 0.5f, 0.46f, p.C(colours[sk % 8]));
    p.Ring(0.5f, 0.5f, 0.40f, 0.46f, p.C(0xFFFFFF, 160));
    DrawStar(p, 0.5f, 0.52f, 0.26f, p.C(0xFFFFFF, 230));
  } else if (name == "level_bar" || name == "bar") {
    p.g.FillRoundedGradient(box.x, box.y, box.w, box.h, box.h * 0.3f, p.C(0x7FD8FF), p.C(0x2A7ACF));
    // A pale strip over the upper third for gloss, set in from the edges so that the rounded
    // border stays clear.
    p.g.FillRoundedRect(box.x + 2, box.y + 1, box.w - 4, box.h * 0.35f, box.h * 0.2f, p.C(0xFFFFFF, 70));
  } else if (name == "rating_bar") {
    p.g.FillHorizontalGradient(box.x, box.y, box.w, box.h, p.C(0xFFD040), p.C(0xE04020));
    // A tick at each multiple of the height, cutting the bar into squares. A 200 by 20 bar has
    // nine, from 20 to 180, with none on either end.
    for (float x = box.x + box.h; x < box.x + box.w; x += box.h) p.g.FillRect(x, box.y, 1.5f, box.h, p.C(0x000000, 70));
  } else if (name == "panel") {
    float r = std::min(box.w, box.h) * 0.06f + 4;
    // This black doesn't come from the pen, so the tint's opacity is worked in by hand; otherwise
    // a fading panel would leave its shadow behind. The button does the same.
    p.g.FillRoundedRect(box.x + 3, box.y + 5, box.w, box.h, r, Rgba{0, 0, 0, static_cast<std::uint8_t>(70 * tint.a / 255)});
    // A fully opaque tint makes an opaque panel: a dialog over other panels hides them.
    const bool opaque = tint.a == 255;
    // The fill's own alpha is slightly below full unless the tint is opaque, and the pen then
    // scales it by the tint.
    p.g.FillRoundedGradient(box.x, box.y, box.w, box.h, r, p.C(0x2A3240, opaque ? 255 : 225), p.C(0x141820, opaque ? 255 : 235));
    p.g.FrameRoundedRect(box.x, box.y, box.w, box.h, r, std::max(1.5f, std::min(box.w, box.h) * 0.008f), p.C(0xC0D0E0, 120));
  } else if (name == "button") {
    float r = std::min(box.w, box.h) * 0.22f;
    p.g.FillRoundedRect(box.x, box.y + 3, box.w, box.h, r, Rgba{0, 0, 0, static_cast<std::uint8_t>(90 * tint.a / 255)});
    p.g.FillRoundedGradient(box.x, box.y, box.w, box.h, r, p.C(0xF2F4F8), p.C(0xB0B6C2));
    p.g.FillRoundedRect(box.x + 3, box.y + 2, box.w - 6, box.h * 0.42f, r * 0.8f, p.C(0xFFFFFF, 70));
    p.g.FrameRoundedRect(box.x, box.y, box.w, box.h, r, 1.5f, p.C(0x000000, 90));
  } else if (name == "waypoint") {
    float pulse = 0.5f + 0.5f * std::sin(ctx.time * 6);
    // The outer edge swings between 0.44 and 0.50, so at its widest the ring just touches the box.
    p.Ring(0.5f, 0.5f, 0.36f + 0.06f * pulse, 0.44f + 0.06f * pulse, p.C(0x5AC8FF, static_cast<std::uint8_t>(120 + 100 * pulse)));
    p.Circle(0.5f, 0.5f, 0.34f, p.C(0x1A5A9A, 200));
    // The shop's cart over the caption the scene writes under it, not an arrow: it stands for the
    // shop, and an arrow pointing up read as a level gained.
    auto x = [](float v) { return 0.3f + 0.4f * v; };
    // Together with the one above, squeezes a unit square into 0.3..0.7 across and 0.2..0.56 down.
    // The cart below uses the same coordinates as the "shop" sprite, so a change to one belongs in
    // the other; only the line widths and wheels are set separately.
    auto y = [](float v) { return 0.2f + 0.36f * v; };
    p.Line(x(0.08f), y(0.2f), x(0.22f), y(0.2f), 0.04f, p.C(0xFFFFFF));
    p.Poly({{x(0.2f), y(0.28f)}, {x(0.9f), y(0.28f)}, {x(0.8f), y(0.62f)}, {x(0.3f), y(0.62f)}}, p.C(0xFFFFFF));
    p.Circle(x(0.36f), y(0.8f), 0.035f, p.C(0xFFFFFF));
    p.Circle(x(0.74f), y(0.8f), 0.035f, p.C(0xFFFFFF));
  } else if (name == "joystick_base") {
    p.Circle(0.5f, 0.5f, 0.5f, p.C(0x000000, 60));
    p.Ring(0.5f, 0.5f, 0.44f, 0.5f, p.C(0xFFFFFF, 130));
    // Marks for right, down, left and up. Each triangle has its base at 0.38 from the centre and
    // its tip at 0.44, where the ring begins.
    for (int i = 0; i < 4; ++i) {
      float a = kTau / 4 * static_cast<float>(i);
      SDL_FPoint m{p.X(0.5f) + std::cos(a) * 0.38f * s, p.Y(0.5f) + std::sin(a) * 0.38f * s};
      SDL_FPoint tip{m.x + std::cos(a) * 0.06f * s, m.y + std::sin(a) * 0.06f * s};
      // The base corners lie 0.05 to either side, along the direction at right angles to the
      // spoke.
      SDL_FPoint l{m.x - std::sin(a) * 0.05f * s, m.y + std::cos(a) * 0.05f * s}, r{m.x + std::sin(a) * 0.05f * s, m.y - std::cos(a) * 0.05f * s};
      g.FillTriangle(l, tip, r, p.C(0xFFFFFF, 140));
    }
  } else if (name == "joystick_knob") {
    // A dark disc slightly lower than the knob, drawn first, so that only its lower edge shows as
    // a shadow.
    p.Circle(0.5f, 0.53f, 0.46f, p.C(0x000000, 70));
    g.FillRadial(p.X(0.5f), p.Y(0.5f), 0.46f * s, p.C(0xE4E8F0, 230), p.C(0x9AA4B4, 220));
    p.Circle(0.4f, 0.38f, 0.18f, p.C(0xFFFFFF, 110));
    p.Ring(0.5f, 0.5f, 0.42f, 0.46f, p.C(0xFFFFFF, 200));
  } else if (name == "cash") {
    p.RRect(0.04f, 0.14f, 0.96f, 0.86f, 0.06f, p.C(0x3E8A46));
    p.Ring(0.5f, 0.5f, 0.0f, 0.22f, p.C(0x6CBF6A));
    p.Rect(0.47f, 0.26f, 0.53f, 0.74f, p.C(0x1E4A24));
    // Two open rings make an S round the bar: this one starts at its bottom and runs up the left
    // side, the next starts at its top and runs down the right. They overlap between 0.48 and
    // 0.52.
    p.Ring(0.5f, 0.42f, 0.06f, 0.1f, p.C(0x1E4A24), kTau / 4, kTau * 0.6f);
    p.Ring(0.5f, 0.58f, 0.06f, 0.1f, p.C(0x1E4A24), -kTau / 4, kTau * 0.6f);
    g.FrameRoundedRect(p.X(0.04f), p.Y(0.14f), p.b.w * 0.92f, p.b.h * 0.72f, 0.06f * s, std::max(1.0f, 0.03f * s), p.C(0x1E4A24));
  } else if (name == "coin") {
    p.Circle(0.5f, 0.5f, 0.46f, p.C(0xB8860B));
    p.Circle(0.5f, 0.5f, 0.38f, p.C(0xFFD040));
    DrawStar(p, 0.5f, 0.5f, 0.22f, p.C(0xB8860B));
  } else if (name == "skull" || name == "zombie") {
    DrawSkull(p, name == "zombie" ? p.C(0x8AB070) : p.C(0xF0ECE0), p.C(0x1A1A1A));
  } else if (name == "grenade") {
    p.Circle(0.5f, 0.6f, 0.32f, p.C(0x4A5A30));
    p.Rect(0.42f, 0.18f, 0.58f, 0.32f, p.C(0x8A9099));
    p.Line(0.58f, 0.22f, 0.76f, 0.42f, 0.06f, p.C(0x8A9099));
    p.Ring(0.36f, 0.14f, 0.04f, 0.08f, p.C(0x8A9099));
    for (int i = 0; i < 3; ++i) p.Rect(0.2f, 0.48f + 0.1f * static_cast<float>(i), 0.8f, 0.5f + 0.1f * static_cast<float>(i), p.C(0x2A3418));
  } else if (name == "medkit") {
    p.RRect(0.08f, 0.22f, 0.92f, 0.88f, 0.08f, p.C(0xF4F4F4));
    p.Rect(0.36f, 0.12f, 0.64f, 0.22f, p.C(0x9A9A9A));
    // A second pen over the white part of the case keeps the cross inside it while DrawCross goes
    // on using 0..1. The colour comes from the first pen, so the tint is applied once.
    Pen cross{g, {p.X(0.14f), p.Y(0.26f), p.b.w * 0.72f, p.b.h * 0.6f}, tint};
    DrawCross(cross, 0.26f, p.C(0xD02828));
  } else if (name == "heart") {
    // Two discs and a triangle overlap to make the heart, as the outline has a notch at the top.
    p.Circle(0.34f, 0.38f, 0.2f, p.C(0xE03040));
    p.Circle(0.66f, 0.38f, 0.2f, p.C(0xE03040));
    p.Poly({{0.15f, 0.45f}, {0.85f, 0.45f}, {0.5f, 0.88f}}, p.C(0xE03040));
  } else if (name == "star" || name == "xp") {
    DrawStar(p, 0.5f, 0.53f, 0.46f, p.C(0xFFD040));
  } else if (name == "lock") {
    // The top half of a ring, and two posts that carry its ends down. The posts are 0.08 wide like
    // the ring and run under the body, which is drawn after them.
    p.Ring(0.5f, 0.42f, 0.14f, 0.22f, p.C(0xB0B4BC), kTau / 2, kTau / 2);
    p.Rect(0.28f, 0.40f, 0.36f, 0.5f, p.C(0xB0B4BC));
    p.Rect(0.64f, 0.40f, 0.72f, 0.5f, p.C(0xB0B4BC));
    p.RRect(0.2f, 0.48f, 0.8f, 0.9f, 0.06f, p.C(0xE0A830));
    p.Circle(0.5f, 0.64f, 0.06f, p.C(0x4A3A10));
  } else if (name == "pause") {
    p.RRect(0.24f, 0.18f, 0.42f, 0.82f, 0.04f, p.C(0xFFFFFF));
    p.RRect(0.58f, 0.18f, 0.76f, 0.82f, 0.04f, p.C(0xFFFFFF));
  } else if (name == "play" || name == "video") {
    // "video" is the play triangle on a red plate, so the plate has to come first.
    if (name == "video") p.RRect(0.04f, 0.16f, 0.96f, 0.84f, 0.12f, p.C(0xD83A3A));
    p.Poly({{0.36f, 0.26f}, {0.74f, 0.5f}, {0.36f, 0.74f}}, p.C(0xFFFFFF));
  } else if (name == "shop") {
    p.Line(0.08f, 0.2f, 0.22f, 0.2f, 0.06f, p.C(0xFFFFFF));
    p.Poly({{0.2f, 0.28f}, {0.9f, 0.28f}, {0.8f, 0.62f}, {0.3f, 0.62f}}, p.C(0xFFFFFF));
    p.Circle(0.36f, 0.8f, 0.08f, p.C(0xFFFFFF));
    p.Circle(0.74f, 0.8f, 0.08f, p.C(0xFFFFFF));
  } else if (name == "check") {
    p.Line(0.18f, 0.52f, 0.42f, 0.76f, 0.14f, p.C(0x40C860));
    p.Line(0.40f, 0.76f, 0.84f, 0.26f, 0.14f, p.C(0x40C860));
  } else if (name == "close") {
    p.Line(0.22f, 0.22f, 0.78f, 0.78f, 0.14f, p.C(0xFFFFFF));
    p.Line(0.78f, 0.22f, 0.22f, 0.78f, 0.14f, p.C(0xFFFFFF));
  } else if (StartsWith(name, "arrow_")) {
    // A name that is none of the three, "arrow_right" among them, points right.
    float a = name == "arrow_left" ? kTau / 2 : name == "arrow_up" ? -kTau / 4 : name == "arrow_down" ? kTau / 4 : 0;
    DrawArrow(p, a, p.C(0xFFFFFF));
  } else if (name == "music" || name == "sound") {
    p.Circle(0.32f, 0.74f, 0.14f, p.C(0xFFFFFF));
    p.Rect(0.40f, 0.16f, 0.46f, 0.74f, p.C(0xFFFFFF));
    p.Poly({{0.40f, 0.16f}, {0.80f, 0.26f}, {0.80f, 0.38f}, {0.40f, 0.28f}}, p.C(0xFFFFFF));
  } else if (name == "clock") {
    p.Circle(0.5f, 0.5f, 0.44f, p.C(0xF0F0F0));
    p.Ring(0.5f, 0.5f, 0.38f, 0.44f, p.C(0x303030));
    p.Line(0.5f, 0.5f, 0.5f, 0.22f, 0.06f, p.C(0x303030));
    p.Line(0.5f, 0.5f, 0.7f, 0.6f, 0.06f, p.C(0x303030));
  } else if (name == "trophy") {
    p.Poly({{0.22f, 0.14f}, {0.78f, 0.14f}, {0.66f, 0.52f}, {0.34f, 0.52f}}, p.C(0xFFC830));
    p.Rect(0.45f, 0.52f, 0.55f, 0.74f, p.C(0xD8A020));
    p.RRect(0.28f, 0.74f, 0.72f, 0.88f, 0.03f, p.C(0x8A5A20));
  } else if (name == "settings") {
    for (int i = 0; i < 8; ++i) {
      float a = kTau * static_cast<float>(i) / 8;
      p.Line(0.5f, 0.5f, 0.5f + std::cos(a) * 0.44f, 0.5f + std::sin(a) * 0.44f, 0.14f, p.C(0xC8CCD4));
    }
    // Covers the inner part of the spokes, so that only their ends stand out as teeth; the dark
    // disc then marks the hole.
    p.Circle(0.5f, 0.5f, 0.32f, p.C(0xC8CCD4));
    p.Circle(0.5f, 0.5f, 0.13f, p.C(0x30343C));
  } else if (name == "bloom") {
    for (int i = 0; i < 8; ++i) {
      float a = kTau * static_cast<float>(i) / 8;
      // The rays begin at 0.3, clear of the middle disc at 0.24.
      p.Line(0.5f + std::cos(a) * 0.3f, 0.5f + std::sin(a) * 0.3f, 0.5f + std::cos(a) * 0.46f, 0.5f + std::sin(a) * 0.46f, 0.07f, p.C(0xFFE080));
    }
    p.Circle(0.5f, 0.5f, 0.24f, p.C(0xFFE080));
  } else if (name == "circle" || name == "spot" || name == "shop_zone") {
    // Plain white, so that the tint alone sets the colour.
    p.Circle(0.5f, 0.5f, 0.5f, p.C(0xFFFFFF));
  } else if (name == "blood") {
    p.Circle(0.5f, 0.5f, 0.34f, p.C(0x8A0A14));
    for (int i = 0; i < 6; ++i) {
      // The drops sit on the rim of the big disc, so half of each shows. The 0.4 turns them off
      // the axes, and the pattern is the same each time.
      float a = kTau * static_cast<float>(i) / 6 + 0.4f;
      p.Circle(0.5f + std::cos(a) * 0.34f, 0.5f + std::sin(a) * 0.34f, 0.1f, p.C(0x8A0A14));
    }
  } else if (name == "vignette") {
    // Clear in the middle and darker outward. In a 1600 by 900 box the radius is 1200 while the
    // corners are about 918 away, so they are dark but short of the full 200.
    g.FillRadial(box.x + box.w / 2, box.y + box.h / 2, std::max(box.w, box.h) * 0.75f, Rgba{0, 0, 0, 0}, p.C(0x000000, 200));
  } else if (name == "shade") {
    // A plain dimming of what lies under a modal panel (which the UI also takes as covering it).
    p.g.FillRect(box.x, box.y, box.w, box.h, tint);
  } else if (name == "white") {
    // The tint itself is the colour here, with no pen in between.
    g.FillRect(box.x, box.y, box.w, box.h, tint);
  } else {
    DrawNeutral(Pen{g, box, tint});
  }
  // Without this, everything drawn later would stay cut to this sprite's box. It is reached from
  // every branch, so don't return early from within the chain.
  if (clipped) g.SetClip(nullptr);
}

}  // namespace frontend
