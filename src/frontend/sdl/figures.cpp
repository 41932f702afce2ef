#include "frontend/sdl/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frontend/sdl/sprites.h"
#include "rules/horde/zombie_looks.h"
#include "rules/profile/characters.h"

namespace frontend {

namespace {

struct Palette {
  std::uint32_t skin, shirt, hair, pants;
  float scale;        // drawn size relative to the radius
  float shoulders;    // half width of the shoulders, in radii
  bool zombie;
  float reach = 1.1f;  // a zombie's arms forward, in radii
  float arms = 0.26f;  // a zombie's arms' thickness, in radii
  game::FigureStyle style = game::FigureStyle::Plain;
};

// What a playable character wears on its head, seen from above.
enum class Headgear { Cap, Hood, Helmet, Bandana, Hair, Bald, Beret, Boonie, Mohawk, Headband };

// The 25 playable characters by number: skin, clothes, build and headgear, so that each reads
// apart from the others at a glance (and soldiers, fighters, medics and traders look the part).
struct CharacterLook {
  std::uint32_t skin, shirt, pants, headgear;  // headgear: its colour (hair for Hair and Mohawk)
  Headgear kind;
  float scale, shoulders;
};
constexpr CharacterLook kCharacterLooks[] = {
    {0xE8B890, 0x2A64B0, 0x2A2E38, 0x22262E, Headgear::Cap, 1.15f, 0.9f},        // 0 survivor
    {0xD8A478, 0xB02A2A, 0x30323A, 0x8A1E1E, Headgear::Hood, 1.15f, 0.9f},       // 1 hoodie
    {0xC89068, 0x4E5A35, 0x3A4228, 0x3E4A2A, Headgear::Helmet, 1.18f, 0.96f},    // 2 soldier
    {0xE0B088, 0x7A4A2A, 0x2E3440, 0xC0302A, Headgear::Bandana, 1.15f, 0.92f},   // 3 brawler
    {0xB88058, 0xB89A6A, 0x6A5A3A, 0xA08A5A, Headgear::Helmet, 1.18f, 0.96f},    // 4 desert soldier
    {0xE8C098, 0xE8E4DA, 0x1A1A1E, 0x101014, Headgear::Bandana, 1.12f, 0.86f},   // 5 martial artist
    {0xE8B890, 0x4A5A8A, 0x2A3040, 0x1A140E, Headgear::Hair, 1.14f, 0.9f},       // 6 trader
    {0xD8A478, 0x9A2A9A, 0x24202A, 0xE8D040, Headgear::Headband, 1.12f, 0.86f},  // 7 street fighter
    {0xC89068, 0x202024, 0x18181C, 0x141418, Headgear::Hood, 1.12f, 0.86f},      // 8 shadow
    {0xE0B088, 0x3A7A6A, 0x4A4030, 0xB08A40, Headgear::Boonie, 1.15f, 0.94f},    // 9 forager
    {0xB07A58, 0xC8402A, 0x2A2A30, 0x000000, Headgear::Bald, 1.24f, 1.06f},      // 10 bruiser
    {0xE8B890, 0xE8C020, 0x2A2A30, 0xF0F0F0, Headgear::Headband, 1.1f, 0.84f},   // 11 runner
    {0xD8A478, 0x4A3020, 0x1A1A1E, 0xE040A0, Headgear::Mohawk, 1.16f, 0.94f},    // 12 biker
    {0xE8C098, 0xF0EEE8, 0x2A3A5A, 0xB02A3A, Headgear::Beret, 1.12f, 0.86f},     // 13 courier
    {0xF0C8A0, 0x2AA0A0, 0x3A4A6A, 0x8A5A2A, Headgear::Hair, 1.05f, 0.8f},       // 14 youngster
    {0xC89068, 0x2A4A7A, 0x1E2A40, 0x22345A, Headgear::Helmet, 1.18f, 0.96f},    // 15 marine
    {0xE0B088, 0xE07A1C, 0x4A4030, 0x5A4A2A, Headgear::Boonie, 1.15f, 0.92f},    // 16 hunter
    {0xD8A478, 0x1E2A4A, 0x1A2238, 0x141E36, Headgear::Cap, 1.16f, 0.92f},       // 17 officer
    {0x8A5A3A, 0x8A5A3A, 0xE8E8F0, 0x000000, Headgear::Bald, 1.2f, 1.0f},        // 18 boxer, bare-chested
    {0xE8C098, 0xB8BCC8, 0x1A1414, 0x8A8E9A, Headgear::Hood, 1.12f, 0.86f},      // 19 assassin
    {0xC89068, 0x505A60, 0x2A2E26, 0x2A8A2A, Headgear::Beret, 1.17f, 0.94f},     // 20 commando
    {0xD8A478, 0x8A6A4A, 0x4A3A2A, 0x6A5034, Headgear::Hood, 1.15f, 0.92f},      // 21 scavenger
    {0xB88058, 0x6A6E74, 0x3A3E44, 0x4A4E54, Headgear::Helmet, 1.26f, 1.08f},    // 22 heavy
    {0xF0C8A0, 0xF0A0B8, 0xE8E8E8, 0xC8A040, Headgear::Hair, 1.1f, 0.84f},       // 23 nurse
    {0xE8B890, 0xF4F4F4, 0x3A4A5A, 0xA8A8B0, Headgear::Hair, 1.12f, 0.88f},      // 24 doctor
};
constexpr int kCharacterLookCount = static_cast<int>(sizeof kCharacterLooks / sizeof kCharacterLooks[0]);
static_assert(kCharacterLookCount == game::kCharacterCount, "a look for every playable character");
static_assert(kLookVariants == game::kShirtVariants);

// The character number of a playable look ("player_13" -> 13; "player" -> 0).
const CharacterLook& CharacterLookOf(const std::string& look) {
  const int n = look.size() > 7 ? std::atoi(look.c_str() + 7) : 0;
  return kCharacterLooks[n >= 0 && n < kCharacterLookCount ? n : 0];
}

bool IsPlayerLook(const std::string& look) { return look.rfind("player", 0) == 0; }

Palette PaletteOf(const std::string& look, int variant) {
  if (IsPlayerLook(look)) {
    const CharacterLook& c = CharacterLookOf(look);
    return {c.skin, c.shirt, c.headgear, c.pants, c.scale, c.shoulders, false};
  }
  // A look the scene loader let through is in the table; any other (a test's own drawing) is drawn
  // as a walker.
  const game::ZombieLook* z = game::FindZombieLook(look);
  if (!z) z = game::FindZombieLook("walker");
  const auto v = static_cast<std::size_t>(std::abs(variant)) % z->shirts.size();
  return {z->skin, z->shirts[v], z->hair, z->pants, z->scale, z->shoulders, true, z->reach, z->arms, z->style};
}

void Arm(Gfx& g, float shoulderY, SDL_FPoint hand, float R, Rgba sleeve, Rgba skin) {
  g.Line(0, shoulderY, hand.x, hand.y, R * 0.22f, sleeve);
  g.FillCircle(hand.x, hand.y, R * 0.12f, skin);
}

// The weapon in the hands, seen from above, with the arms that hold it. x runs forward.
void DrawHeldWeapon(Gfx& g, const std::string& look, float R, float sh, Rgba sleeve, Rgba skin, Rgba outline) {
  // A look the window has no drawing of is held as a handgun.
  const WeaponFamily f = FamilyOfLook(look).value_or(WeaponFamily::Handgun);
  const Rgba metal = Hex(0x2A2C30), wood = Hex(0x6A4020), olive = Hex(0x4E5A35), steel = Hex(0xB8BEC8);
  auto gun = [&](float from, float to, float width, Rgba c) {
    g.Line(from, R * 0.1f, to, R * 0.1f, width + R * 0.07f, outline);
    g.Line(from, R * 0.1f, to, R * 0.1f, width, c);
  };
  switch (f) {
    case WeaponFamily::Handgun:
    case WeaponFamily::Revolver:
      gun(R * 0.5f, R * 1.05f, R * 0.13f, metal);
      Arm(g, sh * 0.75f, {R * 0.55f, R * 0.16f}, R, sleeve, skin);
      Arm(g, -sh * 0.75f, {R * 0.62f, R * 0.04f}, R, sleeve, skin);
      return;
    case WeaponFamily::Smg:
      gun(R * 0.3f, R * 1.2f, R * 0.16f, metal);
      g.FillRect(R * 0.6f, R * 0.16f, R * 0.12f, R * 0.2f, metal);
      break;
    case WeaponFamily::Rifle:
    case WeaponFamily::Shotgun:
      gun(R * 0.05f, R * 1.55f, R * 0.15f, metal);
      g.Line(R * 0.05f, R * 0.1f, R * 0.45f, R * 0.1f, R * 0.2f, f == WeaponFamily::Shotgun ? wood : metal);
      break;
    case WeaponFamily::Sniper:
      gun(R * 0.0f, R * 1.85f, R * 0.12f, metal);
      g.Line(R * 0.45f, R * 0.1f, R * 0.85f, R * 0.1f, R * 0.2f, Hex(0x15161A));
      break;
    case WeaponFamily::Rocket:
      // Carried on the shoulder.
      g.Line(-R * 0.4f, R * 0.35f, R * 1.4f, R * 0.35f, R * 0.4f, outline);
      g.Line(-R * 0.4f, R * 0.35f, R * 1.4f, R * 0.35f, R * 0.32f, olive);
      g.FillCircle(R * 1.4f, R * 0.35f, R * 0.12f, Hex(0x15161A));
      Arm(g, sh * 0.75f, {R * 0.5f, R * 0.4f}, R, sleeve, skin);
      Arm(g, -sh * 0.75f, {R * 0.2f, R * 0.25f}, R, sleeve, skin);
      return;
    case WeaponFamily::Minigun:
      gun(R * 0.2f, R * 1.5f, R * 0.34f, metal);
      for (int i = -1; i <= 1; ++i) g.Line(R * 0.9f, R * (0.1f + 0.09f * static_cast<float>(i)), R * 1.6f, R * (0.1f + 0.09f * static_cast<float>(i)), R * 0.05f, steel);
      break;
    case WeaponFamily::Flamethrower:
      gun(R * 0.3f, R * 1.35f, R * 0.15f, metal);
      g.FillRoundedRect(-R * 0.85f, -sh * 0.4f, R * 0.4f, sh * 0.8f, R * 0.12f, Hex(0xA82A22));
      break;
    case WeaponFamily::Bow:
    case WeaponFamily::Crossbow:
      g.FillArc(R * 0.6f, R * 0.1f, R * 0.55f, R * 0.68f, -1.1f, 2.2f, wood);
      g.Line(R * 0.1f, R * 0.1f, R * 1.3f, R * 0.1f, R * 0.05f, steel);
      break;
    default: {
      // Melee: held in the right hand, out to the side and forward.
      const bool blunt = f == WeaponFamily::Bat || f == WeaponFamily::Crowbar;
      const Rgba blade = blunt ? (f == WeaponFamily::Bat ? wood : Hex(0xA82A22)) : steel;
      const float len = f == WeaponFamily::Knife ? 0.7f : f == WeaponFamily::Chainsaw ? 1.2f : 1.4f;
      SDL_FPoint hand{R * 0.55f, sh * 0.65f};
      g.Line(hand.x, hand.y, hand.x + R * len, hand.y - R * 0.15f, R * (f == WeaponFamily::Chainsaw ? 0.3f : 0.16f), outline);
      g.Line(hand.x, hand.y, hand.x + R * len, hand.y - R * 0.15f, R * (f == WeaponFamily::Chainsaw ? 0.24f : 0.1f), blade);
      if (f == WeaponFamily::Axe) g.FillRect(hand.x + R * (len - 0.3f), hand.y - R * 0.35f, R * 0.25f, R * 0.3f, steel);
      if (f == WeaponFamily::Chainsaw) g.FillRoundedRect(hand.x - R * 0.2f, hand.y - R * 0.2f, R * 0.45f, R * 0.4f, R * 0.08f, Hex(0xE07A1C));
      Arm(g, sh * 0.75f, hand, R, sleeve, skin);
      Arm(g, -sh * 0.75f, {R * 0.45f, -sh * 0.35f}, R, sleeve, skin);
      return;
    }
  }
  // Long guns: one hand at the grip, one along the barrel.
  Arm(g, sh * 0.75f, {R * 0.45f, R * 0.16f}, R, sleeve, skin);
  Arm(g, -sh * 0.75f, {R * 0.95f, R * 0.06f}, R, sleeve, skin);
}

// The head's cover, +x forward: `c` is its colour (the hair's for bare heads).
void DrawHeadgear(Gfx& g, Headgear kind, float hx, float hr, float R, Rgba c, Rgba outline) {
  constexpr float kPi = 3.14159265f;
  switch (kind) {
    case Headgear::Cap:
      g.FillArc(hx, 0, 0, hr, kPi * 0.5f, kPi, c);
      g.FillEllipse(hx + hr * 0.55f, 0, hr * 0.4f, hr * 0.7f, c);  // the peak
      break;
    case Headgear::Hood:
      // Covers the head and falls on the shoulders behind, the face left open.
      g.FillEllipse(hx - hr * 0.35f, 0, hr * 1.05f, hr * 1.12f, c);
      g.FillCircle(hx + hr * 0.35f, 0, hr * 0.55f, Shade(c, 0.5f));
      break;
    case Headgear::Helmet:
      g.FillCircle(hx, 0, hr * 1.08f, outline);
      g.FillRadial(hx - hr * 0.1f, -hr * 0.15f, hr * 1.02f, Shade(c, 1.25f), Shade(c, 0.8f));
      g.Line(hx - hr * 0.2f, -hr * 0.95f, hx - hr * 0.2f, hr * 0.95f, R * 0.05f, Shade(c, 0.6f));  // the strap
      break;
    case Headgear::Bandana:
      g.FillArc(hx, 0, 0, hr, kPi * 0.5f, kPi, c);
      g.Line(hx - hr * 0.9f, 0, hx - hr * 1.6f, hr * 0.35f, R * 0.08f, c);  // the knot's tails
      g.Line(hx - hr * 0.9f, 0, hx - hr * 1.5f, -hr * 0.3f, R * 0.08f, c);
      break;
    case Headgear::Hair:
      g.FillArc(hx, 0, 0, hr * 1.02f, kPi * 0.45f, kPi * 1.1f, c);
      break;
    case Headgear::Bald:
      g.FillCircle(hx - hr * 0.25f, -hr * 0.3f, hr * 0.22f, Rgba{255, 255, 255, 60});  // the shine
      break;
    case Headgear::Beret:
      g.FillEllipse(hx - hr * 0.15f, hr * 0.2f, hr * 0.95f, hr * 0.85f, c);
      break;
    case Headgear::Boonie:
      g.FillCircle(hx, 0, hr * 1.45f, outline);
      g.FillCircle(hx, 0, hr * 1.38f, Shade(c, 0.85f));  // the wide brim
      g.FillCircle(hx, 0, hr * 0.8f, c);
      break;
    case Headgear::Mohawk:
      g.FillArc(hx, 0, 0, hr * 0.95f, kPi * 0.5f, kPi, Rgba{40, 30, 24, 255});
      g.Line(hx + hr * 0.8f, 0, hx - hr * 1.1f, 0, R * 0.16f, c);
      break;
    case Headgear::Headband:
      g.FillArc(hx, 0, 0, hr * 0.98f, kPi * 0.5f, kPi, Rgba{40, 30, 24, 255});
      g.Line(hx + hr * 0.2f, -hr * 0.95f, hx + hr * 0.2f, hr * 0.95f, R * 0.1f, c);
      break;
  }
}

}  // namespace

float LookScale(const std::string& look) { return PaletteOf(look, 0).scale; }

void DrawFigureShadow(Gfx& gfx, const View& v, const FigurePose& pose, const std::string& look) {
  if (pose.deadFor >= 0) return;
  SDL_FPoint s = v.ToScreen(pose.position);
  float r = pose.radius * LookScale(look) * v.pixelsPerMetre;
  gfx.FillRadialEllipse(s.x + r * 0.22f, s.y + r * 0.28f, r * 1.25f, r * 1.1f, Rgba{0, 0, 0, 110}, Rgba{0, 0, 0, 0});
}

bool LookHasVariants(const std::string& look) { return PaletteOf(look, 0).shirt != PaletteOf(look, 1).shirt; }

void DrawFigure(Gfx& gfx, const View& v, const FigurePose& pose, const std::string& look) {
  DrawFigureAt(gfx, v.ToScreen(pose.position), v.pixelsPerMetre, pose, look);
}

void DrawFigureAt(Gfx& gfx, SDL_FPoint s, float ppm, const FigurePose& pose, const std::string& look) {
  const Palette pal = PaletteOf(look, pose.variant);
  const float R = pose.radius * pal.scale;
  engine::Vec2 f = pose.facing.Normalized();
  if (f.Length() < 0.5f) f = {0, 1};
  const bool dead = pose.deadFor >= 0;
  const float savedAlpha = gfx.alpha();
  // Corpses darken and fade out over a few seconds; squared, because the body's layers overlap
  // and would otherwise linger darker than their opacity says.
  const float fade = std::clamp(1.0f - pose.deadFor / 3.0f, 0.0f, 1.0f);
  if (dead) gfx.SetAlpha(savedAlpha * fade * fade);
  // The figure's frame: +x along the facing (screen y is flipped), one unit a metre.
  gfx.SetTransform(Affine::Frame(s.x, s.y, f.x, -f.y, ppm));
  // The light comes from the top left of the screen, whichever way the figure turns.
  const float lx = (-f.x + f.y) * 0.7f, ly = (-f.y - f.x) * 0.7f;

  auto C = [&](std::uint32_t hex) {
    Rgba c = Hex(hex);
    return dead ? Shade(MixRgba(c, Hex(0x5A5A50), 0.3f), 0.75f) : c;
  };
  const Rgba skin = C(pal.skin), shirt = C(pal.shirt), hair = C(pal.hair), pants = C(pal.pants);
  const Rgba outline{14, 12, 12, 235};
  const float sh = pal.shoulders * R;
  const bool clown = pal.style == game::FigureStyle::Clown, giant = pal.style == game::FigureStyle::Giant;

  if (dead) {
    // On its back, stretched along where it fell, arms flung out.
    gfx.FillEllipse(-R * 1.15f, sh * 0.3f, R * 0.42f, R * 0.2f, pants);
    gfx.FillEllipse(-R * 1.15f, -sh * 0.3f, R * 0.42f, R * 0.2f, pants);
    gfx.Line(-R * 0.1f, sh * 0.7f, R * 0.3f, sh * 1.35f, R * 0.28f, outline);
    gfx.Line(-R * 0.1f, -sh * 0.7f, -R * 0.5f, -sh * 1.35f, R * 0.28f, outline);
    gfx.Line(-R * 0.1f, sh * 0.7f, R * 0.3f, sh * 1.35f, R * 0.2f, skin);
    gfx.Line(-R * 0.1f, -sh * 0.7f, -R * 0.5f, -sh * 1.35f, R * 0.2f, skin);
    gfx.FillEllipse(-R * 0.35f, 0, R * 0.78f, sh * 0.82f, outline);
    gfx.FillEllipse(-R * 0.35f, 0, R * 0.72f, sh * 0.76f, shirt);
    gfx.FillCircle(-R * 0.2f, sh * 0.2f, R * 0.2f, C(0x5A0A10));
    gfx.FillCircle(R * 0.55f, 0, R * 0.42f, outline);
    gfx.FillCircle(R * 0.55f, 0, R * 0.37f, skin);
    gfx.ResetTransform();
    gfx.SetAlpha(savedAlpha);
    return;
  }

  // Feet swing with the walk.
  const float step = std::sin(pose.walkPhase) * R * 0.42f;
  gfx.FillEllipse(step, sh * 0.42f, R * 0.3f, R * 0.17f, pants);
  gfx.FillEllipse(-step, -sh * 0.42f, R * 0.3f, R * 0.17f, pants);

  if (pal.zombie) {
    // Arms reach forward, swaying out of step with the feet.
    const float sway = std::cos(pose.walkPhase) * R * 0.14f;
    const float reach = pal.reach, thick = pal.arms;
    for (int side = -1; side <= 1; side += 2) {
      const float y = static_cast<float>(side) * sh * 0.75f, tip = R * reach + static_cast<float>(side) * sway;
      gfx.Line(0, y, tip, y * 0.8f, R * (thick + 0.08f), outline);
      gfx.Line(0, y, tip, y * 0.8f, R * thick, clown ? C(0xE8402A) : giant ? skin : shirt);
      gfx.FillCircle(tip, y * 0.8f, R * thick * 0.62f, clown ? C(0xFFFFFF) : skin);
    }
  } else {
    DrawHeldWeapon(gfx, pose.weapon, R, sh, shirt, skin, outline);
    // A small pack on the back.
    gfx.FillRoundedRect(-R * 0.7f, -sh * 0.42f, R * 0.38f, sh * 0.84f, R * 0.1f, C(0x4A4030));
  }

  // The torso and its shoulders.
  gfx.FillEllipse(0, 0, R * 0.5f, sh + R * 0.07f, outline);
  gfx.FillRadialEllipse(lx * R * 0.12f, ly * R * 0.12f, R * 0.46f, sh, Shade(shirt, 1.2f), Shade(shirt, 0.78f));
  for (int side = -1; side <= 1; side += 2)
    gfx.FillCircle(0, static_cast<float>(side) * sh * 0.7f, R * 0.3f, Shade(giant ? skin : shirt, 1.08f));
  if (clown) {
    for (int i = -1; i <= 1; ++i) gfx.FillCircle(R * 0.2f, static_cast<float>(i) * sh * 0.45f, R * 0.11f, C(0xE8402A));
  } else if (giant) {
    gfx.Line(-R * 0.3f, -sh * 0.8f, R * 0.3f, sh * 0.8f, R * 0.12f, shirt);  // a strap across the bare chest
  } else if (pal.zombie) {
    gfx.FillCircle(-R * 0.1f, sh * 0.35f, R * 0.14f, C(0x6A1A14));  // a wound on the shirt
  }

  // Head, with hair to the back (the clown's tufts, the giant's bald scarred scalp, the player's cap).
  const float hr = R * (giant ? 0.38f : 0.44f), hx = R * 0.1f;
  gfx.FillCircle(hx, 0, hr + R * 0.06f, outline);
  gfx.FillRadial(hx + lx * hr * 0.25f, ly * hr * 0.25f, hr, Shade(skin, 1.12f), Shade(skin, 0.85f));
  if (clown) {
    gfx.FillCircle(hx - hr * 0.3f, hr * 0.85f, hr * 0.55f, hair);
    gfx.FillCircle(hx - hr * 0.3f, -hr * 0.85f, hr * 0.55f, hair);
    gfx.FillCircle(hx + hr * 0.85f, 0, hr * 0.3f, C(0xE01A1A));
  } else if (giant) {
    gfx.Line(hx - hr * 0.3f, -hr * 0.5f, hx + hr * 0.4f, hr * 0.3f, R * 0.05f, C(0x8A3A2A));
  } else if (!pal.zombie) {
    DrawHeadgear(gfx, IsPlayerLook(look) ? CharacterLookOf(look).kind : Headgear::Cap, hx, hr, R, hair, outline);
  } else {
    gfx.FillArc(hx, 0, hr * 0.3f, hr, 3.14159265f * 0.6f, 3.14159265f * 0.8f, hair);
  }
  if (pal.zombie) {
    // Eyes that glow a little, so that a crowd reads as eyes coming at you.
    const Rgba eye = C(pal.style != game::FigureStyle::Plain ? 0xFF3A2A : 0xE8E060);
    gfx.FillCircle(hx + hr * 0.62f, hr * 0.36f, hr * 0.15f, eye);
    gfx.FillCircle(hx + hr * 0.62f, -hr * 0.36f, hr * 0.15f, eye);
  }

  if (pose.hitFlash > 0) {
    gfx.SetAdditive(true);
    gfx.FillCircle(0, 0, sh * 1.05f, Rgba{255, 255, 255, static_cast<std::uint8_t>(170 * pose.hitFlash)});
    gfx.SetAdditive(false);
  }
  gfx.ResetTransform();
  gfx.SetAlpha(savedAlpha);
}

}  // namespace frontend
