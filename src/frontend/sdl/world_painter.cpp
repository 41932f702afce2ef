#include "frontend/sdl/world_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/sdl/figures.h"
#include "frontend/sdl/hud_painter.h"
#include "frontend/sdl/setpiece_shapes.h"
#include "platform/engine/hash.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/thrown.h"
#include "platform/kit/weapons.h"
#include "rules/shop/bombs_n_meds.h"
#include "rules/tutorial/tutorial_way.h"

namespace frontend {

namespace {

constexpr float kTau = 6.2831853f;
// Metres walked per full stride of the feet.
constexpr float kStride = 1.3f;


float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFF) / 65536.0f; }

// Draws a ground-plane rectangle of the object's size, turned with the object (y rotation).
void GroundBox(Gfx& gfx, const View& v, engine::Vec3 at, engine::Vec2 forward, float sx, float sz, float lift, Rgba c) {
  SDL_FPoint s = v.ToScreen(at);
  gfx.SetTransform(Affine::Frame(s.x, s.y - lift, forward.y, forward.x, v.pixelsPerMetre));
  gfx.FillRect(-sx * 0.5f, -sz * 0.5f, sx, sz, c);
  gfx.ResetTransform();
}

}  // namespace

// What a plain shape's drawing reads, worked out once for the shape and its shadow.
struct PlainPiece {
  Gfx& gfx;
  const View& v;
  const engine::Object& o;
  engine::Vec3 p;      // the object's place
  SDL_FPoint s;        // its ground point on the screen
  engine::Vec2 fwd;    // unit, on the ground: the way it faces
  float sx, sz;        // metres: its scaled width and depth
  float height;        // metres, scaled
  float ppm;
  float t;             // unscaled seconds: the pulses and bobs
  Rgba base;
};

// The shapes of the world's own objects besides the set pieces: markers, pickups, blocks.
struct WorldPainter::PlainShape {
  std::string_view name;
  void (*draw)(const PlainPiece&);
  void (*shadow)(const PlainPiece&);
};

namespace {

void NoShadow(const PlainPiece&) {}  // flat on the floor

void GlowShadow(const PlainPiece& k) {
  k.gfx.FillRadial(k.s.x, k.s.y + 0.1f * k.ppm, std::max(k.sx, k.sz) * 0.6f * k.ppm, Rgba{0, 0, 0, 90}, Rgba{0, 0, 0, 0});
}

void BlockShadow(const PlainPiece& k) {
  float lift = std::min(0.6f, k.height * 0.35f) * k.ppm;
  k.gfx.FillRadialEllipse(k.s.x + lift * 0.6f, k.s.y + lift * 0.8f, (k.sx * 0.5f + 0.25f) * k.ppm, (k.sz * 0.5f + 0.25f) * k.ppm,
                          Rgba{0, 0, 0, 100}, Rgba{0, 0, 0, 0});
}

void DrawCircle(const PlainPiece& k) { k.gfx.FillCircle(k.s.x, k.s.y, std::max(k.sx, k.sz) * 0.5f * k.ppm, k.base); }

void DrawRing(const PlainPiece& k) {
  // A pulsing ring on the ground that says "come here".
  float pulse = 0.5f + 0.5f * std::sin(k.t * 4);
  float rad = std::max(k.sx, k.sz) * 0.5f * k.ppm;
  k.gfx.FillRadial(k.s.x, k.s.y, rad, WithAlpha(k.base, 0.35f + 0.2f * pulse), WithAlpha(k.base, 0.05f));
  k.gfx.FillArc(k.s.x, k.s.y, rad * (0.82f + 0.1f * pulse), rad * (0.92f + 0.1f * pulse), 0, kTau, WithAlpha(k.base, 0.9f));
}

void DrawZone(const PlainPiece& k) {
  // The ring's pulse over a box of ground.
  float pulse = 0.5f + 0.5f * std::sin(k.t * 4);
  GroundBox(k.gfx, k.v, k.p, k.fwd, k.sx, k.sz, 0, WithAlpha(k.base, 0.18f + 0.1f * pulse));
}

void DrawArrow(const PlainPiece& k) {
  k.gfx.SetTransform(Affine::Frame(k.s.x, k.s.y, k.fwd.x, -k.fwd.y, k.ppm * std::max(k.sx, k.sz)));
  SDL_FPoint head[3] = {{0.5f, 0}, {0.05f, -0.35f}, {0.05f, 0.35f}};
  k.gfx.FillConvex(head, 3, k.base);
  k.gfx.FillRect(-0.45f, -0.14f, 0.52f, 0.28f, k.base);
  k.gfx.ResetTransform();
}

void DrawPickup(const PlainPiece& k) {
  // Bobbing above its shadow, with a glow so it is seen across the map.
  Gfx& gfx = k.gfx;
  float bob = (0.12f + 0.08f * std::sin(k.t * 3 + static_cast<float>(k.o.id()))) * k.ppm;
  float rad = std::max(k.sx, k.sz) * 0.5f * k.ppm;
  gfx.SetAdditive(true);
  gfx.FillRadial(k.s.x, k.s.y - bob, rad * 2.2f, WithAlpha(k.base, 0.35f), WithAlpha(k.base, 0));
  gfx.SetAdditive(false);
  gfx.SetTransform(Affine::Frame(k.s.x, k.s.y - bob, std::cos(k.t * 1.5f), std::sin(k.t * 1.5f), 1));
  gfx.FillRoundedRect(-rad, -rad, rad * 2, rad * 2, rad * 0.3f, Shade(k.base, 0.7f));
  gfx.FillRoundedRect(-rad * 0.8f, -rad * 0.8f, rad * 1.6f, rad * 1.6f, rad * 0.25f, k.base);
  gfx.FillRect(-rad * 0.5f, -rad * 0.12f, rad, rad * 0.24f, Hex(0xFFFFFF, 200));
  gfx.FillRect(-rad * 0.12f, -rad * 0.5f, rad * 0.24f, rad, Hex(0xFFFFFF, 200));
  gfx.ResetTransform();
}

void DrawStandIn(const PlainPiece& k) {
  // A figure standing where no character is: a walker's look at the object's size.
  FigurePose pose;
  pose.position = k.p;
  pose.facing = k.fwd;
  pose.radius = std::max(k.sx, k.sz) * 0.5f;
  DrawFigure(k.gfx, k.v, pose, "walker");
}

void DrawTree(const PlainPiece& k) {
  float rad = std::max(k.sx, k.sz) * 0.5f * k.ppm;
  k.gfx.FillCircle(k.s.x, k.s.y, rad, Shade(k.base, 0.6f));
  for (int i = 0; i < 4; ++i) {
    float a = kTau * static_cast<float>(i) / 4 + 0.3f;
    k.gfx.FillCircle(k.s.x + std::cos(a) * rad * 0.4f, k.s.y + std::sin(a) * rad * 0.4f, rad * 0.55f, k.base);
  }
  k.gfx.FillCircle(k.s.x - rad * 0.2f, k.s.y - rad * 0.25f, rad * 0.35f, Shade(k.base, 1.25f));
}

// A block whose top is lifted by its height, with the south face showing below it; a crate's
// edge is darker, with its braces across the top.
void Block(const PlainPiece& k, bool crate) {
  Gfx& gfx = k.gfx;
  const float sx = k.sx, sz = k.sz;
  float lift = std::min(0.5f, k.height * 0.3f) * k.ppm;
  GroundBox(gfx, k.v, k.p, k.fwd, sx, sz, 0, Shade(k.base, 0.55f));
  GroundBox(gfx, k.v, k.p, k.fwd, sx, sz, lift, k.base);
  gfx.SetTransform(Affine::Frame(k.s.x, k.s.y - lift, k.fwd.y, k.fwd.x, k.ppm));
  float e = std::min(sx, sz) * 0.08f;
  gfx.FrameRect(-sx * 0.5f, -sz * 0.5f, sx, sz, e, Shade(k.base, crate ? 0.6f : 1.2f));
  if (crate) {
    gfx.Line(-sx * 0.45f, -sz * 0.45f, sx * 0.45f, sz * 0.45f, e * 1.2f, Shade(k.base, 0.7f));
    gfx.Line(-sx * 0.45f, sz * 0.45f, sx * 0.45f, -sz * 0.45f, e * 1.2f, Shade(k.base, 0.7f));
  }
  gfx.ResetTransform();
}
void DrawBox(const PlainPiece& k) { Block(k, false); }
void DrawCrate(const PlainPiece& k) { Block(k, true); }

// Every plain shape by its name; a shape of no name here nor among the set pieces is drawn as
// a box.
constexpr WorldPainter::PlainShape kPlainShapes[] = {
    // name     draw          shadow
    {"box",     DrawBox,      BlockShadow},
    {"crate",   DrawCrate,    BlockShadow},
    {"circle",  DrawCircle,   NoShadow},
    {"marker",  DrawRing,     NoShadow},
    {"spot",    DrawRing,     NoShadow},
    {"zone",    DrawZone,     NoShadow},
    {"arrow",   DrawArrow,    NoShadow},
    {"decal",   DrawBox,      NoShadow},  // flat, so without a shadow, but drawn as a box
    {"pickup",  DrawPickup,   GlowShadow},
    {"figure",  DrawStandIn,  BlockShadow},
    {"tree",    DrawTree,     BlockShadow},
};

}  // namespace

