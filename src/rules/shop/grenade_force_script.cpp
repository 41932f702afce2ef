#include "rules/shop/grenade_force_script.h"

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"

namespace game {

namespace {

constexpr float kThrowSpeed = 18;  // metres per second of game time, along the grenade's forward

}  // namespace

void GrenadeForceScript::Start() {
  _rb = object().GetRef<engine::Rigidbody>();
  if (engine::Rigidbody* rb = _rb.Get()) rb->velocity = object().forward() * kThrowSpeed;
}

void RegisterGrenadeForceScript() {
  engine::Registry::Instance().Register<GrenadeForceScript>("GrenadeForceScript").Field("_rb", &GrenadeForceScript::_rb);
}

}  // namespace game
