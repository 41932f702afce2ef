/*
 * Moves thrown objects and sets off what they carry. ThrownBody rewrites its Rigidbody's velocity
 * on each update until it comes to rest, while Fuse waits on a routine and then replaces its
 * object with a copy of a template. The two share no state, so a fuse goes off whether or not the
 * body has landed.
 */
#include "platform/kit/thrown.h"

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/crowd.h"
#include "platform/kit/damage.h"

namespace kit {

namespace {

// Walks the whole subtree, so an explosion nested at any depth of the copy gets the owner.
void Credit(engine::Object& o, engine::ObjectRef owner) {
  if (auto* e = o.Get<Explosion>()) e->owner = owner;
  for (engine::ObjectRef c : o.children())
    if (engine::Object* child = c.Get()) Credit(*child, owner);
}

}  // namespace

// ---------------------------------------------------------------- ThrownBody

void ThrownBody::Update() {
  const float dt = world().deltaTime();
  auto* body = object().Get<engine::Rigidbody>();
  if (dt <= 0 || !body || resting) return;
  flown_ += dt;
  engine::Vec3 v = body->velocity;
  const float speed = v.Length();
  if (speed <= 0) return;
  if (flown_ > airTime) {
    const float slower = speed - deceleration * dt;
    if (slower <= 0) {
      body->velocity = {};
      resting = true;
      return;
    }
    // Scaling the whole vector keeps its direction: at speed 10, deceleration 40 and a step of
    // 0.02 s, slower is 9.2 and the factor 0.92.
    v = v * (slower / speed);
  }
  // The engine moves the body after the updates: the step it is about to take is checked here.
  const engine::Vec3 p = object().position();
  const engine::Vec3 q = p + v * dt;
  engine::Vec2 hit;
  // The check uses the velocity already slowed for this step, so it covers the same stretch the
  // body is given below.
  if (CrowdSystem::For(world()).walls().ShotBlocked(p.Flat(), q.Flat(), hit)) {
    // Drawn back a little if need be: it rests beside the wall, never touching it.
    const engine::Vec2 at = hit - v.Flat().Normalized() * radius;
    object().SetPosition({at.x, p.y, at.y});
    body->velocity = {};
    resting = true;
    return;
  }
  body->velocity = v;
}

// ---------------------------------------------------------------- Fuse

void Fuse::Start() { StartRoutine(Burn()); }

engine::Routine Fuse::Burn() {
  co_await engine::Wait(seconds);
  GoOff();
}

void Fuse::GoOff() {
  if (wentOff) return;
  // Set before the copy is made, so a call to GoOff from within the copying returns at once.
  wentOff = true;
  if (const engine::Object* tmpl = spawn.Get()) {
    const engine::Vec3 at = object().position();
    const engine::ObjectRef credited = owner;
    world().InstantiateWith(*tmpl, [&](engine::Object& copy) {
      copy.SetPosition(at);
      if (credited.Get()) Credit(copy, credited);
    });
  }
  // The object goes even when there is no template to copy.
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