const WorldPainter::PlainShape* WorldPainter::FindPlainShape(std::string_view name) {
  for (const PlainShape& shape : kPlainShapes)
    if (shape.name == name) return &shape;
  return nullptr;
}

WorldPainter::Track& WorldPainter::TrackOf(const engine::Object& o) {
  bool stale = false;
  Track& tr = tracks_.Of(o, &stale);
  if (tr.seenFrame == 0) tr.last = o.position();  // new in its slot
  if (tr.seenFrame + 1 != frame_) {
    // Back on screen (or new): what it showed before is not this showing's.
    tr.shownSince = -1;
    tr.lastAt = -1;
  }
  tr.seenFrame = frame_;
  if (stale) {
    tr.renderer = o.Get<engine::Renderer>();
    tr.character = o.Get<kit::Character>();
    tr.health = o.Get<kit::Health>();
    tr.picker = o.Get<kit::ItemPicker>();
    tr.projectile = o.Get<kit::Projectile>();
    tr.thrown = o.Get<kit::ThrownBody>();
    tr.fuse = o.Get<kit::Fuse>();
    tr.particles = o.Get<engine::ParticleEffect>();
    engine::Animator* a = tr.character && tr.character->look.starts_with("boss") ? o.GetInChildren<engine::Animator>() : nullptr;
    tr.animator = a ? a->object().GetRef<engine::Animator>() : engine::Ref<engine::Animator>{};
  }
  return tr;
}

void WorldPainter::FindShape(Track& tr, const std::string& shape) {
  tr.shapeName = shape;
  tr.setPiece = FindSetPiece(shape);
  tr.plain = tr.setPiece ? nullptr : FindPlainShape(shape);
  if (tr.setPiece || tr.plain) return;
  if (unknownShapes_.insert(shape).second) engine::LogWarning("no shape named '" + shape + "': it is drawn as a box");
  tr.plain = FindPlainShape("box");
}

void WorldPainter::DrawShape(Gfx& gfx, const View& v, const engine::Object& o, const engine::Renderer& r, Track& tr,
                             Effects& effects, float now, double clock, bool shadow) {
  const engine::Vec3 p = o.position();
  if (const SetPieceLook* look = tr.setPiece) {
    SetPieceMoment m;
    m.time = now;
    m.shownFor = tr.shownSince < 0 ? 0 : now - tr.shownSince;
    const engine::Vec2 motion = tr.velocity.Flat();
    // A rocket first seen above the ground is taken to be flying (a one-off picture).
    m.moving = tr.lastAt < 0 || motion.Length() < 1e-3f ? look->flies && p.y > 0.3f : motion.Length() > 1;
    // The way the object's turn points; a rocket that was never turned points where it flies.
    const bool turned = o.eulerAngles.y != 0 || o.eulerAngles.x != 0 || o.eulerAngles.z != 0;
    engine::Vec2 heading = turned || motion.Length() < 1e-3f ? o.forward().Flat() : motion;
    m.heading = heading.Length() > 1e-4f ? heading.Normalized() : engine::Vec2{0, 1};
    DrawSetPiece(gfx, v, *look, o, r, m, shadow);
    if (!shadow && look->flies && m.moving) {
      // The smoke hangs where the body was drawn, up the screen from its ground point.
      const engine::Vec2 at = p.Flat() + engine::Vec2{0, RocketLift(p.y)};
      const bool first = tr.trailAt < 0;
      effects.Trail(at, m.heading, first ? 1.0f : now - tr.trailAt, first ? 4.0f : 0);
      tr.trailAt = now;
    }
    return;
  }
  engine::Vec2 fwd = o.forward().Flat().Normalized();
  if (fwd.Length() < 0.5f) fwd = {0, 1};
  const PlainPiece piece{gfx, v, o, p, v.ToScreen(p), fwd, std::fabs(r.size.x * o.localScale.x), std::fabs(r.size.z * o.localScale.z),
                         std::max(0.0f, r.size.y * o.localScale.y), v.pixelsPerMetre, static_cast<float>(clock), ToRgba(r.color)};
  (shadow ? tr.plain->shadow : tr.plain->draw)(piece);
}

