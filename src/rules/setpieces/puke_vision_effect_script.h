#pragma once
// A vomit zone: an object of the masked layers walking in gets the screen splashed green.
#include "platform/engine/component.h"

namespace game {

class PukeVisionEffectScript : public engine::Component {
 public:
  int layer = 0;  // mask of the layers that trigger it: bit n for layer n

  void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterPukeVisionEffectScript();

}  // namespace game
