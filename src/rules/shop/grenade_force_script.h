#pragma once
// Launches a thrown grenade: the moment it is made, it flies the way it faces.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class GrenadeForceScript : public engine::Component {
 public:
  static constexpr float kThrowSpeed = 18;  // metres per second of game time, along the grenade's forward

  engine::Ref<engine::Rigidbody> _rb;  // the grenade's body, taken at start

  void Start() override;
};

void RegisterGrenadeForceScript();

}  // namespace game
