#pragma once
// What a hand throws: a body that flies a moment, lands and slides to a stop short of walls, and
// a fuse that sets off a template where its object lies.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

// Steers the Rigidbody of its object, which the engine alone would carry on for ever: the launch
// velocity holds through the flight, then the body slides with a constant deceleration until it
// rests. A cell that blocks shots stops it at once, `radius` short of the cell.
class ThrownBody : public engine::Component {
 public:
  ThrownBody() { SetWantsUpdate(true); }
  float airTime = 0.25f;      // seconds of game time at the launch speed before it lands
  float deceleration = 40;    // metres per second per second of sliding once landed
  float radius = 0.15f;       // metres kept from a wall it meets
  bool resting = false;       // it stopped (slid to rest or met a wall)

  // Its way on the ground plane, what the frontends draw a throw by: where its flight began,
  // where it lands (where it did, once down) and where it comes to rest, the last two stepped by
  // the rules of its flight from its present place and velocity in steps of `dt` seconds of game
  // time, a wall on the way stopping it short as the flight does. Before its first update it
  // begins where it is; at rest it lands and rests where it lies, unless it landed before.
  struct Path {
    engine::Vec2 from, landing, rest;
  };
  Path Ahead(float dt) const;
  // The way this body would take thrown from `from` at `velocity` (on the ground plane): a
  // template's, to show a throw before it is made.
  Path Throw(engine::Vec2 from, engine::Vec2 velocity, float dt) const;

  void Update() override;

 private:
  // The speed after a step of `dt` that ends `flown` seconds into the flight: held in the air,
  // then lowered by the slide, never below 0.
  float StepSpeed(float speed, float flown, float dt) const;
  // Where a body at `from`, `flown` seconds into its flight at `velocity`, lands (if it is still
  // in the air) and rests: the path's last two places.
  Path Fly(engine::Vec2 from, engine::Vec2 velocity, float flown, float dt) const;

  float flown_ = 0;  // seconds of game time since its first update
  engine::Vec2 from_, landed_;  // where its flight began, and where it landed (once it did)
};

// After `seconds` of game time from its start, makes a copy of `spawn` where its object lies and
// removes its object. Explosions in the copy are credited to `owner`.
class Fuse : public engine::Component {
 public:
  float seconds = 1.2f;       // seconds of scaled game time from start to going off
  engine::ObjectRef spawn;    // template made where it goes off; empty: none
  engine::ObjectRef owner;    // who set it going, credited with the blast (spared by its friends' rule)
  bool wentOff = false;

  void Start() override;
  // Goes off now (the routine calls it when the time is up); later calls do nothing.
  void GoOff();
  // Seconds of game time since it was lit (its start); 0 before.
  float burnt() const;

 private:
  engine::Routine Burn();
  float litAt_ = -1;  // game time of its start
};

// Registers ThrownBody and Fuse for scene files, automation and tests.
void RegisterThrownComponents(engine::Registry& r);

}  // namespace kit
