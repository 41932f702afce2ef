#pragma once
// A rocket fired once at a target on the map, so that its impact is seen coming: after `delay`
// seconds of game time the warning `mark` shows where it will land, `warning` seconds later the
// rocket leaves its launch point (this object's place) and flies straight at the target at
// `speed`; it and the mark go out the frame after it gets there, once the target's trigger has
// seen it arrive.
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace game {

enum class RocketPhase { Waiting, Warning, Flying, Done };

class RocketFlight : public engine::Component {
 public:
  RocketFlight() { SetWantsUpdate(true); }
  engine::ObjectRef target;  // what it flies at (a rocket impact's trigger)
  engine::ObjectRef mark;    // the warning on the ground, shown from the warning to the impact
  float delay = 60;          // seconds of game time from the start to the warning
  float warning = 2.5f;      // seconds of game time the mark is shown before the launch
  float speed = 14;          // metres a second of game time
  float blastRadius = 3.5f;  // metres the warning ring shows (the impact's explosion)
  std::string launchSound = "rocket_incoming";

  RocketPhase phase() const { return phase_; }
  // Seconds of game time until the rocket lands (its flight from where it is now); 0 once it
  // has.
  float SecondsToImpact() const;

  void Start() override;
  void Update() override;

 private:
  engine::Routine Launch();
  void Land();
  RocketPhase phase_ = RocketPhase::Waiting;
  float launchAt_ = 0;  // game time of the launch, set at the start
};

void RegisterRocketFlight();

}  // namespace game
