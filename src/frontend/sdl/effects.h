#pragma once
// The frontend's own short-lived particles, blood on the floor, screen shake and the splatter
// overlay, made from the world's one-frame effect events. They are decoration only: nothing
// here feeds back into the game, and they use their own random numbers, never the world's.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/view.h"
#include "platform/engine/world.h"

namespace frontend {

// A white picture of `width` x `height` whose opacity grows from the middle to the edges.
SDL_Texture* MakeVignette(SDL_Renderer* renderer, int width, int height);

// What the player's comfort options leave out (player_options.h); the frame painter sets it
// every frame, before the frame's events become particles.
struct EffectsComfort {
  bool shake = true;    // false: nothing shakes
  // false: no muzzle flashes, glows or explosion flare (the fireballs dimmed; smoke, sparks and
  // the blast's ring at its reach stay, so a blast is still seen), no red flash at the screen's
  // edge when the player is hit, and no splatter overlay
  bool flashes = true;
  bool blood = true;    // false: no blood droplets, no blood on the floor or the screen
};

class Effects {
 public:
  // Blood and scorch marks on the ground. The map stamps them into its floor as they land.
  struct Decal {
    engine::Vec2 pos;
    float radius, age = 0, life;
    Rgba color;
    std::uint32_t seed;
    std::uint64_t serial;  // counts up from 1 over the decals ever made: tells new ones
    // 1 while fresh, falling to 0 over the last seconds of its life.
    float Opacity() const;
  };

  // The looks of the particles.
  enum class Kind : std::uint8_t { Spark, Glow, Blob, Smoke, Ring, Droplet, Flash, Swing, Mote, Tongue, Streak, Cloud };

  // Caps that keep a huge explosion chain from costing frames.
  static constexpr std::size_t kMaxParticles = 3000;
  static constexpr std::size_t kMaxDecals = 400;
  // Seconds over which a decal fades at the end of its life.
  static constexpr float kDecalFade = 3;

  // Applies at once: an overlay up goes when flashes are turned off, and the shake stops.
  void SetComfort(const EffectsComfort& comfort);
  const EffectsComfort& comfort() const { return comfort_; }
  // Turns one frame's events into particles by their names' recipes; the caller empties the
  // world's vector. A name without a recipe shows as a sparkle and is logged, once a name.
  void Spawn(const std::vector<engine::EffectEvent>& events);
  // Advances everything by `dt` seconds of game time (0 while the game is paused).
  void Advance(float dt);
  // A puff of smoke behind a rocket, `dt` seconds of flight after the last one. A rocket first
  // seen `flown` metres into its flight gets the puffs it would have left on that stretch.
  void Trail(engine::Vec2 at, engine::Vec2 direction, float dt, float flown = 0);

  void DrawDecals(Gfx& gfx, const View& view) const;     // on open ground without a map
  static void DrawDecal(Gfx& gfx, const View& view, const Decal& d, float opacity);
  // The live decals, oldest first (their serials ascending).
  const std::vector<Decal>& decals() const { return decals_; }
  void DrawParticles(Gfx& gfx, const View& view) const;  // the effects layer
  // Over the world, under the UI; `vignette` (MakeVignette, or nullptr) darkens the edges.
  void DrawSplatter(Gfx& gfx, int width, int height, SDL_Texture* vignette) const;
  // Pixels the world is displaced by this frame.
  SDL_FPoint Shake(float pixelsPerMetre) const;

  float splatter() const { return splatter_; }
  std::size_t particleCount() const { return particles_.size(); }
  std::size_t Count(Kind kind) const;  // the live particles of a kind
  // Seconds of game time advanced through so far.
  float clock() const { return clock_; }

 private:
  struct Particle {
    Kind kind;
    engine::Vec2 pos, vel;  // ground plane, metres and metres per second
    float age = 0, life = 1, size = 0.1f, grow = 0, drag = 0;
    float angle = 0, sweep = 0;  // flashes, swings, tongues, streaks: direction and arc, radians
    // Flashes: radians between the prongs of a fan of three (0: one prong); swings: inner radius
    // over outer (0: the light swing's); tongues: the phase of their flicker; rings: the metres a
    // blast's ring rolls out to and holds at (0: it grows by `grow` as it fades).
    float shape = 0;
    Rgba color;
  };
  static Particle Make(Kind kind, engine::Vec2 pos, engine::Vec2 vel = {}) {
    Particle p{};
    p.kind = kind;
    p.pos = pos;
    p.vel = vel;
    return p;
  }
  // An event as its recipe reads it.
  struct Cue {
    const engine::EffectEvent& event;
    engine::Vec2 at, dir;  // ground metres; dir: the aim's unit direction, or zero
    float toward;          // radians: dir's angle, or a random one without a direction
    float k;               // the event's intensity, 0.1 to 5
  };
  // The recipes by effect name, and the particles' looks by kind (effects.cpp); nested, so that
  // they reach the members.
  struct Recipes;
  struct Looks;
  struct Splat {
    float x, y, radius;  // fractions of the screen height
    std::uint32_t seed;
  };

  void Step(float dt);  // Advance's one step, of a frame or less
  float Rand();  // [0, 1)
  float Rand(float lo, float hi) { return lo + (hi - lo) * Rand(); }
  void Add(const Particle& p);
  void AddDecal(engine::Vec2 at, float radius, float life, Rgba c);
  void Burst(Kind kind, engine::Vec2 at, int count, float speedLo, float speedHi, float life, float size, Rgba c,
             float aroundAngle = 0, float spread = 6.2831853f);

  std::vector<Particle> particles_;
  std::vector<Decal> decals_;
  std::vector<Splat> splats_;
  float trauma_ = 0;    // 0..1; the shake is its square
  float splatter_ = 0;  // 0..1 opacity of the overlay
  static constexpr float kSplatterSeconds = 3;  // blood's
  float splatterSeconds_ = kSplatterSeconds;  // from full to gone
  Rgba splatterColour_{122, 6, 16, 255};
  EffectsComfort comfort_;
  float clock_ = 0;     // seconds of game time seen, for the shake's wobble
  std::uint32_t rng_ = 0x2545F491u;
  std::uint64_t decalSerial_ = 0;
  std::unordered_set<std::string> unknown_;  // effect names without a recipe, logged once each
};

}  // namespace frontend
