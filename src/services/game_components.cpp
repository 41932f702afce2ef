/*
 * Runs the engine's, the kit's and the game's registration in that order, once per process however
 * often it is asked.
 */
#include "services/game_components.h"

#include "platform/engine/engine.h"
#include "platform/kit/kit.h"

namespace game {

void RegisterGameComponents() {}

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineComponents();
  kit::RegisterKitComponents();
  RegisterGameComponents();
}

}  // namespace game
