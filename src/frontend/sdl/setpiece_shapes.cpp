#include "frontend/sdl/setpiece_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/hash.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace frontend {

namespace {

constexpr float kTau = 6.2831853f;
// Below this diameter (metres) a drum is a small canister (a grenade) and gets no markings.
constexpr float kMarkedDrum = 0.6f;

float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFF) / 65536.0f; }

// The object's own frame on the screen, in metres: +x along its heading.
Affine FrameOf(SDL_FPoint s, engine::Vec2 heading, float ppm) { return Affine::Frame(s.x, s.y, heading.x, -heading.y, ppm); }

void Drum(Gfx& gfx, SDL_FPoint s, float diameter, float ppm, Rgba base) {
  const float r = diameter * 0.5f * ppm;
  gfx.FillCircle(s.x, s.y, r, Shade(base, 0.45f));
  gfx.FillCircle(s.x, s.y, r * 0.9f, base);
  if (diameter < kMarkedDrum) {
    gfx.FillArc(s.x, s.y, r * 0.5f, r * 0.6f, 0, kTau, Shade(base, 0.6f));
    gfx.FillCircle(s.x - r * 0.3f, s.y - r * 0.3f, r * 0.18f, Shade(base, 1.5f));
    return;
  }
  // The lid: a raised rim inside the chime, two rolled ribs showing past it, the light on the
  // upper left, the bung and the vent, and a hazard diamond that says it blows.
  gfx.FillArc(s.x, s.y, r * 0.9f, r, 0, kTau, Shade(base, 0.7f));
  gfx.FillArc(s.x, s.y, r * 0.74f, r * 0.8f, 0, kTau, Shade(base, 0.62f));
  gfx.FillArc(s.x, s.y, r * 0.8f, r * 0.86f, kTau * 0.55f, kTau * 0.3f, Shade(base, 1.35f));
  gfx.FillCircle(s.x - r * 0.48f, s.y + r * 0.26f, r * 0.12f, Shade(base, 0.5f));
  gfx.FillCircle(s.x - r * 0.48f, s.y + r * 0.26f, r * 0.07f, Shade(base, 0.9f));
  gfx.FillCircle(s.x + r * 0.5f, s.y - r * 0.3f, r * 0.08f, Shade(base, 0.5f));
  const float d = r * 0.42f;
  SDL_FPoint diamond[4] = {{s.x, s.y - d}, {s.x + d, s.y}, {s.x, s.y + d}, {s.x - d, s.y}};
  gfx.FillConvex(diamond, 4, Hex(0x1A1612));
  const float e = d * 0.8f;
  SDL_FPoint inner[4] = {{s.x, s.y - e}, {s.x + e, s.y}, {s.x, s.y + e}, {s.x - e, s.y}};
  gfx.FillConvex(inner, 4, Hex(0xF2C21C));
  // A flame on the sign, in black.
  gfx.FillTriangle({s.x - e * 0.32f, s.y + e * 0.42f}, {s.x, s.y - e * 0.55f}, {s.x + e * 0.32f, s.y + e * 0.42f}, Hex(0x1A1612));
  gfx.FillCircle(s.x, s.y + e * 0.3f, e * 0.3f, Hex(0x1A1612));
  gfx.FillRadial(s.x - r * 0.35f, s.y - r * 0.4f, r * 0.45f, Rgba{255, 255, 255, 60}, Rgba{255, 255, 255, 0});
}

