#pragma once
// A short-lived effect object: it switches itself off a moment after it first starts.
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace game {

class DestroySomethingScript : public engine::Component {
 public:
  float _time = 0.4f;  // seconds of game time

  void Start() override { StartRoutine(DestroySomething()); }
  engine::Routine DestroySomething();
};

void RegisterDestroySomethingScript();

}  // namespace game
