#include "frontend/sdl/effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "platform/engine/hash.h"
#include "platform/engine/log.h"

namespace frontend {

namespace {
// One full turn in radians.
constexpr float kTau = 6.2831853f;

// A value in [0, 1) that depends only on its arguments. The seed fills the high half of the hashed
// number and the index the low half, so no two pairs share an input. The low 24 bits are kept
// because a float holds them exactly, so the result can't round up to 1.
float HashUnit(std::uint32_t seed, std::uint32_t i) {
  return static_cast<float>(engine::Hash32((std::uint64_t{seed} << 32) | i) & 0xFFFFFF) / 16777216.0f;
}

// Ground positions are two-dimensional: their y is the world's z, at height 0.
SDL_FPoint Ground(const View& v, engine::Vec2 p) { return v.ToScreen({p.x, 0, p.y}); }
}  // namespace

// A xorshift step, then the low 24 bits as a number in [0, 1). The state must start non-zero,
// since zero would stay zero for good. Each call moves the state on, so adding or removing a call
// changes the looks of everything spawned after it.
float Effects::Rand() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFFFF) / 16777216.0f;
}

// Particles already in flight keep their look, because Add filters only new ones. The splatter is
// the exception and is cleared at once when flashes go off.
void Effects::SetComfort(const EffectsComfort& comfort) {
  comfort_ = comfort;
  if (!comfort_.flashes) splatter_ = 0;
}

void Effects::Add(const Particle& p) {
  // Without flashes nothing flares: every flash and glow goes, and the fireballs burn dim.
  if (!comfort_.flashes && (p.kind == Kind::Flash || p.kind == Kind::Glow)) return;
  // Only the droplets are caught here. Blood decals and the splatter don't pass through Add, so
  // Spawn checks the setting for those itself.
  if (!comfort_.blood && p.kind == Kind::Droplet) return;
  // The vector runs from oldest to newest, so the oldest quarter goes. Dropping a quarter at once
  // keeps a full list from shifting its contents on every later add.
  if (particles_.size() >= kMaxParticles) particles_.erase(particles_.begin(), particles_.begin() + kMaxParticles / 4);
  particles_.push_back(p);
  // The stored copy is dimmed, not the caller's particle: an alpha of 220 becomes 88.
  if (!comfort_.flashes && p.kind == Kind::Blob) particles_.back().color.a = static_cast<std::uint8_t>(p.color.a * 2 / 5);
}

// Stains a patch of ground, giving up the oldest decal when the list is full. The blood setting is
// not looked at here, so callers must do that.
void Effects::AddDecal(engine::Vec2 at, float radius, float life, Rgba c) {
  if (decals_.size() >= kMaxDecals) decals_.erase(decals_.begin());
  // The seed fixes the outline DrawDecal gives this stain for its whole life. The serial keeps
  // counting up when old decals are dropped, unlike an index into the list.
  decals_.push_back({at, radius, 0, life, c, static_cast<std::uint32_t>(rng_ ^ engine::Hash32(static_cast<std::uint32_t>(decals_.size()))),
                     ++decalSerial_});
  // Moves the generator on so the next decal gets another seed. At the cap the list size is the
  // same for each add, so the hash of the size alone would repeat.
  Rand();
}

// Throws `count` particles out in a fan centred on `aroundAngle`; `spread` is its full width, so
// 2.2 means up to 1.1 radians to either side. Speed, life and size vary per particle, life from
// 0.6 to 1.2 times the given one. A count of zero or less adds nothing.
void Effects::Burst(Kind kind, engine::Vec2 at, int count, float speedLo, float speedHi, float life, float size, Rgba c,
                    float aroundAngle, float spread) {
  for (int i = 0; i < count; ++i) {
    float a = aroundAngle + (Rand() - 0.5f) * spread;
    float s = Rand(speedLo, speedHi);
    Particle p = Make(kind, at, {std::cos(a) * s, std::sin(a) * s});
    p.life = life * Rand(0.6f, 1.2f);
    p.size = size * Rand(0.7f, 1.3f);
    // Strong drag makes a burst leap out and then hang: with small steps a particle travels about
    // a quarter of its speed in metres, so 8 m/s carries it some 2 m if it lives long enough.
    p.drag = 4;
    p.angle = a;
    p.color = c;
    Add(p);
  }
}

// Every effect's look, by the name of its event. A recipe draws on the effects' own random numbers
// in its own order, so the same events always make the same particles.
struct Effects::Recipes {
  using Fn = void (*)(Effects& fx, const Cue& c);
  struct Recipe {
    std::string_view name;
    Fn make;
  };

  // Adds to the shake; 1 is the most it holds.
  static void Jolt(Effects& fx, float amount) { fx.trauma_ = std::min(1.0f, fx.trauma_ + amount); }

