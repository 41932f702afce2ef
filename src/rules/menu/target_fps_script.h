#pragma once
// Asks for 60 frames a second when its object is created.
#include "platform/engine/component.h"

namespace game {

class TargetFPSScript : public engine::Component {
 public:
  void Awake() override;
};

void RegisterTargetFPSScript();

}  // namespace game
