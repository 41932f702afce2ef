#include "frontend/sdl/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "frontend/sdl/sprites.h"

namespace frontend {

namespace {

struct Palette {
  std::uint32_t skin, shirt, hair, pants;
  float scale;        // drawn size relative to the radius
  float shoulders;    // half width of the shoulders, in radii
  bool zombie;
};

Palette PaletteOf(const std::string& look, int variant) {
  // Each kind keeps its own colours (a crowd must be read at a glance); the variant only shades
  // a walker's rags.
  static const std::uint32_t rags[] = {0x5E4C3A, 0x6A5842, 0x4E4434, 0x5A5040};
  static const std::uint32_t jackets[] = {0x2A64B0, 0x8A3A2A, 0x3A7A4A, 0x6A5A2A, 0x5A3A7A, 0x2A7A7A, 0x7A6A6A};
  const auto v = static_cast<std::size_t>(std::abs(variant));
  if (look.rfind("player", 0) == 0) {
    std::size_t n = look.size() > 7 ? static_cast<std::size_t>(std::atoi(look.c_str() + 7)) : 0;
    return {0xE8B890, jackets[n % 7], 0x3A2A1A, 0x2A2E38, 1.15f, 0.9f, false};
  }
  if (look == "runner") return {0xB8C898, 0xC0452A, 0x2A2018, 0x3A3A44, 1.1f, 0.82f, true};
  if (look == "brute") return {0x6A8A58, 0x4A2A62, 0x1A1A14, 0x2A2A2E, 1.15f, 1.05f, true};
  if (look == "boss_clown") return {0xF4F0EA, 0xE8C020, 0xE8402A, 0x3A5AC8, 1.2f, 1.0f, true};
  if (look == "boss_giant") return {0x7A9A5E, 0x6A4A30, 0x2A2A22, 0x3A2A1A, 1.25f, 1.05f, true};
  if (look.find("soldier") != std::string::npos) return {0x8AA07A, 0x4E5A35, 0x3A4228, 0x3A4228, 1.15f, 0.9f, true};
  if (look.find("nurse") != std::string::npos || look.find("doctor") != std::string::npos)
    return {0xA8B890, 0xE0E4E4, 0x4A3A2A, 0xC8CCCC, 1.15f, 0.88f, true};
  if (look.find("fat") != std::string::npos || look.find("bloat") != std::string::npos)
    return {0x8AAA6A, 0x6A7A3A, 0x2A2A1A, 0x3A3A2A, 1.2f, 1.15f, true};
  return {0x8EA878, rags[v % 4], 0x2A2418, 0x34343C, 1.15f, 0.88f, true};
}

bool IsBoss(const std::string& look) { return look.rfind("boss", 0) == 0; }

void Arm(Gfx& g, float shoulderY, SDL_FPoint hand, float R, Rgba sleeve, Rgba skin) {
  g.Line(0, shoulderY, hand.x, hand.y, R * 0.22f, sleeve);
  g.FillCircle(hand.x, hand.y, R * 0.12f, skin);
}

// The weapon in the hands, seen from above, with the arms that hold it. x runs forward.
void DrawHeldWeapon(Gfx& g, const std::string& look, float R, float sh, Rgba sleeve, Rgba skin, Rgba outline) {
  const int item = WeaponItemForName(look.empty() ? "handgun" : look);
  const WeaponFamily f = FamilyOfWeapon(item < 0 ? 0 : item);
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
  const bool clown = look == "boss_clown", giant = look == "boss_giant";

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
    const float reach = look == "runner" ? 0.8f : 1.1f, thick = giant || look == "brute" ? 0.34f : 0.26f;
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
    gfx.FillArc(hx, 0, 0, hr, 3.14159265f * 0.5f, 3.14159265f, C(0x22262E));
    gfx.FillEllipse(hx + hr * 0.55f, 0, hr * 0.4f, hr * 0.7f, C(0x22262E));  // the cap's peak
  } else {
    gfx.FillArc(hx, 0, hr * 0.3f, hr, 3.14159265f * 0.6f, 3.14159265f * 0.8f, hair);
  }
  if (pal.zombie) {
    // Eyes that glow a little, so that a crowd reads as eyes coming at you.
    const Rgba eye = C(IsBoss(look) ? 0xFF3A2A : 0xE8E060);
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