  static void MuzzleFlash(Effects& fx, const Cue& c) {
    Particle f = Make(Kind::Flash, c.at + c.dir * 0.15f);
    f.life = 0.07f;
    f.size = 0.9f * std::sqrt(c.k);
    f.angle = c.toward;
    f.color = Hex(0xFFE9A0);
    fx.Add(f);
    Particle g = Make(Kind::Glow, c.at + c.dir * 0.3f);
    g.life = 0.09f;
    g.size = 0.9f * std::sqrt(c.k);
    g.color = Hex(0xFFC850, 200);
    fx.Add(g);
    fx.Burst(Kind::Spark, c.at + c.dir * 0.4f, 2, 6, 12, 0.08f, 0.25f, Hex(0xFFF0B0), c.toward, 0.6f);
  }

  static void MuzzleFlashSmall(Effects& fx, const Cue& c) {
    // Fired fifteen times a second and more: one brief flicker, its length and angle varied so a
    // burst flickers instead of strobing.
    Particle f = Make(Kind::Flash, c.at + c.dir * 0.12f);
    f.life = 0.035f;
    f.size = fx.Rand(0.45f, 0.7f) * std::sqrt(c.k);
    f.angle = c.toward + fx.Rand(-0.15f, 0.15f);
    f.color = Hex(0xFFE6A0);
    fx.Add(f);
    Particle g = Make(Kind::Glow, c.at + c.dir * 0.2f);
    g.life = 0.05f;
    g.size = 0.45f * std::sqrt(c.k);
    g.color = Hex(0xFFC060, 170);
    fx.Add(g);
  }

  static void MuzzleFlashWide(Effects& fx, const Cue& c) {
    // A shotgun: a short fat cone of fire, the spray of the pellets, then a puff of smoke.
    Particle f = Make(Kind::Flash, c.at + c.dir * 0.15f);
    f.life = 0.08f;
    f.size = 1.0f * std::sqrt(c.k);
    f.angle = c.toward;
    f.shape = 0.38f;
    f.color = Hex(0xFFD890);
    fx.Add(f);
    Particle g = Make(Kind::Glow, c.at + c.dir * 0.35f);
    g.life = 0.1f;
    g.size = 1.15f * std::sqrt(c.k);
    g.color = Hex(0xFFB850, 210);
    fx.Add(g);
    fx.Burst(Kind::Spark, c.at + c.dir * 0.4f, 7, 8, 16, 0.1f, 0.22f, Hex(0xFFE0A0), c.toward, 0.9f);
    fx.Burst(Kind::Smoke, c.at + c.dir * 0.6f, 3, 0.6f, 1.6f, 0.7f, 0.35f * std::sqrt(c.k), Hex(0x8A8680, 120), c.toward, 0.8f);
  }

  static void MuzzleFlashBig(Effects& fx, const Cue& c) {
    // A sniper: a long white-hot flash with side jets, a ring of blast, and a line of smoke left
    // hanging along the shot.
    Particle f = Make(Kind::Flash, c.at + c.dir * 0.15f);
    f.life = 0.11f;
    f.size = 1.6f * std::sqrt(c.k);
    f.angle = c.toward;
    f.color = Hex(0xFFF4C8);
    fx.Add(f);
    // The muzzle brake throws two jets out to the sides.
    for (float side : {-1.0f, 1.0f}) {
      Particle jet = f;
      jet.pos = c.at + c.dir * 0.35f;
      jet.size = 0.6f * std::sqrt(c.k);
      jet.angle = c.toward + side * 1.35f;
      fx.Add(jet);
    }
    Particle g = Make(Kind::Glow, c.at + c.dir * 0.4f);
    g.life = 0.14f;
    g.size = 1.3f * std::sqrt(c.k);
    g.color = Hex(0xFFD070, 200);
    fx.Add(g);
    Particle r = Make(Kind::Ring, c.at + c.dir * 0.3f);
    r.life = 0.12f;
    r.size = 0.2f;
    r.grow = 8;
    r.color = Hex(0xFFF0D0, 140);
    fx.Add(r);
    fx.Burst(Kind::Spark, c.at + c.dir * 0.5f, 4, 10, 20, 0.09f, 0.28f, Hex(0xFFF4C0), c.toward, 0.35f);
    Particle line = Make(Kind::Streak, c.at + c.dir * 0.5f, {-c.dir.y * 0.15f, c.dir.x * 0.15f});
    line.life = 1.4f;
    line.size = 5.0f;
    line.angle = c.toward;
    line.color = Hex(0xB8B4AC, 110);
    fx.Add(line);
    Jolt(fx, 0.12f);
  }

