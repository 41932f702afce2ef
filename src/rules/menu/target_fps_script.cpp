/*
 * Sets the device's target frame rate to 60 when the component awakes, and leaves it alone after
 * that.
 */
#include "rules/menu/target_fps_script.h"

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

namespace {
constexpr int kTargetFrameRate = 60;
}

void TargetFPSScript::Awake() { world().device().targetFrameRate = kTargetFrameRate; }

void RegisterTargetFPSScript() { engine::Registry::Instance().Register<TargetFPSScript>("TargetFPSScript"); }

}  // namespace game