void Rocket(Gfx& gfx, const View& v, engine::Vec3 p, const SetPieceMoment& m) {
  const float ppm = v.pixelsPerMetre;
  const SDL_FPoint g = v.ToScreen(p);
  const SDL_FPoint s{g.x, g.y - RocketLift(p.y) * ppm};
  gfx.SetTransform(FrameOf(s, m.heading, ppm));
  // Fins at the tail, a pale body with an olive band, a red warhead, a dark motor ring.
  for (float side : {-1.0f, 1.0f}) gfx.FillTriangle({-0.42f, side * 0.13f}, {-0.8f, side * 0.36f}, {-0.74f, side * 0.13f}, Hex(0x2A2C30));
  gfx.FillRoundedRect(-0.76f, -0.15f, 1.12f, 0.3f, 0.1f, Hex(0x7A8088));
  gfx.FillRoundedRect(-0.74f, -0.12f, 1.08f, 0.24f, 0.08f, Hex(0xD8DCE0));
  gfx.FillRect(-0.74f, -0.12f, 1.08f, 0.07f, Hex(0xF4F6F8));
  gfx.FillRect(-0.2f, -0.12f, 0.16f, 0.24f, Hex(0x56633A));
  gfx.FillRect(-0.78f, -0.13f, 0.07f, 0.26f, Hex(0x2A2C30));
  gfx.FillTriangle({0.34f, -0.14f}, {0.66f, 0}, {0.34f, 0.14f}, Hex(0xB02818));
  gfx.FillTriangle({0.34f, -0.14f}, {0.66f, 0}, {0.34f, -0.03f}, Hex(0xE86050));
  gfx.ResetTransform();
  if (!m.moving) return;
  // The motor's flame out of the tail, flickering, and a small glow at the nozzle.
  const float flicker = 0.8f + 0.2f * std::sin(m.time * 70);
  const SDL_FPoint back{-m.heading.x, m.heading.y};
  const SDL_FPoint root{s.x + back.x * 0.8f * ppm, s.y + back.y * 0.8f * ppm};
  gfx.SetAdditive(true);
  gfx.LineGradient(root.x, root.y, root.x + back.x * 0.8f * flicker * ppm, root.y + back.y * 0.8f * flicker * ppm, 0.18f * ppm,
                   0.03f * ppm, Hex(0xFFF0B0), Hex(0xFF6010, 0));
  gfx.FillRadial(root.x + back.x * 0.12f * ppm, root.y + back.y * 0.12f * ppm, 0.26f * ppm, Hex(0xFFE080, 200), Hex(0xFF6010, 0));
  gfx.SetAdditive(false);
}

void RocketMark(Gfx& gfx, SDL_FPoint s, float diameter, float ppm, const SetPieceMoment& m) {
  // It beats faster the longer it has been up: the rocket is nearer.
  const float beat = 2.5f + 1.5f * std::min(m.shownFor, 3.0f);
  const float pulse = 0.5f + 0.5f * std::sin(m.time * beat * kTau * 0.5f);
  const float r = diameter * 0.5f * ppm;
  const Rgba red = Hex(0xFF2A1A);
  gfx.FillRadial(s.x, s.y, r, WithAlpha(red, 0.1f + 0.18f * pulse), WithAlpha(red, 0.28f + 0.2f * pulse));
  const float w = std::max(2.0f, 0.09f * ppm);
  gfx.FillArc(s.x, s.y, r - w, r, 0, kTau, WithAlpha(red, 0.75f + 0.25f * pulse));
  // A dashed inner ring turning, and a ring shrinking towards the centre over each beat.
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * kTau / 12 + m.time * 0.8f;
    gfx.FillArc(s.x, s.y, r * 0.62f - w * 0.5f, r * 0.62f, a, kTau / 24, WithAlpha(red, 0.7f));
  }
  const float closing = std::fmod(m.time * beat * 0.5f, 1.0f);
  gfx.FillArc(s.x, s.y, r * (1 - closing) * 0.95f, r * (1 - closing) * 0.95f + w * 0.6f, 0, kTau,
              WithAlpha(Hex(0xFFB0A0), 0.6f * closing));
  // The crosshair, broken at the centre.
  const float gap = r * 0.12f;
  gfx.Line(s.x - r * 0.9f, s.y, s.x - gap, s.y, w * 0.7f, WithAlpha(red, 0.9f));
  gfx.Line(s.x + gap, s.y, s.x + r * 0.9f, s.y, w * 0.7f, WithAlpha(red, 0.9f));
  gfx.Line(s.x, s.y - r * 0.9f, s.x, s.y - gap, w * 0.7f, WithAlpha(red, 0.9f));
  gfx.Line(s.x, s.y + gap, s.x, s.y + r * 0.9f, w * 0.7f, WithAlpha(red, 0.9f));
  gfx.FillCircle(s.x, s.y, w * 0.8f, WithAlpha(Hex(0xFFD0C0), 0.6f + 0.4f * pulse));
}