  static void Backblast(Effects& fx, const Cue& c) {
    // A rocket launcher: a small flash ahead, and fire and smoke thrown out of the back of the
    // tube, behind the shooter's shoulder.
    const float away = c.toward + kTau / 2;
    Particle f = Make(Kind::Flash, c.at + c.dir * 0.15f);
    f.life = 0.06f;
    f.size = 0.7f * std::sqrt(c.k);
    f.angle = c.toward;
    f.color = Hex(0xFFE0A0);
    fx.Add(f);
    Particle b = Make(Kind::Flash, c.at - c.dir * 1.3f);
    b.life = 0.1f;
    b.size = 1.3f * std::sqrt(c.k);
    b.angle = away;
    b.shape = 0.45f;
    b.color = Hex(0xFFB050);
    fx.Add(b);
    fx.Burst(Kind::Blob, c.at - c.dir * 1.5f, 4, 3, 6, 0.25f, 0.45f * std::sqrt(c.k), Hex(0xFF8A30, 220), away, 0.9f);
    fx.Burst(Kind::Smoke, c.at - c.dir * 1.8f, 6, 1.5f, 4, 1.2f, 0.7f * std::sqrt(c.k), Hex(0x6A6660, 190), away, 1.1f);
    Jolt(fx, 0.2f);
  }

  static void FlameBurst(Effects& fx, const Cue& c) {
    // A flamethrower: a tongue of fire licking out of the nozzle and a few embers riding it.
    Particle t = Make(Kind::Tongue, c.at + c.dir * 0.2f);
    t.life = 0.14f;
    t.size = 1.6f * std::sqrt(c.k);
    t.angle = c.toward;
    t.shape = fx.Rand() * kTau;
    t.color = Hex(0xFF8A28);
    fx.Add(t);
    Particle g = Make(Kind::Glow, c.at + c.dir * 0.25f);
    g.life = 0.08f;
    g.size = 0.55f * std::sqrt(c.k);
    g.color = Hex(0xFFB050, 200);
    fx.Add(g);
    fx.Burst(Kind::Blob, c.at + c.dir * 0.5f, 2, 4, 7, 0.2f, 0.3f, Hex(0xFF7A20, 220), c.toward, 0.5f);
  }

  static void Hit(Effects& fx, const Cue& c) {
    fx.Burst(Kind::Spark, c.at, static_cast<int>(5 * c.k) + 2, 3, 9, 0.18f, 0.3f, Hex(0xFFE6A0), c.toward + kTau / 2, 2.2f);
    Particle g = Make(Kind::Glow, c.at);
    g.life = 0.08f;
    g.size = 0.45f;
    g.color = Hex(0xFFD070, 180);
    fx.Add(g);
  }

  static void Impact(Effects& fx, const Cue& c) {
    // A shot stopped by a wall: sparks thrown back off it and a little dust.
    fx.Burst(Kind::Spark, c.at, 5, 3, 9, 0.15f, 0.25f, Hex(0xFFE0A0), c.toward + kTau / 2, 2.0f);
    fx.Burst(Kind::Smoke, c.at - c.dir * 0.1f, 2, 0.3f, 1.0f, 0.5f, 0.25f, Hex(0x8A8070, 130), c.toward + kTau / 2, 1.5f);
  }

  static void Blood(Effects& fx, const Cue& c) {
    if (!fx.comfort_.blood) return;
    fx.Burst(Kind::Droplet, c.at, static_cast<int>(7 * c.k) + 3, 1.5f, 5, 0.35f, 0.12f, Hex(0xA0101A), c.toward, 1.6f);
    fx.AddDecal(c.at + c.dir * 0.3f, fx.Rand(0.25f, 0.45f) * std::sqrt(c.k), 12, Hex(0x6A0A10, 200));
  }

  static void Death(Effects& fx, const Cue& c) {
    fx.Burst(Kind::Droplet, c.at, static_cast<int>(14 * c.k), 1.0f, 6.0f, 0.45f, 0.16f, Hex(0x9A0E16), c.toward, kTau);
    fx.Burst(Kind::Smoke, c.at, 4, 0.2f, 0.8f, 0.6f, 0.35f, Hex(0x5A1A1A, 120));
    if (fx.comfort_.blood) fx.AddDecal(c.at, fx.Rand(0.7f, 1.0f) * std::sqrt(c.k), 20, Hex(0x5A0810, 220));
  }

