/*
 * Registers the engine layer's component types by calling physics, UI and rewarded video in turn.
 */
#include "platform/engine/rewarded_video.h"
#include "platform/engine/engine.h"

#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

namespace engine {
void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterUiComponents();
  RegisterRewardedVideo();
}
}  // namespace engine
