/*
 * Adds each frame's elapsed time straight to the yaw angle, so the pace of the turn does not
 * depend on the frame rate.
 */
#include "rules/setpieces/rotate_y.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

void RotateY::Update() { object().eulerAngles.y += world().deltaTime(); }

void RegisterRotateY() { engine::Registry::Instance().Register<RotateY>("RotateY"); }

}  // namespace game