  static void Explosion(Effects& fx, const Cue& c) {
    // A blast drawn at its real reach R: a white flash over all of it, a fireball thrown out to
    // fill it, a shock ring that rolls out to its edge and holds there a moment, sparks to just
    // past it, then smoke that hangs over it for seconds and a scorch at its heart.
    constexpr float kBlastMetres = 3;  // the reach of a blast whose event gives none: a grenade's
    const float R = c.event.radius > 0 ? c.event.radius : kBlastMetres;
    const int more = static_cast<int>(R);  // a bigger blast throws more of everything
    Particle flash = Make(Kind::Glow, c.at);
    flash.life = 0.14f;
    flash.size = 1.2f * R;
    flash.color = Hex(0xFFF6E0, 255);
    fx.Add(flash);
    Particle light = Make(Kind::Glow, c.at);
    light.life = 0.4f;
    light.size = 1.5f * R;
    light.color = Hex(0xFF9A30, 200);
    fx.Add(light);
    Particle ring = Make(Kind::Ring, c.at);
    ring.life = 0.55f;
    ring.shape = R;
    ring.color = Hex(0xFFE4B8, 230);
    fx.Add(ring);
    // With drag 4 a particle thrown at v comes to rest about v / 4 metres out.
    for (int i = 0, n = 10 + 3 * more; i < n; ++i) {
      const float a = fx.Rand() * kTau, out = 4 * R * fx.Rand(0.25f, 0.95f);
      Particle b = Make(Kind::Blob, c.at, {std::cos(a) * out, std::sin(a) * out});
      b.life = fx.Rand(0.45f, 0.7f);
      b.size = 0.32f * R * fx.Rand(0.7f, 1.2f);
      b.drag = 4;
      b.color = Hex(0xFF7A20, 235);
      fx.Add(b);
    }
    fx.Burst(Kind::Spark, c.at, 16 + 4 * more, 2.4f * R, 4.8f * R, 0.4f, 0.45f, Hex(0xFFE090));
    // Dark smoke boiling out of the fire, then a grey cloud that hangs over the reach for seconds,
    // thinning out only at the end; light enough for dark asphalt, dark enough for snow.
    fx.Burst(Kind::Smoke, c.at, 6 + more, 0.5f * R, 2 * R, 1.2f, 0.3f * R, Hex(0x3A3632, 190));
    for (int i = 0, n = 8 + 3 * more; i < n; ++i) {
      const float a = fx.Rand() * kTau, out = 4 * R * fx.Rand(0.25f, 0.9f);
      Particle cloud = Make(Kind::Cloud, c.at, {std::cos(a) * out, std::sin(a) * out});
      cloud.life = fx.Rand(2.4f, 3.4f);
      cloud.size = 0.38f * R * fx.Rand(0.8f, 1.2f);
      cloud.drag = 4;
      cloud.color = i % 3 ? Hex(0x8E8880, 200) : Hex(0xB8B2A8, 170);
      fx.Add(cloud);
    }
    fx.AddDecal(c.at, 0.55f * R, 25, Hex(0x141210, 170));
    Jolt(fx, 0.55f * std::sqrt(c.k) * std::clamp(R / kBlastMetres, 0.6f, 1.4f));
  }

  static void MeleeSwing(Effects& fx, const Cue& c) {
    Particle s = Make(Kind::Swing, c.at);
    s.life = 0.16f;
    s.size = 1.1f * std::sqrt(c.k);
    s.angle = c.toward;
    s.sweep = 2.2f;
    s.color = Hex(0xF4F4FF, 200);
    fx.Add(s);
  }

  static void MeleeSwingHeavy(Effects& fx, const Cue& c) {
    // Axes, bats, crowbars, chainsaws: a wider, thicker arc that takes longer to come round,
    // with a faint smear following it.
    Particle s = Make(Kind::Swing, c.at);
    s.life = 0.3f;
    s.size = 1.5f * std::sqrt(c.k);
    s.angle = c.toward;
    s.sweep = 3.0f;
    s.shape = 0.35f;
    s.color = Hex(0xFFF2E4, 215);
    fx.Add(s);
    Particle smear = s;
    smear.life = 0.38f;
    smear.size = 1.3f * std::sqrt(c.k);
    smear.sweep = 2.6f;
    smear.shape = 0.6f;
    smear.color = Hex(0xC8C0B8, 110);
    fx.Add(smear);
  }

  static void ScreenShake(Effects& fx, const Cue& c) { Jolt(fx, 0.3f * c.k); }

  static void Splatter(Effects& fx, const Cue& c) {
    // Blood unless the event names its colour (a vomit zone's green) and how long it lasts.
    const engine::EffectEvent& e = c.event;
    const bool blood = e.color.a <= 0;
    if (!fx.comfort_.flashes || (blood && !fx.comfort_.blood)) return;
    fx.splatter_ = 1;
    fx.splatterColour_ = e.color.a > 0 ? Rgba{static_cast<std::uint8_t>(e.color.r * 255), static_cast<std::uint8_t>(e.color.g * 255),
                                              static_cast<std::uint8_t>(e.color.b * 255), 255}
                                       : Hex(0x7A0610);
    fx.splatterSeconds_ = e.color.a > 0 && e.intensity > 0 ? e.intensity : kSplatterSeconds;
    fx.splats_.clear();
    const int n = 7 + static_cast<int>(fx.Rand() * 4);
    for (int i = 0; i < n; ++i) {
      // Around the screen's edges, where they frame the view instead of hiding it.
      float side = fx.Rand();
      float x = side < 0.5f ? (fx.Rand() < 0.5f ? fx.Rand(0, 0.2f) : fx.Rand(0.8f, 1.0f)) : fx.Rand(0, 1);
      float y = side < 0.5f ? fx.Rand(0, 1) : (fx.Rand() < 0.5f ? fx.Rand(0, 0.2f) : fx.Rand(0.8f, 1.0f));
      fx.splats_.push_back({x, y, fx.Rand(0.08f, 0.2f), static_cast<std::uint32_t>(fx.Rand() * 1e6f)});
    }
  }

