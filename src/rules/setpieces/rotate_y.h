#pragma once
// A slowly turning decoration: a degree a second about the vertical.
#include "platform/engine/component.h"

namespace game {

class RotateY : public engine::Component {
 public:
  RotateY() { SetWantsUpdate(true); }
  void Update() override;
};

void RegisterRotateY();

}  // namespace game