void Puddle(Gfx& gfx, SDL_FPoint s, float diameter, float ppm, const engine::Object& o, float time) {
  const std::uint32_t seed = engine::Hash32(o.id() * 2654435761u);
  const float r = diameter * 0.5f * ppm;
  const Rgba edge = Hex(0x3E5A12, 200), body = Hex(0x7A9A22, 215), sheen = Hex(0xA8C040, 200);
  // An uneven pool: a middle and lobes around it, a wet dark rim under the lighter body.
  auto lobes = [&](float grow, Rgba c) {
    gfx.FillCircle(s.x, s.y, r * 0.62f * grow, c);
    for (std::uint32_t i = 0; i < 7; ++i) {
      const float a = (static_cast<float>(i) + Unit(engine::Hash32(seed + i)) * 0.6f) * kTau / 7;
      const float d = r * (0.38f + 0.2f * Unit(engine::Hash32(seed + i + 11)));
      gfx.FillCircle(s.x + std::cos(a) * d, s.y + std::sin(a) * d * 0.85f, r * (0.28f + 0.14f * Unit(engine::Hash32(seed + i + 23))) * grow, c);
    }
  };
  lobes(1.0f, edge);
  lobes(0.82f, body);
  gfx.FillRadial(s.x - r * 0.15f, s.y - r * 0.15f, r * 0.45f, WithAlpha(sheen, 0.55f), WithAlpha(sheen, 0));
  // Slow bubbles: each swells over its own few seconds and pops.
  for (std::uint32_t i = 0; i < 6; ++i) {
    const std::uint32_t h = engine::Hash32(seed + 101 + i * 7);
    const float period = 2.2f + 2.0f * Unit(h >> 3);
    const float phase = std::fmod(time / period + Unit(h), 1.0f);
    const float a = Unit(h >> 5) * kTau, d = std::sqrt(Unit(h >> 9)) * r * 0.55f;
    const float x = s.x + std::cos(a) * d, y = s.y + std::sin(a) * d * 0.85f;
    const float br = (0.03f + 0.07f * phase) * ppm;
    if (phase < 0.9f) {
      gfx.FillCircle(x, y, br, Hex(0x8EB02C, 230));
      gfx.FillArc(x, y, br * 0.7f, br, kTau * 0.55f, kTau * 0.25f, Hex(0xD8E890, 200));
    } else {
      gfx.FillArc(x, y, br * 1.2f, br * 1.5f, 0, kTau, Hex(0xC0D870, static_cast<std::uint8_t>(200 * (1 - phase) * 10)));
    }
  }
}

void LootSpot(Gfx& gfx, SDL_FPoint s, float side, float ppm) {
  gfx.SetTransform(Affine::Frame(s.x, s.y, 1, 0, ppm));
  const float h = side * 0.5f;
  gfx.FillRect(-h, -h, side, side, Hex(0x2C3034, 170));
  gfx.FrameRect(-h, -h, side, side, side * 0.06f, Hex(0x14161A, 200));
  // Hazard stripes in the corners, stencilled and worn.
  const float c = side * 0.26f, t = side * 0.07f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const float x = sx * (h - t * 0.5f), y = sy * (h - t * 0.5f);
      gfx.Line(x, y, x - sx * c, y, t, Hex(0xE0B020, 190));
      gfx.Line(x, y, x, y - sy * c, t, Hex(0xE0B020, 190));
    }
  // A crate mark in the middle.
  const float k = side * 0.22f, w = side * 0.045f;
  const Rgba paint = Hex(0xD8DCD0, 120);
  gfx.FrameRect(-k, -k, 2 * k, 2 * k, w, paint);
  gfx.Line(-k, -k, k, k, w, paint);
  gfx.Line(-k, k, k, -k, w, paint);
  gfx.ResetTransform();
}