  // A sparkle rising: a marksman's shot landing, and any effect without a look of its own.
  static void Motes(Effects& fx, const Cue& c) {
    fx.Burst(Kind::Mote, c.at, static_cast<int>(8 * c.k) + 2, 0.5f, 2, 0.7f, 0.12f, Hex(0xFFF4C0, 230));
  }

  static constexpr Recipe kTable[] = {
      {"muzzle_flash", MuzzleFlash},
      {"muzzle_flash_small", MuzzleFlashSmall},
      {"muzzle_flash_wide", MuzzleFlashWide},
      {"muzzle_flash_big", MuzzleFlashBig},
      {"backblast", Backblast},
      {"flame_burst", FlameBurst},
      {"hit", Hit},
      {"impact", Impact},
      {"blood", Blood},
      {"death", Death},
      {"explosion", Explosion},
      {"melee_swing", MeleeSwing},
      {"melee_swing_heavy", MeleeSwingHeavy},
      {"screen_shake", ScreenShake},
      {"splatter", Splatter},
      {"marksman_hit", Motes},
  };

  static Fn Find(std::string_view name) {
    for (const Recipe& r : kTable)
      if (r.name == name) return r.make;
    return nullptr;
  }
};

void Effects::Spawn(const std::vector<engine::EffectEvent>& events) {
  for (const auto& e : events) {
    // Muzzles and swings come with the aim's direction; without one, a random way.
    const engine::Vec2 dir = e.direction.Flat().Normalized();
    const Cue cue{e, e.position.Flat(), dir, dir.Length() > 0 ? std::atan2(dir.y, dir.x) : Rand() * kTau,
                  std::clamp(e.intensity, 0.1f, 5.0f)};
    Recipes::Fn make = Recipes::Find(e.name);
    if (!make) {
      if (unknown_.insert(e.name).second) engine::LogWarning("no effect named '" + e.name + "': it shows as a sparkle");
      make = Recipes::Motes;
    }
    make(*this, cue);
  }
}

// A step of no time leaves nothing, so a paused shot doesn't pile up smoke. `direction` should be
// of unit length, since it is used both for distances and for the smoke's speed.
void Effects::Trail(engine::Vec2 at, engine::Vec2 direction, float dt, float flown) {
  if (dt <= 0) return;
  // Puffs half a metre apart back along the stretch already flown, older the further back.
  constexpr float kBackfill = 4, kApart = 0.5f;  // metres
  // A shot that has flown 1.2 m gets puffs 0.3, 0.8 and 1.3 m back; from 4 m on there are nine.
  const int behind = static_cast<int>(std::min(flown, kBackfill) / kApart);
  for (int i = 0; i <= behind; ++i) {
    const float back = 0.3f + kApart * static_cast<float>(i);
    Particle smoke = Make(Kind::Smoke, at - direction * back, direction * -1.0f);
    smoke.life = 0.9f;
    smoke.age = std::min(0.8f, 0.08f * static_cast<float>(i));
    // The growth rate set below times the age it starts with, so a puff laid late has the size it
    // would have grown to by then.
    smoke.size = 0.22f + 0.5f * smoke.age;
    smoke.grow = 0.5f;
    smoke.drag = 2;
    smoke.color = Hex(0x8A8680, 175);
    Add(smoke);
  }
  Particle fire = Make(Kind::Glow, at - direction * 0.25f);
  fire.life = 0.08f;
  fire.size = 0.35f;
  fire.color = Hex(0xFFA040, 220);
  Add(fire);
}

void Effects::Advance(float dt) {
  // A long stretch (a one-off picture replaying the past) is taken in a frame's steps, so that
  // drag slows what flies just as it does in the window.
  constexpr float kStep = 1.0f / 60;  // seconds of game time: the fixed frame
  for (; dt > 1.5f * kStep; dt -= kStep) Step(kStep);
  Step(dt);
}