void WorldPainter::DrawPickups(Gfx& gfx, const View& v, SpriteContext& sprites, double clock, bool shadow) {
  const float ppm = v.pixelsPerMetre, t = static_cast<float>(clock);
  for (auto* pick : pickers_) {
    const engine::Object& o = pick->object();
    if (!pick->enabled() || pick->quantity <= 0 || !v.Visible(o.position(), 1.5f)) continue;
    SDL_FPoint s = v.ToScreen(o.position());
    if (shadow) {
      gfx.FillRadialEllipse(s.x, s.y + 0.1f * ppm, 0.5f * ppm, 0.3f * ppm, Rgba{0, 0, 0, 110}, Rgba{0, 0, 0, 0});
      continue;
    }
    // A plate that bobs and glows, with the item's own picture on it.
    const float bob = (0.1f + 0.06f * std::sin(t * 3 + static_cast<float>(o.id()))) * ppm, r = 0.42f * ppm;
    const bool weapon = pick->item.kind == kit::ItemKind::Weapon;
    const Rgba glow = weapon ? Hex(0xFFC840) : Hex(0x60D0FF);
    gfx.SetAdditive(true);
    gfx.FillRadial(s.x, s.y - bob, r * 2, WithAlpha(glow, 0.35f + 0.15f * std::sin(t * 4)), WithAlpha(glow, 0));
    gfx.SetAdditive(false);
    gfx.FillRadial(s.x, s.y - bob, r, Hex(0xF4F6F8, 235), Hex(0xB8C0C8, 235));
    gfx.FillArc(s.x, s.y - bob, r * 0.86f, r, 0, kTau, glow);
    std::string icon = pick->item.icon.empty() ? pick->item.name : pick->item.icon;
    if (IsKnownSprite(icon) || weapon) {
      float aspect = SpriteAspect(icon) > 1.5f ? 2.0f : 1.0f;
      float w = r * (aspect > 1 ? 1.7f : 1.2f), h = w / aspect;
      DrawSprite(sprites, icon, {s.x - w * 0.5f, s.y - bob - h * 0.5f, w, h}, Rgba{255, 255, 255, 255});
    } else {
      gfx.FillCircle(s.x, s.y - bob, r * 0.4f, glow);
    }
  }
}

namespace {

// The range of the weapon that fired a projectile, or -1 when its shooter is unknown or has put
// that weapon away.
float ShooterRange(const engine::Object& shot, float remaining) {
  const auto* td = shot.Get<kit::TouchDamage>();
  const engine::Object* owner = td ? td->owner.Get() : nullptr;
  const auto* ch = owner ? owner->Get<kit::Character>() : nullptr;
  const kit::CharacterHandleWeapon* hw = ch ? ch->handleWeapon() : nullptr;
  const auto* w = hw ? dynamic_cast<const kit::ProjectileWeapon*>(hw->weapon()) : nullptr;
  return w && w->range >= remaining ? w->range : -1;
}

// What a shot's drawing reads, worked out once for it.
struct ShotPiece {
  Gfx& gfx;
  Effects& effects;
  const kit::Projectile& pr;
  engine::Vec3 at;      // its place
  engine::Vec2 d;       // unit, on the ground: its flight
  SDL_FPoint head;      // its place on the screen
  SDL_FPoint back;      // unit, on the screen: towards its tail
  float ppm;
  float now;            // game time, seconds
  float age;            // seconds of game time since it was first seen
  float flown;          // metres flown (a shot of no known shooter: taken to be well under way)
  float flightRange;    // metres of its whole flight
  float len;            // pixels: about the distance flown in a frame and a half
  float reach;          // pixels back to the muzzle, the most a streak covers
  float& trailAt;       // game time of its last puff of smoke; -1 before the first
};

void DrawRocketShot(const ShotPiece& k) {
  Gfx& gfx = k.gfx;
  const float ppm = k.ppm;
  const SDL_FPoint head = k.head, back = k.back;
  k.effects.Trail(k.at.Flat(), k.d, k.trailAt < 0 ? 1.0f : k.now - k.trailAt, k.trailAt < 0 ? std::min(k.flown, 1e2f) : 0);
  k.trailAt = k.now;
  gfx.SetTransform(Affine::Frame(head.x, head.y, k.d.x, -k.d.y, ppm));
  gfx.FillRect(-0.45f, -0.08f, 0.4f, 0.16f, Hex(0x4E5A35));
  gfx.FillTriangle({-0.05f, -0.08f}, {0.08f, 0}, {-0.05f, 0.08f}, Hex(0xC03020));
  gfx.FillTriangle({-0.45f, -0.08f}, {-0.55f, -0.16f}, {-0.35f, -0.08f}, Hex(0x2A2C30));
  gfx.FillTriangle({-0.45f, 0.08f}, {-0.55f, 0.16f}, {-0.35f, 0.08f}, Hex(0x2A2C30));
  gfx.ResetTransform();
  gfx.SetAdditive(true);
  // The motor's flame, flickering, then its glow.
  const float flicker = 0.8f + 0.2f * std::sin(k.age * 70);
  const float tail = std::min(0.9f * flicker * ppm, k.reach);
  gfx.LineGradient(head.x + back.x * 0.5f * ppm, head.y + back.y * 0.5f * ppm, head.x + back.x * (0.5f * ppm + tail),
                   head.y + back.y * (0.5f * ppm + tail), 0.16f * ppm, 0.02f * ppm, Hex(0xFFF0B0), Hex(0xFF6010, 0));
  gfx.FillRadial(head.x + back.x * 0.55f * ppm, head.y + back.y * 0.55f * ppm, 0.3f * ppm, Hex(0xFFE080), Hex(0xFF6010, 0));
  gfx.SetAdditive(false);
}

void DrawFlame(const ShotPiece& k) {
  // Flames swell and cool as they fly.
  float r = std::min(1.1f, 0.2f + k.age * 2.2f) * k.ppm;
  float life = std::clamp(1.0f - k.age * 1.2f, 0.2f, 1.0f);
  k.gfx.SetAdditive(true);
  k.gfx.FillRadial(k.head.x, k.head.y, r, WithAlpha(MixRgba(Hex(0xFF4010), Hex(0xFFE070), life), 0.8f * life), Hex(0xFF2000, 0));
  k.gfx.FillRadial(k.head.x, k.head.y, r * 0.45f, WithAlpha(Hex(0xFFF4C0), life), Hex(0xFFA030, 0));
  k.gfx.SetAdditive(false);
}

void DrawGrenade(const ShotPiece& k) {
  Gfx& gfx = k.gfx;
  const SDL_FPoint head = k.head;
  float r = std::max(0.14f, k.pr.radius) * k.ppm;
  gfx.FillRadial(head.x + r * 0.5f, head.y + r * 0.9f, r * 1.6f, Rgba{0, 0, 0, 120}, Rgba{0, 0, 0, 0});
  gfx.FillCircle(head.x, head.y, r, Hex(0x1E2414));
  gfx.FillCircle(head.x, head.y, r * 0.8f, Hex(0x4A5A30));
  float spin = k.age * 14;
  gfx.Line(head.x - std::cos(spin) * r * 0.7f, head.y - std::sin(spin) * r * 0.7f, head.x + std::cos(spin) * r * 0.7f,
           head.y + std::sin(spin) * r * 0.7f, r * 0.25f, Hex(0x2A3418));
  gfx.FillCircle(head.x - r * 0.3f, head.y - r * 0.3f, r * 0.22f, Hex(0xA0B080, 160));
}

void DrawArrowShot(const ShotPiece& k) {
  // Lofted a little: lifted by sin(pi x the share of its range flown) over its shadow, so the
  // flight reads as an arc.
  Gfx& gfx = k.gfx;
  const float ppm = k.ppm;
  const SDL_FPoint head = k.head, back = k.back;
  const float share = k.flightRange > 0 ? std::clamp(1 - k.pr.remainingRange / k.flightRange, 0.0f, 1.0f) : 0;
  const float peak = std::clamp(k.flightRange * 0.04f, 0.3f, 1.0f);  // metres
  const float arc = std::sin(kTau * 0.5f * share), lift = arc * peak * ppm;
  const float shaft = 0.75f * ppm, w = std::max(2.0f, 0.045f * ppm);
  gfx.LineGradient(head.x + back.x * shaft, head.y + back.y * shaft, head.x, head.y, w, w, Rgba{0, 0, 0, 0},
                   Rgba{0, 0, 0, static_cast<std::uint8_t>(110 - 50 * arc)});
  const SDL_FPoint tip{head.x, head.y - lift};
  gfx.SetTransform(Affine::Frame(tip.x, tip.y, k.d.x, -k.d.y, ppm));
  gfx.Line(-0.75f, 0, -0.08f, 0, 0.045f, Hex(0x8A5A2A));
  gfx.FillTriangle({0.04f, 0}, {-0.1f, -0.06f}, {-0.1f, 0.06f}, Hex(0xC8CCD4));
  // The fletching: two vanes each side at the nock.
  for (float side : {-1.0f, 1.0f}) {
    gfx.FillTriangle({-0.56f, 0}, {-0.74f, side * 0.1f}, {-0.8f, side * 0.02f}, Hex(0xE8E2D0));
    gfx.FillTriangle({-0.56f, 0}, {-0.64f, side * 0.08f}, {-0.7f, 0}, Hex(0xC83A2A));
  }
  gfx.ResetTransform();
}

void DrawTracer(const ShotPiece& k) {
  // A long hot streak with a white core, much longer than a bullet's.
  Gfx& gfx = k.gfx;
  const SDL_FPoint head = k.head, back = k.back;
  const float l = std::min(std::clamp(k.pr.speed * 0.06f, 1.2f, 4.0f) * k.ppm, k.reach);
  const float w = std::max(2.5f, 0.07f * k.ppm);
  const Rgba hot = Hex(0xFFB040), core = Hex(0xFFFBE8);
  const SDL_FPoint tail{head.x + back.x * l, head.y + back.y * l}, mid{head.x + back.x * l * 0.6f, head.y + back.y * l * 0.6f};
  gfx.SetAdditive(true);
  // Bright over most of its length, fading only over its last part.
  gfx.LineGradient(tail.x, tail.y, mid.x, mid.y, w * 0.4f, w * 1.4f, WithAlpha(hot, 0), WithAlpha(hot, 0.5f));
  gfx.LineGradient(mid.x, mid.y, head.x, head.y, w * 1.4f, w * 2.2f, WithAlpha(hot, 0.5f), WithAlpha(hot, 0.75f));
  gfx.LineGradient(head.x + back.x * l * 0.8f, head.y + back.y * l * 0.8f, head.x, head.y, w * 0.2f, w * 0.8f,
                   WithAlpha(core, 0), core);
  gfx.FillRadial(head.x, head.y, w * 2.4f, WithAlpha(core, 0.7f), WithAlpha(hot, 0));
  gfx.SetAdditive(false);
}

// A bullet's streak, or a pellet's shorter, redder one: never thinner than a few pixels, as a
// shot must be seen at any zoom.
void Streak(const ShotPiece& k, bool pellet) {
  const SDL_FPoint head = k.head, back = k.back;
  const float l = std::min(pellet ? k.len * 0.6f : k.len, k.reach), w = std::max(pellet ? 2.5f : 3.0f, (pellet ? 0.07f : 0.09f) * k.ppm);
  const Rgba hot = pellet ? Hex(0xFFC060) : Hex(0xFFF2B0);
  k.gfx.SetAdditive(true);
  if (l > 0) k.gfx.LineGradient(head.x + back.x * l, head.y + back.y * l, head.x, head.y, w * 0.3f, w, WithAlpha(hot, 0), hot);
  k.gfx.FillRadial(head.x, head.y, w * 2.6f, WithAlpha(hot, 0.6f), WithAlpha(hot, 0));
  k.gfx.SetAdditive(false);
}
void DrawBullet(const ShotPiece& k) { Streak(k, false); }
void DrawPellet(const ShotPiece& k) { Streak(k, true); }

// Every shot by its projectile's look; a look of no name here is drawn as a bullet.
struct ShotLook {
  std::string_view name;
  void (*draw)(const ShotPiece&);
};
constexpr ShotLook kShotLooks[] = {
    {"bullet", DrawBullet}, {"pellet", DrawPellet}, {"tracer", DrawTracer},   {"arrow", DrawArrowShot},
    {"rocket", DrawRocketShot}, {"flame", DrawFlame}, {"grenade", DrawGrenade},
};

const ShotLook* FindShotLook(std::string_view name) {
  for (const ShotLook& look : kShotLooks)
    if (look.name == name) return &look;
  return nullptr;
}

}  // namespace

