/*
 * Sets off an explosion by activating a linked object when something enters the trigger, with no
 * test of what entered; if the link resolves to nothing, the entry has no effect.
 */
#include "rules/setpieces/rocket_missile_explosion_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

namespace game {

void RocketMissileExplosionScript::OnTriggerEnter(engine::Collider&) {
  if (engine::Object* e = Explode.Get()) e->SetActive(true);
}

void RegisterRocketMissileExplosionScript() {
  engine::Registry::Instance()
      .Register<RocketMissileExplosionScript>("RocketMissileExplosionScript")
      .Field("Explode", &RocketMissileExplosionScript::Explode);
}

}  // namespace game