void Effects::Step(float dt) {
  if (dt <= 0) return;
  clock_ += dt;
  for (auto& p : particles_) {
    p.age += dt;
    p.pos = p.pos + p.vel * dt;
    float damp = std::max(0.0f, 1 - p.drag * dt);
    p.vel = p.vel * damp;
    p.size += p.grow * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  for (auto& d : decals_) d.age += dt;
  decals_.erase(std::remove_if(decals_.begin(), decals_.end(), [](const Decal& d) { return d.age >= d.life; }), decals_.end());
  // Shake decays quickly; the splatter lingers about three seconds.
  trauma_ = std::max(0.0f, trauma_ - 1.6f * dt);
  splatter_ = std::max(0.0f, splatter_ - dt / splatterSeconds_);
}

SDL_FPoint Effects::Shake(float ppm) const {
  if (trauma_ <= 0 || !comfort_.shake) return {0, 0};
  float amount = trauma_ * trauma_ * std::min(0.6f * ppm, 18.0f);
  return {amount * std::sin(clock_ * 61.0f) * std::cos(clock_ * 17.0f), amount * std::cos(clock_ * 53.0f) * std::sin(clock_ * 23.0f + 1)};
}

std::size_t Effects::Count(Kind kind) const {
  return static_cast<std::size_t>(std::count_if(particles_.begin(), particles_.end(), [kind](const Particle& p) { return p.kind == kind; }));
}

// Full until kDecalFade seconds are left, then falling evenly to nothing.
float Effects::Decal::Opacity() const { return std::clamp((life - age) / kDecalFade, 0.0f, 1.0f); }

void Effects::DrawDecals(Gfx& gfx, const View& v) const {
  // The doubled radius in the visibility test covers the outer blobs, which reach up to 1.45 radii
  // from the centre.
  for (const auto& d : decals_)
    if (v.Visible({d.pos.x, 0, d.pos.y}, d.radius * 2)) DrawDecal(gfx, v, d, d.Opacity());
}

void Effects::DrawDecal(Gfx& gfx, const View& v, const Decal& d, float opacity) {
  Rgba c = WithAlpha(d.color, opacity);
  SDL_FPoint s = Ground(v, d.pos);
  float r = d.radius * v.pixelsPerMetre;
  gfx.FillCircle(s.x, s.y, r * 0.7f, c);
  // The offsets 20 and 40 give angle, distance and size separate hash values; they must stay
  // larger than the blob count.
  for (std::uint32_t i = 0; i < 7; ++i) {
    float a = HashUnit(d.seed, i) * kTau, dist = (0.4f + HashUnit(d.seed, i + 20) * 0.6f) * r;
    gfx.FillCircle(s.x + std::cos(a) * dist, s.y + std::sin(a) * dist, r * (0.15f + 0.3f * HashUnit(d.seed, i + 40)), c);
  }
}

// How each kind of particle is drawn, at its ground point `s`, its radius `r` in pixels and the
// share of its life gone `t`.
struct Effects::Looks {
  struct At {
    SDL_FPoint s;
    float r, t, ppm;
  };
  struct Look {
    Kind kind;
    bool additive;  // adds light (fire, flashes, sparks); else blends (smoke, blood)
    void (*draw)(Gfx& gfx, const Particle& p, const At& a);
  };

  static void Spark(Gfx& gfx, const Particle& p, const At& a) {
    float len = std::max(0.08f, p.vel.Length() * 0.035f) * a.ppm;
    engine::Vec2 d = p.vel.Normalized();
    gfx.LineGradient(a.s.x, a.s.y, a.s.x - d.x * len, a.s.y + d.y * len, a.r * 0.25f, 0.5f, WithAlpha(p.color, 1 - a.t),
                     WithAlpha(p.color, 0));
  }
  static void Glow(Gfx& gfx, const Particle& p, const At& a) {
    gfx.FillRadial(a.s.x, a.s.y, a.r, WithAlpha(p.color, 1 - a.t), WithAlpha(p.color, 0));
  }
  static void Blob(Gfx& gfx, const Particle& p, const At& a) {
    gfx.FillRadial(a.s.x, a.s.y, a.r * (0.6f + a.t), WithAlpha(MixRgba(p.color, Hex(0xFF3000), a.t), 1 - a.t), WithAlpha(p.color, 0));
  }
  static void Smoke(Gfx& gfx, const Particle& p, const At& a) {
    gfx.FillRadial(a.s.x, a.s.y, a.r * (0.7f + a.t * 1.5f), WithAlpha(p.color, (1 - a.t) * 0.8f), WithAlpha(p.color, 0));
  }
  static void Cloud(Gfx& gfx, const Particle& p, const At& a) {
    // Swells slowly and stays thick until late in its life.
    gfx.FillRadial(a.s.x, a.s.y, a.r * (0.8f + 0.9f * a.t), WithAlpha(p.color, 0.8f * (1 - a.t * a.t)), WithAlpha(p.color, 0));
  }
  static void Ring(Gfx& gfx, const Particle& p, const At& a) {
    if (p.shape <= 0) {
      gfx.FillArc(a.s.x, a.s.y, std::max(0.0f, a.r - 0.25f * a.ppm), a.r, 0, kTau, WithAlpha(p.color, 1 - a.t));
      return;
    }
    // A blast's: rolls out to its reach (`shape` metres) over the first third of its life,
    // easing in, and holds there as it fades, the ground inside it lit towards the edge.
    const float u = std::min(1.0f, a.t * 3), r = p.shape * a.ppm * (1 - (1 - u) * (1 - u) * (1 - u));
    const float w = std::max(3.0f, 0.16f * a.ppm), fade = 1 - a.t;
    gfx.FillRadial(a.s.x, a.s.y, r, WithAlpha(p.color, 0), WithAlpha(p.color, 0.35f * fade * fade));
    gfx.FillArc(a.s.x, a.s.y, std::max(0.0f, r - w), r, 0, kTau, WithAlpha(p.color, fade));
  }
  static void Droplet(Gfx& gfx, const Particle& p, const At& a) {
    gfx.FillCircle(a.s.x, a.s.y, a.r * (1 - 0.5f * a.t), WithAlpha(p.color, 1 - a.t * a.t));
  }
  static void Flash(Gfx& gfx, const Particle& p, const At& a) {
    // One prong of fire, or a fan of three `shape` radians apart.
    const SDL_FPoint s = a.s;
    const float r = a.r, t = a.t;
    const int prongs = p.shape > 0 ? 1 : 0;
    const float wide = r * (prongs ? 0.2f : 0.32f);
    for (int k = -prongs; k <= prongs; ++k) {
      const float ang = p.angle + static_cast<float>(k) * p.shape, ca = std::cos(ang), sa = -std::sin(ang);
      const float len = r * (k == 0 ? 1.0f : 0.75f) * (1 - 0.4f * t);
      SDL_FPoint tip{s.x + ca * len, s.y + sa * len};
      SDL_FPoint l{s.x - sa * wide, s.y + ca * wide}, rr{s.x + sa * wide, s.y - ca * wide};
      gfx.FillTriangle(l, tip, rr, WithAlpha(p.color, (1 - t) * (prongs ? 0.8f : 1.0f)));
    }
    gfx.FillRadial(s.x, s.y, (prongs ? r * 0.3f : wide) * 1.4f, WithAlpha(Hex(0xFFFFFF), 1 - t), WithAlpha(p.color, 0));
  }
  static void Swing(Gfx& gfx, const Particle& p, const At& a) {
    // The swing sweeps across its arc over its life, a fifth of it there on its first frame;
    // y is flipped on screen.
    const SDL_FPoint s = a.s;
    const float r = a.r, t = a.t;
    float from = -p.angle - p.sweep * 0.5f, reached = p.sweep * std::min(1.0f, 0.2f + t * 2.5f);
    gfx.FillArc(s.x, s.y, r * (p.shape > 0 ? p.shape : 0.55f), r, from, reached, WithAlpha(p.color, 0.7f * (1 - t)));
    if (p.shape > 0) {
      // A heavy swing's leading edge, where the weight is.
      const float edge = from + reached;
      gfx.Line(s.x + std::cos(edge) * r * p.shape, s.y + std::sin(edge) * r * p.shape, s.x + std::cos(edge) * r,
               s.y + std::sin(edge) * r, std::max(2.0f, 0.06f * a.ppm), WithAlpha(p.color, 1 - t));
    }
  }
  static void Mote(Gfx& gfx, const Particle& p, const At& a) {
    gfx.FillRadial(a.s.x, a.s.y - a.t * 0.6f * a.ppm, a.r * 1.6f, WithAlpha(p.color, 1 - a.t), WithAlpha(p.color, 0));
  }
  static void Tongue(Gfx& gfx, const Particle& p, const At& a) {
    // Shoots out to its length in the first quarter of its life, each blob along it swaying
    // on its own beat, hot yellow at the root and red at the tip.
    const SDL_FPoint s = a.s;
    const float r = a.r, t = a.t;
    const float ca = std::cos(p.angle), sa = -std::sin(p.angle);
    const float reach = r * std::min(1.0f, 0.35f + t * 3), fade = 1 - t * t;
    constexpr int kBlobs = 5;
    for (int i = 0; i < kBlobs; ++i) {
      const float u = static_cast<float>(i + 1) / kBlobs;
      const float sway = std::sin(p.shape + static_cast<float>(i) * 1.3f + p.age * 45) * 0.12f * reach * u;
      const float x = s.x + ca * reach * u - sa * sway, y = s.y + sa * reach * u + ca * sway;
      const Rgba c = MixRgba(Hex(0xFFE080), Hex(0xE83A10), u);
      gfx.FillRadial(x, y, r * (0.12f + 0.16f * u), WithAlpha(c, fade * (1.1f - 0.5f * u)), WithAlpha(c, 0));
    }
    gfx.LineGradient(s.x, s.y, s.x + ca * reach * 0.6f, s.y + sa * reach * 0.6f, r * 0.12f, r * 0.04f,
                     WithAlpha(Hex(0xFFF4C0), fade), WithAlpha(Hex(0xFFC060), 0));
  }
  static void Streak(Gfx& gfx, const Particle& p, const At& a) {
    // A line of smoke that widens and thins out where it hangs.
    const float ca = std::cos(p.angle), sa = -std::sin(p.angle), alpha = 0.7f * (1 - a.t);
    const float w0 = (0.06f + 0.25f * a.t) * a.ppm, w1 = (0.12f + 0.4f * a.t) * a.ppm;
    gfx.LineGradient(a.s.x, a.s.y, a.s.x + ca * a.r, a.s.y + sa * a.r, w0, w1, WithAlpha(p.color, alpha), WithAlpha(p.color, 0));
  }

  // In the order of Kind.
  static constexpr Look kTable[] = {
      {Kind::Spark, true, Spark},   {Kind::Glow, true, Glow},     {Kind::Blob, true, Blob},   {Kind::Smoke, false, Smoke},
      {Kind::Ring, true, Ring},     {Kind::Droplet, false, Droplet}, {Kind::Flash, true, Flash}, {Kind::Swing, false, Swing},
      {Kind::Mote, true, Mote},     {Kind::Tongue, true, Tongue}, {Kind::Streak, false, Streak},
      {Kind::Cloud, false, Cloud},
  };
  static constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kTable); ++i)
      if (static_cast<std::size_t>(kTable[i].kind) != i) return false;
    return std::size(kTable) == static_cast<std::size_t>(Kind::Cloud) + 1;
  }
};