void WorldPainter::DrawProjectiles(Gfx& gfx, engine::World& world, const View& v, Effects& effects) {
  const float ppm = v.pixelsPerMetre, now = world.time();
  for (auto [pr, track] : projectiles_) {
    const engine::Object& o = pr->object();
    if (pr->stopped || !pr->enabled() || !v.Visible(o.position(), 2)) continue;
    Track& tr = *track;
    if (tr.bornAt < 0) {
      tr.bornAt = now;
      const float shooter = ShooterRange(o, pr->remainingRange);
      tr.rangeFromShooter = shooter > 0;
      tr.flightRange = tr.rangeFromShooter ? shooter : pr->remainingRange;
    }
    // Metres flown: a shot of no known shooter is taken to be well under way.
    const float flown = tr.flightRange - pr->remainingRange + (tr.rangeFromShooter ? 0 : 1e3f);
    engine::Vec2 d = pr->direction.Flat().Normalized();
    if (d.Length() < 0.5f) d = {0, 1};
    const ShotPiece shot{gfx, effects, *pr, o.position(), d, v.ToScreen(o.position()), SDL_FPoint{-d.x, d.y}, ppm, now, now - tr.bornAt,
                         flown, tr.flightRange,
                         // The streak covers about the distance flown in a frame and a half, so fast shots read as lines.
                         std::clamp(pr->speed * 0.025f, 0.25f, 1.6f) * ppm,
                         // Streaks start at the muzzle, never behind the shooter (shots leave from the holder's centre).
                         std::max(0.0f, flown - 0.4f) * ppm, tr.trailAt};
    const ShotLook* look = FindShotLook(pr->look);
    if (!look) {
      if (unknownShots_.insert(pr->look).second) engine::LogWarning("no shot look named '" + pr->look + "': it is drawn as a bullet");
      look = FindShotLook("bullet");
    }
    look->draw(shot);
  }
}