// The pictures of the pickups on the pad, in a frame of the pickup's radius at its centre (x, y)
// on the screen, which is set before they draw.
void Medkit(Gfx& gfx, float, float, float) {
  gfx.FillRoundedRect(-0.9f, -0.72f, 1.8f, 1.44f, 0.22f, Hex(0x9AA2AA));
  gfx.FillRoundedRect(-0.84f, -0.72f, 1.68f, 1.3f, 0.2f, Hex(0xF4F6F8));
  gfx.FillRect(-0.2f, -1.0f, 0.4f, 0.3f, Hex(0x9AA2AA));
  gfx.FillRect(-0.16f, -0.5f, 0.32f, 0.92f, Hex(0xD8202A));
  gfx.FillRect(-0.46f, -0.2f, 0.92f, 0.32f, Hex(0xD8202A));
}

void CashWad(Gfx& gfx, float x, float y, float r) {
  // A wad of notes fanned out, with a paper band round the middle.
  for (int i = 0; i < 3; ++i) {
    const float turn = (static_cast<float>(i) - 1) * 0.28f;
    gfx.SetTransform(Affine::Frame(x, y, std::cos(turn), std::sin(turn), r));
    gfx.FillRect(-0.98f, -0.52f, 1.96f, 1.04f, Hex(0x2E6A32));
    gfx.FillRect(-0.9f, -0.44f, 1.8f, 0.88f, Hex(0x6CB86A));
    gfx.FrameRect(-0.74f, -0.3f, 1.48f, 0.6f, 0.06f, Hex(0x3E8A40));
    gfx.FillCircle(0, 0, 0.2f, Hex(0x3E8A40));
  }
  gfx.FillRect(-0.16f, -0.6f, 0.32f, 1.2f, Hex(0xF0E2B0));
}

void AmmoBox(Gfx& gfx, float, float, float) {
  gfx.FillRoundedRect(-0.95f, -0.65f, 1.9f, 1.3f, 0.12f, Hex(0x3A4222));
  gfx.FillRoundedRect(-0.88f, -0.65f, 1.76f, 1.18f, 0.1f, Hex(0x5E6A34));
  gfx.FillRect(-0.88f, -0.65f, 1.76f, 0.24f, Hex(0x4A5428));
  gfx.FillRect(-0.2f, -0.72f, 0.4f, 0.16f, Hex(0x2A2C30));
  // Rounds stencilled on the lid.
  for (int i = 0; i < 3; ++i) {
    const float x = -0.42f + 0.42f * static_cast<float>(i);
    gfx.FillRect(x - 0.08f, -0.2f, 0.16f, 0.5f, Hex(0xE0B040));
    gfx.FillTriangle({x - 0.08f, -0.2f}, {x, -0.38f}, {x + 0.08f, -0.2f}, Hex(0xE0B040));
  }
}

