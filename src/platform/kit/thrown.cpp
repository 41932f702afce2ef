/*
 * Moves thrown bodies over the ground plane and sets off fuses. Update advances the real body step
 * by step, while Ahead and Throw predict its way through Fly. Both sides take speed from StepSpeed
 * and ask the crowd's walls for blocks, so a change to the flight rules must reach both for the
 * drawn path to match. A fuse runs apart from this: its routine waits, then GoOff swaps its object
 * for a copy of the template.
 */
#include "platform/kit/thrown.h"

#include <algorithm>

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/crowd.h"
#include "platform/kit/damage.h"

namespace kit {

namespace {

// Recurses through the children, so explosions at any depth of the copy get the owner.
void Credit(engine::Object& o, engine::ObjectRef owner) {
  if (auto* e = o.Get<Explosion>()) e->owner = owner;
  for (engine::ObjectRef c : o.children())
    if (engine::Object* child = c.Get()) Credit(*child, owner);
}

}  // namespace

// ---------------------------------------------------------------- ThrownBody

float ThrownBody::StepSpeed(float speed, float flown, float dt) const {
  // `flown` already includes the current step, so the step that crosses airTime is the first one
  // slowed.
  return flown > airTime ? std::max(0.0f, speed - deceleration * dt) : speed;
}

ThrownBody::Path ThrownBody::Fly(engine::Vec2 from, engine::Vec2 velocity, float flown, float dt) const {
  // Seconds of game time looked ahead at most: a body that never slows is drawn that far.
  constexpr float kLongestLook = 10;
  float speed = velocity.Length();
  // Also keeps the divisions by speed and dt below from dividing by zero.
  if (speed <= 0 || !(dt > 0)) return {from, from, from};
  const engine::Vec2 way = velocity * (1 / speed);
  float air = 0, ground = 0;
  for (int i = 0; i < static_cast<int>(kLongestLook / dt); ++i) {
    flown += dt;
    speed = StepSpeed(speed, flown, dt);
    if (speed <= 0) break;
    // At 10 m/s, dt 0.02 and the default fields, 12 steps in the air cover 2.4 m, then each step
    // loses 0.8 m/s and the body rests at about 3.55 m.
    ground += speed * dt;
    if (flown <= airTime) air = ground;
  }
  engine::Vec2 hit;
  if (CrowdSystem::For(world()).walls().ShotBlocked(from, from + way * ground, hit))
    ground = std::max(0.0f, (hit - from).Length() - radius);
  // A wall met during the flight pulls the landing back to the resting place.
  return {from, from + way * std::min(air, ground), from + way * ground};
}

ThrownBody::Path ThrownBody::Ahead(float dt) const {
  const engine::Vec2 from = object().position().Flat();
  const auto* body = object().Get<engine::Rigidbody>();
  Path path = Fly(from, body && !resting ? body->velocity.Flat() : engine::Vec2{}, flown_, dt);
  if (flown_ > 0) path.from = from_;
  if (flown_ > airTime) path.landing = landed_;
  return path;
}

ThrownBody::Path ThrownBody::Throw(engine::Vec2 from, engine::Vec2 velocity, float dt) const { return Fly(from, velocity, 0, dt); }

void ThrownBody::Update() {
  const float dt = world().deltaTime();
  auto* body = object().Get<engine::Rigidbody>();
  if (dt <= 0 || !body || resting) return;
  const engine::Vec2 here = object().position().Flat();
  if (flown_ <= 0) from_ = here;
  // Taken before the step that crosses airTime, the same place at which Fly stops counting air.
  if (flown_ <= airTime && flown_ + dt > airTime) landed_ = here;
  flown_ += dt;
  engine::Vec3 v = body->velocity;
  const float speed = v.Length();
  if (speed <= 0) return;
  if (const float next = StepSpeed(speed, flown_, dt); next != speed) {
    if (next <= 0) {
      body->velocity = {};
      resting = true;
      return;
    }
    v = v * (next / speed);
  }
  // The engine moves the body after the updates: the step it is about to take is checked here.
  const engine::Vec3 p = object().position();
  const engine::Vec3 q = p + v * dt;
  engine::Vec2 hit;
  if (CrowdSystem::For(world()).walls().ShotBlocked(p.Flat(), q.Flat(), hit)) {
    // Drawn back a little if need be: it rests beside the wall, never touching it.
    const engine::Vec2 at = hit - v.Flat().Normalized() * radius;
    object().SetPosition({at.x, p.y, at.y});
    body->velocity = {};
    resting = true;
    return;
  }
  // Written back only once the coming step is known to be clear of walls.
  body->velocity = v;
}

// ---------------------------------------------------------------- Fuse

void Fuse::Start() {
  litAt_ = world().time();
  StartRoutine(Burn());
}

float Fuse::burnt() const { return litAt_ < 0 ? 0 : world().time() - litAt_; }

engine::Routine Fuse::Burn() {
  co_await engine::Wait(seconds);
  GoOff();
}

void Fuse::GoOff() {
  if (wentOff) return;
  // Set before the copy is made, so a call arriving meanwhile returns at once.
  wentOff = true;
  if (const engine::Object* tmpl = spawn.Get()) {
    const engine::Vec3 at = object().position();
    const engine::ObjectRef credited = owner;
    world().InstantiateWith(*tmpl, [&](engine::Object& copy) {
      copy.SetPosition(at);
      // Without a living owner the copy keeps the owners its template had.
      if (credited.Get()) Credit(copy, credited);
    });
  }
  world().Remove(&object());
}

void RegisterThrownComponents(engine::Registry& r) {
  r.Register<ThrownBody>("ThrownBody")
      .Field("airTime", &ThrownBody::airTime)
      .Field("deceleration", &ThrownBody::deceleration)
      .Field("radius", &ThrownBody::radius)
      .Field("resting", &ThrownBody::resting);
  r.Register<Fuse>("Fuse")
      .Field("seconds", &Fuse::seconds)
      .Field("spawn", &Fuse::spawn)
      .Field("owner", &Fuse::owner)
      .Field("wentOff", &Fuse::wentOff)
      .Method("GoOff", &Fuse::GoOff);
}

}  // namespace kit
