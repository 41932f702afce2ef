#pragma once
// The base of the kit's components that run throttled ticks: it carries the component's enable,
// disable and destroy callbacks to all of its tick runners, so that a component only begins
// the ticks it runs and names their runners.
#include <span>

#include "platform/engine/component.h"
#include "platform/kit/tick_scheduler.h"

namespace kit {

// Base is the component class the ticked one derives from (an ability of a character, say).
template <class Base = engine::Component>
class TickedComponent : public Base, public TickClient {
 public:
  // A disabled component suspends its ticks; a deactivated or removed object ends them, and
  // activating the object again begins them again. Components that do more here call these.
  void OnEnable() override {
    for (TickRunner& r : TickRunners()) r.Enabled(*this, *this);
  }
  void OnDisable() override {
    for (TickRunner& r : TickRunners()) r.Disabled(*this);
  }
  void OnDestroy() override {
    for (TickRunner& r : TickRunners()) r.End();
  }

 protected:
  TickedComponent() = default;
  TickedComponent(const TickedComponent&) = default;

  void BeginTick(TickRunner& runner, Tick tick) { runner.Begin(*this, *this, tick); }
  // The runners of the component's ticks; they stay members of the component itself, where its
  // tick's hot fields keep their places.
  virtual std::span<TickRunner> TickRunners() = 0;
};

}  // namespace kit