namespace {

// Metres a thrown body's blast reaches: the explosion in the template its fuse makes, or 0.
float BlastReach(const kit::Fuse* fuse) {
  const engine::Object* made = fuse ? fuse->spawn.Get() : nullptr;
  const kit::Explosion* blast = made ? made->GetInChildren<kit::Explosion>() : nullptr;
  return blast ? blast->radius : 0;
}

// A dot of a throw's way, a dark rim round it so that it reads on snow as on asphalt.
void WayDot(Gfx& gfx, SDL_FPoint at, float r, float alpha) {
  gfx.FillCircle(at.x, at.y, r + std::max(1.0f, r * 0.45f), Rgba{0, 0, 0, static_cast<std::uint8_t>(150 * alpha)});
  gfx.FillCircle(at.x, at.y, r, WithAlpha(Hex(0xFFF2D0), alpha));
}

// A throw's way: the arc of its flight from the hand to where it lands, drawn lifted as a lob
// over its line on the ground, the slide on to where it will rest, and there the reach of its
// blast (`reach` metres). A grenade in the air fills that reach as its fuse burns (`burnt`, 0..1)
// and pulses faster towards the end; the throw being aimed (`aimed`) is drawn a little lighter,
// its reach a steady ring over a faint tint towards the edge, so that it does not hide the
// zombies it is aimed at.
void DrawWay(Gfx& gfx, const View& v, const kit::ThrownBody::Path& path, float reach, float burnt, bool aimed, float now) {
  constexpr float kDotApart = 0.5f;    // metres between the arc's dots
  constexpr float kLobPerMetre = 0.2f;  // metres of the arc's height per metre of its flight
  const float ppm = v.pixelsPerMetre, strength = aimed ? 0.85f : 1;
  const auto ground = [&](engine::Vec2 p) { return v.ToScreen({p.x, 0, p.y}); };
  const float flight = (path.landing - path.from).Length(), dotR = std::max(2.0f, (aimed ? 0.06f : 0.07f) * ppm);
  const int dots = static_cast<int>(flight / kDotApart);
  for (int i = 1; i < dots; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(dots);
    const SDL_FPoint g = ground(path.from + (path.landing - path.from) * u);
    const float lift = 4 * kLobPerMetre * flight * u * (1 - u) * ppm;
    gfx.FillCircle(g.x, g.y, dotR * 0.6f, Rgba{0, 0, 0, 70});  // the arc's line on the ground
    WayDot(gfx, {g.x, g.y - lift}, dotR, 0.9f * strength);
  }
  const float slide = (path.rest - path.landing).Length();
  for (float d = kDotApart * 0.5f; d < slide; d += kDotApart * 0.5f)
    WayDot(gfx, ground(path.landing + (path.rest - path.landing) * (d / slide)), dotR * 0.6f, 0.7f * strength);
  if (reach <= 0) return;
  const SDL_FPoint c = ground(path.rest);
  const float r = reach * ppm, w = std::max(3.0f, 0.08f * ppm);
  const float pulse = aimed ? 0 : 0.5f + 0.5f * std::sin(now * (8 + 22 * burnt));
  const Rgba danger = Hex(0xFF5030);
  if (aimed)
    gfx.FillRadial(c.x, c.y, r, WithAlpha(danger, 0), WithAlpha(danger, 0.14f));
  else
    gfx.FillRadial(c.x, c.y, r * std::max(0.05f, burnt), WithAlpha(danger, 0.12f), WithAlpha(danger, 0.32f));
  gfx.FillArc(c.x, c.y, r + w * 0.5f, r + w * 1.4f, 0, kTau, Rgba{0, 0, 0, static_cast<std::uint8_t>(90 * strength)});
  gfx.FillArc(c.x, c.y, r - w * 0.5f, r + w * 0.5f, 0, kTau, WithAlpha(danger, (0.7f + 0.3f * pulse) * strength));
  const float mark = 0.25f * ppm;  // a cross where it will rest
  gfx.Line(c.x - mark, c.y - mark, c.x + mark, c.y + mark, w, WithAlpha(danger, 0.9f * strength));
  gfx.Line(c.x - mark, c.y + mark, c.x + mark, c.y - mark, w, WithAlpha(danger, 0.9f * strength));
}

}  // namespace

void WorldPainter::DrawThrows(Gfx& gfx, engine::World& world, const View& v, float now) {
  // Every grenade in the air, from its throw to its blast, while there is still time to get clear
  // or to see it land among the zombies; and, while the player aims in play at a zombie in view
  // with a grenade in the pocket and none in the air, the way the next one would go, so a throw
  // is aimed before it is made. One way at a time (two reaches over each other read as neither),
  // and none with no one to throw at, where a red ring ahead would only puzzle.
  const float dt = world.deltaTime() > 0 ? world.deltaTime() : world.unscaledDeltaTime();
  for (const Track* tr : throws_) {
    const float burnt = tr->fuse && tr->fuse->seconds > 0 ? std::clamp(tr->fuse->burnt() / tr->fuse->seconds, 0.0f, 1.0f) : 0;
    DrawWay(gfx, v, tr->thrown->Ahead(dt), BlastReach(tr->fuse), burnt, false, now);
  }
  if (!throws_.empty() || !foeInView_) return;
  const std::optional<game::UseBombPlayerScript::Aim> aim = NextThrow(world);
  if (!aim) return;
  const auto* body = aim->grenade->Get<kit::ThrownBody>();
  if (!body) return;
  DrawWay(gfx, v, body->Throw(aim->at.Flat(), aim->velocity.Flat(), dt), BlastReach(aim->grenade->Get<kit::Fuse>()), 0, true, now);
}

std::optional<game::UseBombPlayerScript::Aim> WorldPainter::NextThrow(engine::World& world) {
  // Looked for again at most once a second of frames while there is none (a menu, a map's first
  // moments), since the search walks every object.
  constexpr std::int64_t kSearchFrames = 60;
  if (!HordeInPlay(world) || world.timeScale() <= 0) return std::nullopt;
  const game::BombsNMeds* pockets = pockets_.Get();
  const auto frame = static_cast<std::int64_t>(frame_);
  if (!pockets && frame >= pocketsSearchFrame_ + kSearchFrames) {
    pocketsSearchFrame_ = frame;
    if (game::BombsNMeds* found = world.FindComponent<game::BombsNMeds>()) pockets_ = found->object().GetRef<game::BombsNMeds>();
    pockets = pockets_.Get();
  }
  return pockets ? pockets->NextThrow() : std::nullopt;
}

void WorldPainter::DrawRage(Gfx& gfx, const View& v, const BossMood& b, float now) {
  // A charging boss: a hot red glow on the ground under it and streaks of speed behind it.
  const float ppm = v.pixelsPerMetre, r = b.radius * ppm;
  const SDL_FPoint s = v.ToScreen(b.at);
  const float pulse = 0.5f + 0.5f * std::sin(now * 12);
  gfx.FillRadialEllipse(s.x, s.y, r * 2.0f, r * 1.8f, Hex(0xFF1E10, static_cast<std::uint8_t>(120 + 50 * pulse)), Hex(0xFF1E10, 0));
  gfx.FillArc(s.x, s.y, r * (1.25f + 0.08f * pulse), r * (1.25f + 0.08f * pulse) + std::max(2.0f, 0.07f * ppm), 0, kTau,
              Hex(0xFF4030, static_cast<std::uint8_t>(110 + 80 * pulse)));
  const SDL_FPoint back{-b.heading.x, b.heading.y}, side{-back.y, back.x};
  for (int k = -2; k <= 2; ++k) {
    const float flick = Unit(engine::Hash32(static_cast<std::uint32_t>(k + 3) * 977u + static_cast<std::uint32_t>(now * 20)));
    const float off = static_cast<float>(k) * r * 0.32f, len = r * (1.8f + 1.2f * flick) * (k == 0 ? 1.3f : 1.0f - 0.12f * static_cast<float>(std::abs(k)));
    const float x0 = s.x + back.x * r * 0.7f + side.x * off, y0 = s.y + back.y * r * 0.7f + side.y * off;
    gfx.LineGradient(x0, y0, x0 + back.x * len, y0 + back.y * len, std::max(2.5f, 0.12f * ppm), 1, Hex(0xFFD0B8, 170), Hex(0xFF5030, 0));
  }
}