void Effects::DrawParticles(Gfx& gfx, const View& v) const {
  static_assert(Looks::InOrder(), "the looks are listed in the order of Kind, one for each");
  const float ppm = v.pixelsPerMetre;
  for (int pass = 0; pass < 2; ++pass) {
    // Smoke and blood blend normally first; fire, flashes and sparks add light over them.
    gfx.SetAdditive(pass == 1);
    for (const auto& p : particles_) {
      const Looks::Look& look = Looks::kTable[static_cast<std::size_t>(p.kind)];
      if (look.additive != (pass == 1)) continue;
      if (!v.Visible({p.pos.x, 0, p.pos.y}, p.size + 2)) continue;
      look.draw(gfx, p, {Ground(v, p.pos), p.size * ppm, std::clamp(p.age / p.life, 0.0f, 1.0f), ppm});
    }
  }
  gfx.SetAdditive(false);
}

void Effects::DrawSplatter(Gfx& gfx, int w, int h, SDL_Texture* vignette) const {
  if (splatter_ <= 0 || !comfort_.flashes) return;
  const float H = static_cast<float>(h);
  for (const auto& s : splats_) {
    // The factor 1.3 holds the blots at full strength until about 0.77 is left, then they fade.
    Rgba c = WithAlpha(splatterColour_, std::clamp(splatter_ * 1.3f, 0.0f, 1.0f) * 210.0f / 255.0f);
    float cx = s.x * static_cast<float>(w), cy = s.y * H, r = s.radius * H;
    gfx.FillCircle(cx, cy, r, c);
    // Offsets of 9, 18 and 27 keep the hash values apart for nine blobs; every third blob also
    // gets a drip.
    for (std::uint32_t i = 0; i < 9; ++i) {
      float a = HashUnit(s.seed, i) * kTau, dist = r * (0.7f + HashUnit(s.seed, i + 9) * 0.8f);
      float rr = r * (0.1f + 0.25f * HashUnit(s.seed, i + 18));
      gfx.FillCircle(cx + std::cos(a) * dist, cy + std::sin(a) * dist, rr, c);
      // Drips run down the screen.
      if (i % 3 == 0) gfx.FillRect(cx + std::cos(a) * r * 0.5f - rr * 0.3f, cy, rr * 0.6f, r * (0.8f + HashUnit(s.seed, i + 27)), c);
    }
  }
  const Rgba edge = WithAlpha(Shade(splatterColour_, 0.65f), splatter_ * 120.0f / 255.0f);
  if (vignette) {
    gfx.Sprite(vignette, {0, 0, 1, 1}, static_cast<float>(w) * 0.5f, H * 0.5f, static_cast<float>(w) * 0.5f, H * 0.5f, 1, 0, edge);
    gfx.Flush();
  } else {
    // The same reach as MakeVignette, 0.8 of the longer side, so the edge looks alike without the
    // texture.
    gfx.FillRadial(static_cast<float>(w) * 0.5f, H * 0.5f, static_cast<float>(std::max(w, h)) * 0.8f, Rgba{0, 0, 0, 0}, edge);
  }
}