// A walk-over pickup on the pad, bobbing in its glow with a glint running over it now and then.
void Loot(Gfx& gfx, SDL_FPoint s, float size, float ppm, Rgba glow, void (*picture)(Gfx&, float, float, float),
          const engine::Object& o, float time) {
  const float bob = (0.08f + 0.06f * std::sin(time * 3 + static_cast<float>(o.id()))) * ppm;
  const float r = size * 0.5f * ppm;
  const float cy = s.y - bob;
  gfx.SetAdditive(true);
  gfx.FillRadial(s.x, cy, r * 2.1f, WithAlpha(glow, 0.3f + 0.12f * std::sin(time * 4)), WithAlpha(glow, 0));
  gfx.SetAdditive(false);
  gfx.SetTransform(Affine::Frame(s.x, cy, 1, 0, r));
  picture(gfx, s.x, cy, r);
  gfx.ResetTransform();
  // A sheen sweeps across every two seconds, and a star twinkles at its top.
  const float sweep = std::fmod(time * 0.5f + Unit(engine::Hash32(o.id())), 1.0f);
  if (sweep < 0.3f) {
    const float k = sweep / 0.3f, x = s.x + (k * 2.4f - 1.2f) * r;
    gfx.SetAdditive(true);
    gfx.Line(x - r * 0.35f, cy + r * 0.6f, x + r * 0.35f, cy - r * 0.6f, r * 0.28f, Rgba{255, 255, 255, 90});
    const float star = std::sin(k * 3.14159265f) * r * 0.55f;
    gfx.Line(s.x + r * 0.6f - star, cy - r * 0.6f, s.x + r * 0.6f + star, cy - r * 0.6f, std::max(1.5f, r * 0.08f), Rgba{255, 255, 240, 230});
    gfx.Line(s.x + r * 0.6f, cy - r * 0.6f - star, s.x + r * 0.6f, cy - r * 0.6f + star, std::max(1.5f, r * 0.08f), Rgba{255, 255, 240, 230});
    gfx.SetAdditive(false);
  }
}

void Radar(Gfx& gfx, SDL_FPoint s, float size, float ppm, engine::Vec2 heading, Rgba base) {
  // A mast's plinth, and the dish on it seen from above: a curved bowl facing the heading, its
  // feed arm reaching out in front.
  gfx.SetTransform(Affine::Frame(s.x, s.y, 1, 0, ppm));
  const float plinth = size * 0.3f;
  gfx.FillRect(-plinth, -plinth, plinth * 2, plinth * 2, Shade(base, 0.55f));
  gfx.FrameRect(-plinth, -plinth, plinth * 2, plinth * 2, size * 0.03f, Shade(base, 0.4f));
  gfx.SetTransform(FrameOf(s, heading, ppm));
  const float r = size * 0.5f;
  gfx.FillEllipse(0, 0, r * 0.42f, r, Shade(base, 0.7f));
  gfx.FillEllipse(r * 0.1f, 0, r * 0.32f, r * 0.88f, Shade(base, 1.15f));
  gfx.FillEllipse(r * 0.2f, 0, r * 0.16f, r * 0.62f, Shade(base, 0.95f));
  gfx.Line(r * 0.2f, -r * 0.7f, r * 0.85f, 0, size * 0.03f, Shade(base, 0.5f));
  gfx.Line(r * 0.2f, r * 0.7f, r * 0.85f, 0, size * 0.03f, Shade(base, 0.5f));
  gfx.FillCircle(r * 0.88f, 0, size * 0.06f, Hex(0x30343A));
  gfx.FillCircle(-r * 0.15f, 0, size * 0.08f, Shade(base, 0.45f));
  gfx.ResetTransform();
  gfx.FillCircle(s.x + heading.x * r * 0.88f * ppm, s.y - heading.y * r * 0.88f * ppm, std::max(1.5f, size * 0.03f * ppm), Hex(0xFF4030));
}

