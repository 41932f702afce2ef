#pragma once
// Where the tutorial sends the player now, for the arrow the window draws at the player's feet:
// each walk a step asks for has a sign that shows while it is asked (the move-to spot itself,
// the shop's waypoint) and a place it leads to (the spot, the shop's zone).
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace game {

class TutorialWay : public engine::Component {
 public:
  std::vector<engine::ObjectRef> Signs;   // one a walk, in order
  std::vector<engine::ObjectRef> Places;  // where the walk of the same number leads

  void Awake() override;
  // The place of the first walk whose sign is shown; null while none is asked for.
  const engine::Object* Place() const;
  static const TutorialWay* Of(const engine::World& world);
};

void RegisterTutorialWay();

}  // namespace game
