#include "rules/shop/destroy_grenade_explosion_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

namespace {

constexpr float kExplosionLife = 0.5f;  // seconds of scaled game time the explosion object stays
constexpr float kLightLife = 0.1f;      // seconds of scaled game time its light shows

}  // namespace

void DestroyGrenadeExplosionScript::Start() {
  world().Remove(&object(), kExplosionLife);
  StartRoutine(HideLight());
}

engine::Routine DestroyGrenadeExplosionScript::HideLight() {
  co_await engine::Wait(kLightLife);
  if (engine::Object* light = Light.Get()) light->SetActive(false);
}

void RegisterDestroyGrenadeExplosionScript() {
  using D = DestroyGrenadeExplosionScript;
  engine::Registry::Instance()
      .Register<D>("DestroyGrenadeExplosionScript")
      .Field("Light", &D::Light)
      .Method("HideLight", &D::HideLight);
}

}  // namespace game