void Fan(Gfx& gfx, SDL_FPoint s, float size, float ppm, engine::Vec2 heading, Rgba base) {
  // A roof fan's square housing, its dark well, and the blades, turned with the object.
  gfx.SetTransform(Affine::Frame(s.x, s.y, 1, 0, ppm));
  const float h = size * 0.5f;
  gfx.FillRect(-h, -h, size, size, Shade(base, 0.75f));
  gfx.FrameRect(-h, -h, size, size, size * 0.05f, Shade(base, 0.5f));
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) gfx.FillCircle(sx * h * 0.82f, sy * h * 0.82f, size * 0.03f, Shade(base, 0.45f));
  gfx.FillCircle(0, 0, h * 0.86f, Hex(0x14161A));
  gfx.SetTransform(FrameOf(s, heading, ppm));
  constexpr int kBlades = 5;
  for (int i = 0; i < kBlades; ++i) {
    const float a = static_cast<float>(i) * kTau / kBlades, c = std::cos(a), d = std::sin(a);
    const float tipX = c * h * 0.8f, tipY = d * h * 0.8f, sideX = -d * h * 0.2f, sideY = c * h * 0.2f;
    gfx.FillTriangle({0, 0}, {tipX + sideX, tipY + sideY}, {tipX - sideX * 0.3f, tipY - sideY * 0.3f}, Shade(base, 1.1f));
  }
  gfx.FillCircle(0, 0, h * 0.16f, Shade(base, 0.6f));
  // The guard over it.
  for (float k : {0.45f, 0.8f}) gfx.FillArc(0, 0, h * k - size * 0.012f, h * k + size * 0.012f, 0, kTau, Hex(0x8A9096, 200));
  gfx.Line(-h * 0.86f, 0, h * 0.86f, 0, size * 0.02f, Hex(0x8A9096, 200));
  gfx.ResetTransform();
}

void Windmill(Gfx& gfx, SDL_FPoint s, float size, float ppm, engine::Vec2 heading, Rgba base) {
  // Seen from above: the round tower and its cap, and the four lattice sails on the shaft that
  // points the way the mill faces.
  const float r = size * 0.5f;
  gfx.FillCircle(s.x, s.y, r * 0.42f * ppm, Shade(base, 0.6f));
  gfx.FillRadial(s.x, s.y, r * 0.38f * ppm, Shade(base, 1.1f), Shade(base, 0.75f));
  gfx.SetTransform(FrameOf(s, heading, ppm));
  gfx.FillRect(0, -r * 0.06f, r * 0.6f, r * 0.12f, Hex(0x4A3A2A));
  const Rgba wood = Hex(0x6A5238), cloth = Hex(0xE8DEC8, 220);
  for (int i = 0; i < 4; ++i) {
    // The sails lie across the shaft; from above they show foreshortened, as a cross.
    const float a = static_cast<float>(i) * kTau / 4 + kTau / 8, c = std::cos(a) * 0.45f, d = std::sin(a);
    const float x0 = r * 0.6f, len = r;
    gfx.Line(x0, 0, x0 + c * len, d * len, size * 0.03f, wood);
    const SDL_FPoint q[4] = {{x0 + c * len * 0.25f, d * len * 0.25f},
                             {x0 + c * len, d * len},
                             {x0 + c * len - d * 0.12f * r, d * len + c * 0.3f * r},
                             {x0 + c * len * 0.25f - d * 0.12f * r, d * len * 0.25f + c * 0.3f * r}};
    gfx.FillQuad(q[0], q[1], q[2], q[3], cloth);
  }
  gfx.FillCircle(r * 0.6f, 0, r * 0.08f, Hex(0x2A2218));
  gfx.ResetTransform();
}