// Makes the edge gradient for DrawSplatter, clear in the middle and denser outwards. The caller
// owns the texture and must destroy it; null means it could not be created, and DrawSplatter then
// draws a gradient instead.
SDL_Texture* MakeVignette(SDL_Renderer* renderer, int w, int h) {
  // A quarter of the screen's size is plenty for a gradient this smooth.
  const int tw = std::max(1, w / 4), th = std::max(1, h / 4);
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
  if (!t) return nullptr;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(tw * th));
  const float reach = static_cast<float>(std::max(tw, th)) * 0.8f;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      // Measured from pixel centres, so the gradient is symmetric.
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(tw) * 0.5f, dy = static_cast<float>(y) + 0.5f - static_cast<float>(th) * 0.5f;
      const float a = std::clamp(std::sqrt(dx * dx + dy * dy) / reach, 0.0f, 1.0f);
      // Alpha sits in the top byte and the colour is white, so the tint given when drawing decides
      // the colour. For 1280 by 720 the corners reach an alpha of about 183.
      px[static_cast<std::size_t>(y * tw + x)] = static_cast<std::uint32_t>(a * 255 + 0.5f) << 24 | 0xFFFFFFu;
    }
  SDL_UpdateTexture(t, nullptr, px.data(), tw * 4);
  // Without this the alpha would be ignored and the texture would cover the screen.
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace frontend
