/*
 * Adds the game's own commands to the automation interface and runs a bot's game without a window.
 * The commands defined here check their JSON arguments before acting and refuse a bad one by
 * throwing AutomationError. They hold the world by reference, so it must outlive their use.
 */
#include "app/ops.h"

#include <iostream>
#include <ostream>
#include <string>

#include "app/autoplay.h"
#include "platform/engine/automation.h"
#include "platform/engine/rewarded_video.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/kit.h"
#ifdef WAVEBREAK_HAVE_SDL
#include "frontend/sdl/window_frontend.h"
#endif

namespace app {

void AddGameOps(engine::Automation& automation, engine::World& world) {
  kit::AddKitOps(automation, world);
  // The stand-in video service without a network, or with it again: every load from now on
  // fails (this scene's service, and the ones of scenes loaded later).
  automation.AddOp("video_fail", "{\"fail\": true|false}: the stand-in video service's loads fail from now on, or work again",
                   [&world](const nlohmann::json& c) {
    // Nothing is converted: {"fail": 1} throws and leaves the loads as they were.
    if (!c.contains("fail") || !c["fail"].is_boolean()) throw engine::AutomationError("missing argument 'fail' (true or false)");
    const bool fail = c["fail"].get<bool>();
    world.device().videoLoadsFail = fail;
    for (auto* v : world.FindComponents<engine::LocalRewardedVideo>(true)) v->failLoads = fail;
    return nlohmann::json{{"fail", fail}};
  });
#ifdef WAVEBREAK_HAVE_SDL
  automation.AddOp("screenshot", "{\"path\": file}: a PNG of the screen as the window would draw it now",
                   [&world](const nlohmann::json& c) {
    if (!c.contains("path") || !c["path"].is_string()) throw engine::AutomationError("missing argument 'path'");
    std::string path = c["path"].get<std::string>();
    // The size comes from the device, not the command, and the reply repeats it.
    int w = world.device().screenWidth, h = world.device().screenHeight;
    std::string error;
    if (!frontend::RenderToPng(world, path, w, h, &error)) throw engine::AutomationError("screenshot failed: " + error);
    return nlohmann::json{{"path", path}, {"width", w}, {"height", h}};
  });
#endif
}

int StartScene(engine::World& world) {
  try {
    // The name is dropped; only whether the lookup throws counts. Scene 1 is not looked up here,
    // so its absence would show only on loading.
    engine::SceneFileName(world.assetsDir(), 0);
    return 0;
  } catch (const engine::SceneError&) {
    return 1;
  }
}

int RunAutoplay(engine::World& world, int scene, std::ostream& out, BotOptions bot) {
  try {
    // Only SceneError is caught; other exceptions reach the caller.
    world.LoadScene(scene);
  } catch (const engine::SceneError& e) {
    std::cerr << "wavebreak: cannot start: " << e.what() << "\n";
    return 1;
  }
  AutoplayResult r = PlayToEnd(world, out, kBotGameSeconds, bot);
  // An unfinished game returns 1, the same as a scene that failed to load.
  return r.finished ? 0 : 1;
}

}  // namespace app