void Crane(Gfx& gfx, SDL_FPoint s, float length, float width, float ppm, engine::Vec2 heading, Rgba base) {
  // The jib reaches along the heading from the slewing ring; the counter-jib and its weight
  // stick out behind; a cab by the ring, a hook hanging near the tip.
  gfx.SetTransform(FrameOf(s, heading, ppm));
  const float jib = length * 0.7f, back = length * 0.3f, w = std::max(0.3f, width * 0.5f);
  gfx.FillRect(-back, -w * 0.35f, back + jib, w * 0.7f, Shade(base, 0.55f));
  gfx.FillRect(-back, -w * 0.28f, back + jib, w * 0.56f, base);
  // The lattice.
  const int bays = std::max(3, static_cast<int>(jib / (w * 0.6f)));
  for (int i = 0; i < bays; ++i) {
    const float x0 = jib * static_cast<float>(i) / static_cast<float>(bays), x1 = jib * static_cast<float>(i + 1) / static_cast<float>(bays);
    gfx.Line(x0, -w * 0.22f, x1, w * 0.22f, w * 0.06f, Shade(base, 0.5f));
  }
  gfx.FillRect(-back, -w * 0.5f, back * 0.55f, w, Hex(0x5A5E64));
  gfx.FrameRect(-back, -w * 0.5f, back * 0.55f, w, w * 0.06f, Hex(0x34383E));
  gfx.FillCircle(0, 0, w * 0.7f, Shade(base, 0.45f));
  gfx.FillCircle(0, 0, w * 0.5f, Shade(base, 0.8f));
  gfx.FillRect(w * 0.1f, w * 0.35f, w * 0.6f, w * 0.45f, Hex(0x2A3440));
  gfx.FillRect(w * 0.16f, w * 0.4f, w * 0.48f, w * 0.2f, Hex(0x8AB0C8));
  gfx.FillRect(jib * 0.8f - w * 0.15f, -w * 0.15f, w * 0.3f, w * 0.3f, Hex(0x30343A));
  gfx.Line(jib * 0.8f, 0, jib * 0.8f + w * 0.1f, w * 0.6f, w * 0.04f, Hex(0x1A1C20));
  gfx.FillCircle(jib * 0.8f + w * 0.1f, w * 0.65f, w * 0.1f, Hex(0xE0B020));
  gfx.ResetTransform();
}

}  // namespace

// What a set piece's drawing reads, worked out once for the piece and its shadow.
struct SetPiece {
  Gfx& gfx;
  const View& v;
  const engine::Object& o;
  const SetPieceLook& look;
  const SetPieceMoment& m;
  engine::Vec3 p;  // the object's place
  SDL_FPoint s;    // its ground point on the screen
  float size;      // metres: the larger of its scaled width and depth
  float narrow;    // metres: the smaller
  float ppm;
  Rgba base;
};

