/*
 * Pairs signs with places by index and searches them afresh on each call, so no current walk is
 * stored; Awake registers the component with the world, where Of looks it up.
 */
#include "rules/tutorial/tutorial_way.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

void TutorialWay::Awake() { world().ClaimUnique(*this); }

const engine::Object* TutorialWay::Place() const {
  // The shorter list sets the bound: 3 signs and 2 places give 2 walks.
  const std::size_t walks = std::min(Signs.size(), Places.size());
  for (std::size_t i = 0; i < walks; ++i) {
    const engine::Object* sign = Signs[i].Get();
    // The first active sign decides, even when its place is unset and the result is null.
    if (sign && sign->activeInHierarchy()) return Places[i].Get();
  }
  return nullptr;
}

const TutorialWay* TutorialWay::Of(const engine::World& world) { return world.Unique<TutorialWay>(); }

void RegisterTutorialWay() {
  engine::Registry::Instance()
      .Register<TutorialWay>("TutorialWay")
      .Field("Signs", &TutorialWay::Signs)
      .Field("Places", &TutorialWay::Places)
      .Computed("place", [](const TutorialWay& w) {
        const engine::Object* p = w.Place();
        return engine::EncodeObjectRef(p ? p->ref() : engine::ObjectRef{});
      });
}

}  // namespace game