void WorldPainter::DrawScream(Gfx& gfx, const View& v, const BossMood& b, float now) {
  // Shock rings rolling out of a screaming boss, three at a time.
  constexpr float kPeriod = 0.8f;  // seconds a ring takes to spread and fade
  const float ppm = v.pixelsPerMetre, r = b.radius * ppm;
  const SDL_FPoint s = v.ToScreen(b.at);
  gfx.SetAdditive(true);
  gfx.FillRadial(s.x, s.y, r * 1.6f, Hex(0xFF9050, 60), Hex(0xFF9050, 0));
  for (int i = 0; i < 3; ++i) {
    const float k = std::fmod(now / kPeriod + static_cast<float>(i) / 3, 1.0f);
    const float rr = r * (1.1f + 2.6f * k), w = std::max(2.0f, (0.16f - 0.1f * k) * ppm);
    const float fade = (1 - k) * (1 - k);
    gfx.FillArc(s.x, s.y, rr - w, rr, 0, kTau, WithAlpha(Hex(0xFFE0C0), 0.85f * fade));
    gfx.FillArc(s.x, s.y, rr - w * 2.2f, rr - w, 0, kTau, WithAlpha(Hex(0xFF6A30), 0.4f * fade));
  }
  gfx.SetAdditive(false);
}

void WorldPainter::Draw(Gfx& gfx, engine::World& world, const View& v, Effects& effects, MapPainter& map, SpriteContext& sprites,
                        double clock, bool waitForMap) {
  ++frame_;
  drawnFigures_ = 0;
  const float now = world.time();
  DrawFloor(gfx, world, v, effects, map, waitForMap);
  Gather(world, v, effects, now);
  KeepCorpses(now);
  SortForDrawing();
  DrawShadows(gfx, v, effects, sprites, now, clock);
  DrawThrows(gfx, world, v, now);
  DrawProps(gfx, v, effects, sprites, now, clock);
  DrawTutorialWay(gfx, world, v, clock);
  DrawFigures(gfx, v, now);
  DrawProjectiles(gfx, world, v, effects);
  DrawParticleObjects(gfx, v, clock);
  effects.DrawParticles(gfx, v);
  DrawHealthBars(gfx, v);
  gfx.Flush();
  ForgetUnseen();
}

namespace {

// The tutorial's way arrow, in metres from the player's centre along the way: its tail (clear of
// the HUD's ring round the feet) and its tip; the shaft's and the head's half widths, the head's
// length; how far its pulse slides it on, and the pulse's beats a second.
constexpr float kWayTail = 1.2f, kWayTip = 3.1f;
constexpr float kWayShaft = 0.17f, kWayHalfWidth = 0.6f, kWayHead = 0.8f;
constexpr float kWaySlide = 0.35f, kWayBeats = 1.2f;

// The arrow's two pieces, the shaft and the head, grown by `rim` pixels on every side.
void WayShape(Gfx& gfx, const WayArrow& a, SDL_FPoint u, float ppm, float rim, Rgba c) {
  const SDL_FPoint n{-u.y, u.x};
  const SDL_FPoint tail{a.tail.x - u.x * rim, a.tail.y - u.y * rim}, tip{a.tip.x + u.x * rim * 1.8f, a.tip.y + u.y * rim * 1.8f};
  const float head = kWayHead * ppm, shaft = kWayShaft * ppm + rim, wing = a.halfWidth + rim * 1.6f;
  const SDL_FPoint neck{a.tip.x - u.x * (head - rim), a.tip.y - u.y * (head - rim)};
  gfx.FillQuad({tail.x + n.x * shaft, tail.y + n.y * shaft}, {neck.x + n.x * shaft, neck.y + n.y * shaft},
               {neck.x - n.x * shaft, neck.y - n.y * shaft}, {tail.x - n.x * shaft, tail.y - n.y * shaft}, c);
  const SDL_FPoint back{neck.x - u.x * rim, neck.y - u.y * rim};
  gfx.FillTriangle(tip, {back.x + n.x * wing, back.y + n.y * wing}, {back.x - n.x * wing, back.y - n.y * wing}, c);
}

}  // namespace

std::optional<WayArrow> TutorialWayArrow(const engine::World& world, const View& view) {
  const game::TutorialWay* way = game::TutorialWay::Of(world);
  const engine::Object* place = way ? way->Place() : nullptr;
  const engine::Object* player = place ? world.FindWithTag("Player") : nullptr;
  if (!player) return std::nullopt;
  const engine::Vec3 from = player->position(), to = place->position();
  const float dx = to.x - from.x, dz = to.z - from.z, metres = std::hypot(dx, dz);
  if (metres < kWayTail + kWayHead) return std::nullopt;
  // On the screen y grows downwards, against the world's z.
  const SDL_FPoint u{dx / metres, -dz / metres}, at = view.ToScreen(from);
  const float ppm = view.pixelsPerMetre, tip = std::min(kWayTip, metres);
  return WayArrow{{at.x + u.x * kWayTail * ppm, at.y + u.y * kWayTail * ppm},
                  {at.x + u.x * tip * ppm, at.y + u.y * tip * ppm},
                  kWayHalfWidth * ppm,
                  std::clamp(metres - kWayTip, 0.0f, kWaySlide) * ppm};  // never on past the place
}

void WorldPainter::DrawTutorialWay(Gfx& gfx, const engine::World& world, const View& v, double clock) {
  std::optional<WayArrow> a = TutorialWayArrow(world, v);
  if (!a) return;
  const float dx = a->tip.x - a->tail.x, dy = a->tip.y - a->tail.y, len = std::hypot(dx, dy);
  if (len < 1) return;
  const SDL_FPoint u{dx / len, dy / len};
  // It slides on and back with the pulse, brightest at its farthest.
  const float beat = 0.5f - 0.5f * std::cos(static_cast<float>(clock) * kWayBeats * kTau);
  const float slide = a->slide * beat;
  a->tail = {a->tail.x + u.x * slide, a->tail.y + u.y * slide};
  a->tip = {a->tip.x + u.x * slide, a->tip.y + u.y * slide};
  // A dark rim so it reads on snow and on lava alike, then the tutorial's blue.
  const float rim = std::max(1.5f, v.pixelsPerMetre * 0.07f);
  WayShape(gfx, *a, u, v.pixelsPerMetre, rim, Rgba{8, 20, 40, 210});
  WayShape(gfx, *a, u, v.pixelsPerMetre, 0, WithAlpha(Hex(0x63B3ED), 0.8f + 0.2f * beat));
  gfx.Flush();
}