namespace {

void StandingShadow(const SetPiece& k) {
  // The sun is at the upper left, as for the walls; a tall piece throws its shadow further.
  const float reach = k.look.shadowReach * k.ppm;
  const float rx = (k.size * k.look.shadowScale + k.look.shadowPad) * k.ppm;
  k.gfx.FillRadialEllipse(k.s.x + reach, k.s.y + reach * 1.2f, rx, rx, Rgba{0, 0, 0, 110}, Rgba{0, 0, 0, 0});
}

void RocketShadow(const SetPiece& k) {
  // High up, the shadow is small and faint; it sharpens as the rocket comes down.
  const float f = std::clamp(1 - k.p.y / 8, 0.3f, 1.0f);
  k.gfx.FillRadialEllipse(k.s.x, k.s.y, (0.3f + 0.5f * f) * k.ppm, (0.16f + 0.25f * f) * k.ppm,
                          Rgba{0, 0, 0, static_cast<std::uint8_t>(60 + 70 * f)}, Rgba{0, 0, 0, 0});
}

void NoShadow(const SetPiece&) {}  // flat on the floor

void LootShadow(const SetPiece& k) {
  // Under the bobbing pickup, on the pad.
  const float r = k.size * 0.5f * k.ppm;
  k.gfx.FillRadialEllipse(k.s.x + 0.05f * k.ppm, k.s.y + 0.08f * k.ppm, r * 1.1f, r * 0.75f, Rgba{0, 0, 0, 120}, Rgba{0, 0, 0, 0});
}

void DrawDrum(const SetPiece& k) { Drum(k.gfx, k.s, k.size, k.ppm, k.base); }
void DrawRocket(const SetPiece& k) { Rocket(k.gfx, k.v, k.p, k.m); }
void DrawRocketMark(const SetPiece& k) { RocketMark(k.gfx, k.s, k.size, k.ppm, k.m); }
void DrawPuddle(const SetPiece& k) { Puddle(k.gfx, k.s, k.size, k.ppm, k.o, k.m.time); }
void DrawLootSpot(const SetPiece& k) { LootSpot(k.gfx, k.s, k.size, k.ppm); }
void DrawAmmoLoot(const SetPiece& k) { Loot(k.gfx, k.s, k.size, k.ppm, Hex(0xFFD060), AmmoBox, k.o, k.m.time); }
void DrawHealthLoot(const SetPiece& k) { Loot(k.gfx, k.s, k.size, k.ppm, Hex(0xFF7070), Medkit, k.o, k.m.time); }
void DrawCashLoot(const SetPiece& k) { Loot(k.gfx, k.s, k.size, k.ppm, Hex(0x80FF90), CashWad, k.o, k.m.time); }
void DrawRadar(const SetPiece& k) { Radar(k.gfx, k.s, k.size, k.ppm, k.m.heading, k.base); }
void DrawFan(const SetPiece& k) { Fan(k.gfx, k.s, k.size, k.ppm, k.m.heading, k.base); }
void DrawWindmill(const SetPiece& k) { Windmill(k.gfx, k.s, k.size, k.ppm, k.m.heading, k.base); }
void DrawCrane(const SetPiece& k) { Crane(k.gfx, k.s, k.size, k.narrow, k.ppm, k.m.heading, k.base); }

// Every set piece by its renderer shape. A standing piece's shadow falls `shadowReach` metres
// toward the lower right, `shadowScale` of its size plus `shadowPad` metres in radius; a piece
// flat on the floor casts none.
constexpr SetPieceLook kSetPieces[] = {
    // shape         flies  draw            shadow          reach  scale  pad
    {"barrel",       false, DrawDrum,       StandingShadow, 0.18f, 0.5f,  0.12f},
    {"rocket",       true,  DrawRocket,     RocketShadow,   0,     0,     0},
    {"rocket_mark",  false, DrawRocketMark, NoShadow,       0,     0,     0},
    {"puddle",       false, DrawPuddle,     NoShadow,       0,     0,     0},
    {"loot_spot",    false, DrawLootSpot,   NoShadow,       0,     0,     0},
    {"loot_ammo",    false, DrawAmmoLoot,   LootShadow,     0,     0,     0},
    {"loot_health",  false, DrawHealthLoot, LootShadow,     0,     0,     0},
    {"loot_cash",    false, DrawCashLoot,   LootShadow,     0,     0,     0},
    {"radar",        false, DrawRadar,      StandingShadow, 0.35f, 0.5f,  0.12f},
    {"fan",          false, DrawFan,        StandingShadow, 0.35f, 0.5f,  0.12f},
    {"windmill",     false, DrawWindmill,   StandingShadow, 0.35f, 0.5f,  0.12f},
    {"crane",        false, DrawCrane,      StandingShadow, 0.8f,  0.35f, 0},
};

}  // namespace

const SetPieceLook* FindSetPiece(std::string_view shape) {
  for (const SetPieceLook& look : kSetPieces)
    if (look.shape == shape) return &look;
  return nullptr;
}

float RocketLift(float heightMetres) { return std::max(0.0f, heightMetres) * 0.5f; }

void DrawSetPiece(Gfx& gfx, const View& v, const SetPieceLook& look, const engine::Object& o, const engine::Renderer& r,
                  const SetPieceMoment& m, bool shadow) {
  const engine::Vec3 p = o.position();
  const float sx = std::fabs(r.size.x * o.localScale.x), sz = std::fabs(r.size.z * o.localScale.z);
  const SetPiece piece{gfx, v, o, look, m, p, v.ToScreen(p), std::max(sx, sz), std::min(sx, sz), v.pixelsPerMetre, ToRgba(r.color)};
  (shadow ? look.shadow : look.draw)(piece);
}

}  // namespace frontend
