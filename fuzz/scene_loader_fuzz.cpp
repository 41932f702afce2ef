// Scene files as a hostile user might write them: any text is read as a scene; what loads is
// built and run for two frames. A refusal (SceneError) is the expected end for most inputs;
// anything else (a crash, a sanitizer report, an escaping exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "rules/registration.h"

namespace {

engine::World& TheWorld() {
  static std::unique_ptr<engine::World> world = [] {
    engine::SetLogEcho(false);  // refusals are the expected end; their lines only slow the run
    game::RegisterAllComponents();
    return std::make_unique<engine::World>(engine::WorldOptions{});
  }();
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::World& world = TheWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    auto scene = engine::ParseSceneText(world.assetsDir(), text, "fuzz.json");
    world.ReplaceScene(*scene, 1);
    world.Step();
    world.Step();
  } catch (const engine::SceneError&) {
  }
  world.ClearScene();
  engine::DrainLog();
  return 0;
}
