#pragma once
// Clears a grenade's explosion away: its light goes out first, the whole explosion soon after.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace game {

class DestroyGrenadeExplosionScript : public engine::Component {
 public:
  engine::ObjectRef Light;  // the explosion's light child

  void Start() override;
  engine::Routine HideLight();
};

void RegisterDestroyGrenadeExplosionScript();

}  // namespace game
