/*
 * Finds the target by tag, again whenever it is gone or inactive, and moves the camera's object
 * toward a point above and ahead of it. The first update with a target jumps there; later ones
 * ease.
 */
#include "platform/engine/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace engine {

void CameraFollow::Start() { snapped_ = false; }

void CameraFollow::Update() {
  Object* t = target_.Get();
  if (!t || !t->activeInHierarchy()) {
    t = world().FindWithTag(targetTag);
    target_ = t ? t->ref() : ObjectRef{};
    if (!t) return;
  }
  Vec2 aim = world().input().aim;
  float len = aim.Length();
  Vec2 ahead = len > 1e-3f ? aim * (lookAhead * std::min(1.0f, len) / len) : Vec2{};
  Vec3 goal{t->position().x + ahead.x, height, t->position().z + ahead.y};
  Vec3 now = object().position();
  // Unscaled time: the view keeps settling during slow motion, and stays put when paused.
  float dt = world().timeScale() > 0 ? world().unscaledDeltaTime() : 0;
  if (!snapped_ || smoothing <= 0) {
    object().SetPosition(goal);
    snapped_ = true;
    return;
  }
  // Depends on elapsed time, not frame count: 0.12 s at the default smoothing closes about 63% of
  // the gap, in one step or several.
  float k = 1 - std::exp(-dt / smoothing);
  object().SetPosition(now + (goal - now) * k);
}

}  // namespace engine
