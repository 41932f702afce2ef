/*
 * Takes a rocket through a delay, a warning with a ground mark, a flight to its target and a
 * landing. The Launch routine moves the phase up to Flying, after which Update moves the object
 * each frame and Land ends it. SecondsToImpact reads the same state to give a countdown.
 */
#include "rules/setpieces/rocket_flight.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

namespace {
constexpr float kLaunchVolume = 1;
}

void RocketFlight::Start() {
  // Kept for the countdown: a start at 10 s with delay 2 and warning 1.5 gives 13.5.
  launchAt_ = world().time() + delay + warning;
  if (engine::Object* m = mark.Get()) m->SetActive(false);
  StartRoutine(Launch());
}

engine::Routine RocketFlight::Launch() {
  co_await engine::Wait(delay);
  phase_ = RocketPhase::Warning;
  if (engine::Object* m = mark.Get()) m->SetActive(true);
  co_await engine::Wait(warning);
  phase_ = RocketPhase::Flying;
  if (const engine::Object* t = target.Get()) {
    const engine::Vec3 d = t->position() - object().position();
    // The yaw is measured from the z axis, so a target straight along x gives 90 degrees. It is
    // set once, at launch.
    object().eulerAngles.y = std::atan2(d.x, d.z) / engine::kDegToRad;
  }
  world().PlaySound(launchSound, kLaunchVolume, &object());
}

void RocketFlight::Land() {
  phase_ = RocketPhase::Done;
  if (engine::Object* m = mark.Get()) m->SetActive(false);
  object().SetActive(false);
}

float RocketFlight::SecondsToImpact() const {
  const engine::Object* t = target.Get();
  // Returning 0 here also keeps a zero speed out of the division below.
  if (!t || phase_ == RocketPhase::Done || speed <= 0) return 0;
  const float fly = object().position().FlatDistance(t->position()) / speed;
  // Before launch the remaining wait is added: 20 units at speed 10 with 1.5 s to go gives 3.5 s.
  return phase_ == RocketPhase::Flying ? fly : std::max(0.0f, launchAt_ - world().time()) + fly;
}

void RocketFlight::Update() {
  if (phase_ != RocketPhase::Flying) return;
  const engine::Object* t = target.Get();
  // A target that vanishes in flight ends the rocket where it is.
  if (!t) {
    Land();
    return;
  }
  // The target's position is read afresh each frame, so the path bends after a moving one.
  const engine::Vec3 at = object().position(), to = t->position();
  const float left = at.FlatDistance(to);
  if (left <= 0) {
    // Landed last frame, and the target's trigger has had its frame to see it.
    Land();
    return;
  }
  const float step = speed * world().deltaTime();
  engine::Vec3 next = to;
  // With step 1 and 4 left, k is 0.25 and each axis covers a quarter of its gap. A step that
  // reaches or passes the target lands exactly on it, so the rocket cannot overshoot.
  if (step < left) {
    const float k = step / left;
    next = {at.x + (to.x - at.x) * k, at.y + (to.y - at.y) * k, at.z + (to.z - at.z) * k};
  }
  object().SetPosition(next);
}

void RegisterRocketFlight() {
  using R = RocketFlight;
  engine::Registry::Instance()
      .Register<R>("RocketFlight")
      .Field("target", &R::target)
      .Field("mark", &R::mark)
      .Field("delay", &R::delay)
      .Field("warning", &R::warning)
      .Field("speed", &R::speed)
      .Field("blastRadius", &R::blastRadius)
      .Field("launchSound", &R::launchSound)
      .Computed("phase", [](const R& r) { return static_cast<int>(r.phase()); })
      .Computed("secondsToImpact", [](const R& r) { return r.SecondsToImpact(); });
}

}  // namespace game
