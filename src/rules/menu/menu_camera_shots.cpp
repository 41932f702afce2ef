/*
 * Moves its object each frame toward the position listed for its animator's current state. A state
 * with no entry, or an object without an animator, leaves it where it stands.
 */
#include "rules/menu/menu_camera_shots.h"

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace game {

void MenuCameraShots::Update() {
  const auto* animator = object().Get<engine::Animator>();
  if (!animator) return;
  for (const CameraShot& shot : shots) {
    if (shot.state != animator->state) continue;
    // An ease that covers 95 % of the way in `seconds`, whatever the frame rate.
    const float k = seconds > 0 ? 1 - std::exp(-3 * world().deltaTime() / seconds) : 1;
    const engine::Vec3 at = object().position();
    // The step is a share of what remains, so a state change mid-glide starts from the current
    // spot without a jump.
    object().SetPosition(at + (shot.position - at) * k);
    return;
  }
}

void RegisterMenuCameraShots() {
  engine::Registry::Instance()
      .Register<MenuCameraShots>("MenuCameraShots")
      .Field("shots", &MenuCameraShots::shots)
      .Field("seconds", &MenuCameraShots::seconds);
}

}  // namespace game