void WorldPainter::DrawFloor(Gfx& gfx, engine::World& world, const View& v, Effects& effects, MapPainter& map, bool waitForMap) {
  kit::MapGrid* grid = world.FindComponent<kit::MapGrid>();
  if (grid && grid->loaded()) {
    map.Prepare(gfx.renderer(), *grid, v.pixelsPerMetre, waitForMap);
    map.StampDecals(gfx, effects);
    map.DrawFloor(gfx, v);
    return;
  }
  // Open ground without a map: a faint metre grid so that movement reads, and the blood on it.
  engine::Vec2 a = v.ToGround(0, 0), b = v.ToGround(static_cast<float>(v.width), static_cast<float>(v.height));
  for (int x = static_cast<int>(std::floor(a.x)); x <= static_cast<int>(std::ceil(b.x)); ++x) {
    SDL_FPoint s = v.ToScreen({static_cast<float>(x), 0, 0});
    gfx.FillRect(s.x, 0, 1, static_cast<float>(v.height), Rgba{255, 255, 255, static_cast<std::uint8_t>(x % 5 ? 10 : 22)});
  }
  for (int z = static_cast<int>(std::floor(b.y)); z <= static_cast<int>(std::ceil(a.y)); ++z) {
    SDL_FPoint s = v.ToScreen({0, 0, static_cast<float>(z)});
    gfx.FillRect(0, s.y, static_cast<float>(v.width), 1, Rgba{255, 255, 255, static_cast<std::uint8_t>(z % 5 ? 10 : 22)});
  }
  effects.DrawDecals(gfx, v);
}

void WorldPainter::Gather(engine::World& world, const View& v, const Effects& effects, float now) {
  shapes_.clear();
  figures_.clear();
  pickers_.clear();
  projectiles_.clear();
  throws_.clear();
  foeInView_ = false;
  particles_.clear();
  healths_.clear();
  moods_.clear();
  // Every slot in use has its track before the walk: the walk keeps pointers to tracks.
  std::uint32_t slots = 0;
  for (engine::Object* o : world.objects()) slots = std::max<std::uint32_t>(slots, o->ref().index + 1u);
  tracks_.Reserve(slots);
  for (engine::Object* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    Track& tr = TrackOf(*o);
    if (tr.shownSince < 0) tr.shownSince = now;
    if (tr.renderer && ((!tr.setPiece && !tr.plain) || tr.shapeName != tr.renderer->shape)) FindShape(tr, tr.renderer->shape);
    if (tr.setPiece && tr.setPiece->flies) {
      const engine::Vec3 at = o->position();
      if (tr.lastAt >= 0 && now > tr.lastAt) tr.velocity = (at - tr.last) * (1 / (now - tr.lastAt));
      if (tr.lastAt < 0 || now > tr.lastAt) {
        if (tr.lastAt < 0) tr.velocity = {};
        tr.last = at;
        tr.lastAt = now;
      }
    }
    if (const engine::Renderer* r = tr.renderer;
        r && r->enabled() && r->visible && v.Visible(o->position(), std::max(r->size.x, r->size.z) + 1))
      shapes_.push_back({o, r, &tr});
    if (tr.picker && !tr.renderer) pickers_.push_back(tr.picker);
    if (tr.projectile) projectiles_.emplace_back(tr.projectile, &tr);
    if (tr.thrown && tr.thrown->enabled()) throws_.push_back(&tr);
    if (tr.particles) particles_.push_back(tr.particles);
    if (tr.health) healths_.emplace_back(tr.health, &tr);
    if (tr.character && tr.character->enabled()) GatherFigure(*o, tr, v, effects, now);
  }
}

void WorldPainter::GatherFigure(const engine::Object& o, Track& tr, const View& v, const Effects& effects, float now) {
  kit::Character* ch = tr.character;
  const engine::Vec3 p = o.position();
  tr.walkPhase = std::fmod(tr.walkPhase + p.FlatDistance(tr.last) * kTau / kStride, kTau);
  const engine::Animator* mood = tr.animator.Get();
  if (mood) {
    const engine::Vec2 step = (p - tr.last).Flat();
    if (step.Length() > 1e-4f) tr.heading = tr.heading * 0.7f + step.Normalized() * 0.3f;
  }
  tr.last = p;
  auto* health = tr.health;
  if (ch->IsAlive()) {
    tr.deadSince = -1;
    tr.seenAlive = true;
    tr.corpseMade = false;
  } else if (tr.deadSince < 0) {
    // Seen dying: from now. Found dead (a screenshot): from the killing blow.
    tr.deadSince = tr.seenAlive || !health || health->lastHitTime() < 0 ? now : health->lastHitTime();
  }
  // The atlas cell reaches two drawn radii from the centre (arms, guns, a body lying down).
  if (tr.scaledLook != ch->look) {
    tr.scaledLook = ch->look;
    tr.lookScale = LookScale(ch->look);
  }
  if (!v.Visible(p, ch->radius * tr.lookScale * 2 + 0.1f)) return;
  if (ch->IsAlive() && !ch->IsPlayer()) foeInView_ = true;
  FigurePose pose;
  pose.position = p;
  pose.facing = ch->facing;
  pose.radius = ch->radius;
  pose.lookScale = tr.lookScale;
  pose.walkPhase = tr.walkPhase;
  pose.player = ch->IsPlayer();
  pose.variant = static_cast<int>(engine::Hash32(o.id()) % 97);
  pose.deadFor = ch->IsAlive() ? -1 : now - tr.deadSince;
  if (kit::CharacterHandleWeapon* hw = ch->handleWeapon())
    if (kit::Weapon* w = hw->weapon()) pose.weapon = w->look;
  if (health && health->lastHitTime() >= 0 && ch->IsAlive())
    pose.hitFlash = std::clamp(1.0f - (now - health->lastHitTime()) / 0.12f, 0.0f, 1.0f);
  if (mood && ch->IsAlive() && (mood->GetBool("Scream") || mood->GetBool("Running"))) {
    BossMood b;
    b.at = p;
    b.heading = tr.heading.Length() > 0.2f ? tr.heading.Normalized() : ch->facing.Normalized();
    b.radius = ch->radius * tr.lookScale;
    b.scream = mood->GetBool("Scream");
    b.running = mood->GetBool("Running") && !b.scream;
    // A screaming boss shakes with it, a few centimetres each way.
    if (b.scream && effects.comfort().shake)
      pose.position = p + engine::Vec3{std::sin(now * 67) * 0.05f * b.radius, 0, std::cos(now * 59) * 0.05f * b.radius};
    moods_.push_back(b);
  }
  tr.pose = pose;
  tr.look = ch->look;
  if (!ch->IsAlive()) tr.corpseMade = true;  // drawn from its own object while that stays
  figures_.push_back({ch, pose});
}

