/*
 * Moves the tutorial on when a collider tagged Player enters; Reached holds the whole effect, so
 * it can also be called without a collision.
 */
#include "rules/tutorial/tutorial_move_to_spot_script.h"

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

void TutorialMoveToSpotScript::OnTriggerEnter(engine::Collider& other) {
  if (other.object().tag == "Player") Reached();
}

void TutorialMoveToSpotScript::Reached() {
  // Without a horde manager no step is taken, yet the spot still goes.
  if (HordeManagerScript* h = HordeManagerScript::Instance(world())) h->ChangeTutorialText();
  object().SetActive(false);
}

void RegisterTutorialMoveToSpotScript() {
  engine::Registry::Instance().Register<TutorialMoveToSpotScript>("TutorialMoveToSpotScript");
}

}  // namespace game
