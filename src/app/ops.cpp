#include "app/ops.h"

#include <ostream>

#include "platform/engine/automation.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#ifdef WAVEBREAK_HAVE_SDL
#include "frontend/sdl/window_frontend.h"
#endif

namespace app {

void AddGameOps(engine::Automation& automation, engine::World& world) {
#ifdef WAVEBREAK_HAVE_SDL
  automation.AddOp("screenshot", [&world](const nlohmann::json& c) {
    if (!c.contains("path") || !c["path"].is_string()) throw engine::AutomationError("missing argument 'path'");
    std::string path = c["path"].get<std::string>();
    int w = world.device().screenWidth, h = world.device().screenHeight;
    std::string error;
    if (!frontend::RenderToPng(world, path, w, h, &error)) throw engine::AutomationError("screenshot failed: " + error);
    return nlohmann::json{{"path", path}, {"width", w}, {"height", h}};
  });
#else
  (void)automation;
  (void)world;
#endif
}

int StartScene(engine::World& world) {
  try {
    engine::SceneFileName(world.assetsDir(), 0);
    return 0;
  } catch (const engine::SceneError&) {
    return 1;
  }
}

int RunAutoplay(engine::World& world, int scene, std::ostream& out) {
  try {
    world.LoadScene(scene);
  } catch (const engine::SceneError& e) {
    out << "cannot start: " << e.what() << "\n";
    return 1;
  }
  out << "autoplay is not available yet\n";
  return 0;
}

}  // namespace app
