#pragma once
// A rocket's impact: whatever enters its volume sets off the explosion object.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace game {

class RocketMissileExplosionScript : public engine::Component {
 public:
  engine::ObjectRef Explode;

  void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterRocketMissileExplosionScript();

}  // namespace game
