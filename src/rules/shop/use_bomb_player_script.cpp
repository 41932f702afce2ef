/*
 * Builds a throw from three scene references. NextThrow only computes it and changes nothing, so
 * it can be asked repeatedly while aiming; UseGrenade takes the template and the start point from
 * the same result, which keeps the two in agreement.
 */
#include "rules/shop/use_bomb_player_script.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/thrown.h"
#include "rules/shop/grenade_force_script.h"

namespace game {

std::optional<UseBombPlayerScript::Aim> UseBombPlayerScript::NextThrow() const {
  const engine::Object* grenade = Grenade.Get();
  const engine::Object* spawn = Spawn_Grenade.Get();
  const engine::Object* model = Model_Rotation.Get();
  if (!grenade || !spawn || !model) return std::nullopt;
  // The speed is GrenadeForceScript's own constant, so this velocity follows a change made there.
  return Aim{grenade, spawn->position(), engine::ForwardOf(model->eulerAngles) * GrenadeForceScript::kThrowSpeed};
}

void UseBombPlayerScript::UseGrenade() {
  const engine::Object* model = Model_Rotation.Get();
  const std::optional<Aim> aim = NextThrow();
  // An aim exists only when all three references resolve, so past this check model is not null
  // either.
  if (!aim) {
    engine::LogWarning("grenade thrower of '" + object().path() + "': Grenade, Spawn_Grenade or Model_Rotation is not set");
    return;
  }
  const engine::Vec3 at = aim->at;
  const engine::Vec3 turn = model->eulerAngles;
  const engine::ObjectRef thrower = object().ref();
  // A template without a kit::Fuse is still placed and turned; it just gets no owner.
  world().InstantiateWith(*aim->grenade, [&](engine::Object& copy) {
    copy.SetPosition(at);
    copy.eulerAngles = turn;
    // The blast is the thrower's: it counts as his and spares him.
    if (auto* fuse = copy.Get<kit::Fuse>()) fuse->owner = thrower;
  });
}

void RegisterUseBombPlayerScript() {
  using U = UseBombPlayerScript;
  engine::Registry::Instance()
      .Register<U>("UseBombPlayerScript")
      .Field("Grenade", &U::Grenade)
      .Field("Spawn_Grenade", &U::Spawn_Grenade)
      .Field("Model_Rotation", &U::Model_Rotation)
      .Method("UseGrenade", &U::UseGrenade);
}

}  // namespace game
