/*
 * Waits _time seconds in a routine begun at Start, then deactivates its object.
 */
#include "rules/setpieces/destroy_something_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

namespace game {

engine::Routine DestroySomethingScript::DestroySomething() {
  co_await engine::Wait(_time);
  // The object is switched off, not removed, so references to it still resolve.
  object().SetActive(false);
}

void RegisterDestroySomethingScript() {
  engine::Registry::Instance()
      .Register<DestroySomethingScript>("DestroySomethingScript")
      .Field("_time", &DestroySomethingScript::_time);
}

}  // namespace game
