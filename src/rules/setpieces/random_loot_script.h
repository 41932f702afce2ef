#pragma once
// A loot spot: every 20 s one of its pickups, drawn at random, comes back into play.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace game {

class RandomLootScript : public engine::Component {
 public:
  std::vector<engine::ObjectRef> Loot;  // the pickups, at least one

  void Start() override { StartRoutine(RandomLoot()); }
  engine::Routine RandomLoot();
};

void RegisterRandomLootScript();

}  // namespace game
