#include "app/ops.h"

#include <ostream>

#include "app/autoplay.h"
#include "platform/engine/automation.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#ifdef WAVEBREAK_HAVE_SDL
#include "frontend/sdl/window_frontend.h"
#endif

namespace app {

void AddGameOps(engine::Automation& automation, engine::World& world) {
  automation.AddOp("teleport", [&automation](const nlohmann::json& c) {
    engine::Object* o = automation.Target(c, true);
    kit::Teleport(*o, engine::PlaceArg(c, "position"));
    return nlohmann::json{{"id", o->id()}};
  });
  automation.AddOp("damage", [&automation](const nlohmann::json& c) {
    if (!c.contains("id")) throw engine::AutomationError("missing argument 'id'");
    engine::Object* o = automation.Target(c);
    const int amount = static_cast<int>(engine::WholeArg(c, "amount", INT32_MIN, INT32_MAX, "a whole number"));
    auto* h = o->Get<kit::Health>();
    if (!h) throw engine::AutomationError("'" + o->path() + "' has no Health");
    kit::ApplyDamage(*o, amount);
    return nlohmann::json{{"currentHealth", h->currentHealth}, {"dead", h->isDead()}};
  });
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
  AutoplayResult r = PlayToEnd(world, out);
  return r.finished ? 0 : 1;
}

}  // namespace app
