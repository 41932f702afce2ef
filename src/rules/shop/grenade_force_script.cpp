/*
 * Gives the grenade's body its launch velocity once, at start, along the object's forward, so the
 * grenade must already face the throw; without a body nothing happens.
 */
#include "rules/shop/grenade_force_script.h"

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"

namespace game {

void GrenadeForceScript::Start() {
  _rb = object().GetRef<engine::Rigidbody>();
  if (engine::Rigidbody* rb = _rb.Get()) rb->velocity = object().forward() * kThrowSpeed;
}

void RegisterGrenadeForceScript() {
  engine::Registry::Instance().Register<GrenadeForceScript>("GrenadeForceScript").Field("_rb", &GrenadeForceScript::_rb);
}

}  // namespace game