void WorldPainter::KeepCorpses(float now) {
  // Characters gone from view this frame because they died: their bodies stay a moment.
  if (!corpses_.empty() && corpses_.front().since > now) corpses_.clear();  // a new scene
  for (auto& slot : tracks_.slots()) {
    Track& tr = slot.entry;
    if (tr.seenFrame == frame_ || !tr.seenAlive || tr.look.empty()) continue;
    engine::Object* o = slot.ref.Get();
    auto* ch = o ? tr.character : nullptr;
    if (!ch || ch->IsAlive()) continue;
    if (!tr.corpseMade) {
      tr.corpseMade = true;
      if (tr.deadSince < 0) tr.deadSince = now;
      FigurePose pose = tr.pose;
      pose.hitFlash = 0;
      corpses_.push_back({pose, tr.look, tr.deadSince});
    }
    tr.seenFrame = frame_;  // keep the track while its object lingers, so the body is made once
  }
  corpses_.erase(std::remove_if(corpses_.begin(), corpses_.end(), [&](const Corpse& c) { return now - c.since > 3.0f; }),
                 corpses_.end());
}

void WorldPainter::SortForDrawing() {
  std::stable_sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) { return a.renderer->order < b.renderer->order; });
  // Bosses over the crowd, the player over everything; otherwise north to south so that
  // figures nearer the bottom of the screen overlap the ones behind them.
  for (Figure& f : figures_) f.rank = f.pose.player ? 2 : f.character->look.rfind("boss", 0) == 0 ? 1 : 0;
  std::stable_sort(figures_.begin(), figures_.end(), [](const Figure& a, const Figure& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.pose.position.z > b.pose.position.z;
  });
}

void WorldPainter::DrawShadows(Gfx& gfx, const View& v, Effects& effects, SpriteContext& sprites, float now, double clock) {
  for (const auto& s : shapes_) DrawShape(gfx, v, *s.object, *s.renderer, *s.track, effects, now, clock, true);
  DrawPickups(gfx, v, sprites, clock, true);
  atlas_.Begin(gfx.renderer(), v.pixelsPerMetre);
  for (const auto& f : figures_) atlas_.DrawShadow(gfx, v, f.pose, f.character->look);
}

void WorldPainter::DrawProps(Gfx& gfx, const View& v, Effects& effects, SpriteContext& sprites, float now, double clock) {
  for (const auto& s : shapes_) DrawShape(gfx, v, *s.object, *s.renderer, *s.track, effects, now, clock, false);
  DrawPickups(gfx, v, sprites, clock, false);
  for (const BossMood& b : moods_)
    if (b.running) DrawRage(gfx, v, b, now);
}

void WorldPainter::DrawFigures(Gfx& gfx, const View& v, float now) {
  // The bodies first, then the living over them, then the screams over everyone.
  for (Corpse& c : corpses_) {
    c.pose.deadFor = now - c.since;
    if (v.Visible(c.pose.position, 2)) atlas_.Draw(gfx, v, c.pose, c.look);
  }
  for (const auto& f : figures_)
    if (f.pose.deadFor >= 0) atlas_.Draw(gfx, v, f.pose, f.character->look);
  for (const auto& f : figures_)
    if (f.pose.deadFor < 0) {
      atlas_.Draw(gfx, v, f.pose, f.character->look);
      ++drawnFigures_;
    }
  for (const BossMood& b : moods_)
    if (b.scream) DrawScream(gfx, v, b, now);
}

void WorldPainter::DrawParticleObjects(Gfx& gfx, const View& v, double clock) {
  // The world's particle objects: a glow, and sparkles unless it is only a glow.
  const float ppm = v.pixelsPerMetre;
  gfx.SetAdditive(true);
  for (auto* pe : particles_) {
    if (!pe->playing || !pe->enabled()) continue;
    const engine::Object& o = pe->object();
    if (!v.Visible(o.position(), pe->radius + 1)) continue;
    const Rgba c = ToRgba(pe->color);
    const SDL_FPoint centre = v.ToScreen(o.position());
    const float rad = pe->radius * ppm;
    const std::uint32_t seed = engine::Hash32(o.id() * 7919u);
    const bool rising = pe->kind != "glow";
    gfx.FillRadial(centre.x, centre.y, rad * 1.1f, WithAlpha(c, 0.18f), WithAlpha(c, 0));
    const int count = pe->kind == "glow" ? 0 : 28;
    for (int i = 0; i < count; ++i) {
      // Each sparkle rises and twinkles on its own cycle.
      std::uint32_t h = engine::Hash32(seed + static_cast<std::uint32_t>(i) * 2654435761u);
      float period = 1.2f + 1.4f * Unit(h >> 3);
      float phase = std::fmod(static_cast<float>(clock) / period + Unit(h), 1.0f);
      float a = Unit(h >> 5) * kTau, d = std::sqrt(Unit(h >> 9)) * rad;
      float x = centre.x + std::cos(a) * d, y = centre.y + std::sin(a) * d * 0.8f - (rising ? phase * 0.9f * ppm : 0);
      float tw = std::sin(phase * 3.14159265f);
      float size = (0.05f + 0.07f * Unit(h >> 13)) * ppm * (0.4f + tw);
      Rgba sc = WithAlpha(MixRgba(c, Hex(0xFFFFFF), 0.4f * Unit(h >> 17)), tw);
      gfx.FillRadial(x, y, size * 2.2f, WithAlpha(sc, 0.5f), WithAlpha(sc, 0));
      gfx.Line(x - size * 1.8f, y, x + size * 1.8f, y, std::max(1.0f, size * 0.3f), sc);
      gfx.Line(x, y - size * 1.8f, x, y + size * 1.8f, std::max(1.0f, size * 0.3f), sc);
    }
  }
  gfx.SetAdditive(false);
}

void WorldPainter::DrawHealthBars(Gfx& gfx, const View& v) {
  // Over the hurt.
  const float ppm = v.pixelsPerMetre;
  for (auto [h, track] : healths_) {
    if (!h->healthBarVisible() || h->isDead()) continue;
    const engine::Object& o = h->object();
    const kit::Character* ch = track->character;
    float radius = ch ? ch->radius * track->lookScale : 0.5f;
    if (!v.Visible(o.position(), radius + 1)) continue;
    SDL_FPoint s = v.ToScreen(o.position());
    float w = std::max(0.9f, radius * 2.0f) * ppm, hgt = std::max(4.0f, 0.13f * ppm);
    float x = s.x - w * 0.5f, y = s.y - (radius + 0.45f) * ppm;
    float frac = std::clamp(h->healthBarFraction(), 0.0f, 1.0f);
    Rgba fill = HealthColour(frac);
    gfx.FillRect(x - 1, y - 1, w + 2, hgt + 2, Rgba{0, 0, 0, 200});
    gfx.FillRect(x, y, w, hgt, Hex(0x3A1010, 220));
    gfx.FillRect(x, y, w * frac, hgt, fill);
    gfx.FillRect(x, y, w * frac, hgt * 0.35f, Rgba{255, 255, 255, 60});
  }
}

void WorldPainter::ForgetUnseen() {
  // Objects not seen for ten seconds of frames lose their tracks.
  if (frame_ % 600 == 0)
    for (auto& slot : tracks_.slots())
      if (slot.entry.seenFrame != 0 && frame_ - slot.entry.seenFrame > 600) slot = {};
}

}  // namespace frontend
