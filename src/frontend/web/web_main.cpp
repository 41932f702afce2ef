// The game in the browser: the whole game on the page's canvas (WebWindow), behind the same JSON
// automation interface as the desktop's, called from the page's script, and a frame function
// the page calls from its animation loop. The page owns the clock; the world steps only when it
// is told to. Without a canvas (the module in Node) it runs as the desktop's headless mode does.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_settings.h"
#include "app/ops.h"
#include "frontend/web/web_window.h"
#include "platform/engine/automation.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/registration.h"

namespace {

// Frames one call may step at most: a tab that slept for a minute does not run a minute at once.
constexpr int kMaxFramesPerCall = 8;

struct Session {
  std::unique_ptr<engine::PersistentSettings> store;
  std::unique_ptr<engine::ScrambledSettings> prefs;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Automation> automation;
  std::unique_ptr<frontend::WebWindow> window;  // none without a canvas
  std::string reply;  // the last command's, alive until the next call
  std::uint64_t filesSeen = 0;  // the profile's and the options' writes the page has synced

  // In the reverse order of their making: each holds on to the ones made before it.
  void Reset() {
    window.reset();
    automation.reset();
    world.reset();
    prefs.reset();
    store.reset();
    filesSeen = 0;
  }
};

Session& Game() {
  static Session session;
  return session;
}

}  // namespace

extern "C" {

// Starts the game in `language` ("en" or "pt") with `seed`, its profile in `profileDir`, on the
// main menu. 0 when it runs; 1 with the reason in the log.
EMSCRIPTEN_KEEPALIVE int wavebreak_start(const char* language, double seed, const char* profileDir) {
  Session& s = Game();
  if (s.world) return 0;
  try {
    game::RegisterAllComponents();
    engine::WorldOptions wo;
    wo.seed = std::isfinite(seed) && seed >= 0 ? static_cast<std::uint64_t>(seed) : 1;
    wo.language = std::string(language ? language : "") == "pt" ? engine::Language::Portuguese : engine::Language::English;
    s.store = std::make_unique<engine::PersistentSettings>(profileDir ? profileDir : "/profile");
    s.world = std::make_unique<engine::World>(wo);
    const nlohmann::json settings = app::ReadSettings(s.world->assetsDir());
    s.prefs = std::make_unique<engine::ScrambledSettings>(*s.store, app::ScrambleKey(settings));
    s.world->SetSettings(s.prefs.get());
    app::ApplySettings(settings, s.world->device());
    s.world->options().Open(profileDir ? profileDir : "/profile");
    s.automation = std::make_unique<engine::Automation>(*s.world);
    app::AddGameOps(*s.automation, *s.world);
    s.window = std::make_unique<frontend::WebWindow>();
    std::string why;
    if (!s.window->Open(*s.world, &why)) {
      engine::LogInfo("no picture (" + why + "): the game runs behind its automation only");
      s.window.reset();
    }
    s.world->LoadScene(0);
    s.world->Step();
  } catch (const std::exception& e) {
    engine::LogError(std::string("the game cannot start: ") + e.what());
    s.Reset();
    return 1;
  }
  return 0;
}

// One automation command (a JSON line) and its reply, as on the desktop's standard input and output.
EMSCRIPTEN_KEEPALIVE const char* wavebreak_command(const char* line) {
  Session& s = Game();
  s.reply = s.automation ? s.automation->Handle(line ? line : "")
                         : std::string(R"({"ok":false,"error":"the game has not started"})");
  return s.reply.c_str();
}

// One animation frame at `now` (the page's clock, seconds): the input since the last, `frames`
// steps of the game (at most a few) and, on a canvas, the picture and the sound. Returns the
// scene shown, -1 before the start, -2 once the player quit (the menu's Quit).
EMSCRIPTEN_KEEPALIVE int wavebreak_frame(int frames, double now) {
  Session& s = Game();
  if (!s.world) return -1;
  if (s.world->device().quitRequested) return -2;
  frames = std::clamp(frames, 0, kMaxFramesPerCall);
  if (s.window) {
    s.window->Frame(*s.world, frames, std::isfinite(now) ? now : 0.0);
  } else {
    for (int f = 0; f < frames; ++f) s.world->Step();
  }
  return s.world->device().quitRequested ? -2 : s.world->currentScene();
}

// The last frame's figures for the page's measurements, as JSON: milliseconds spent stepping and
// drawing, and the figures drawn.
EMSCRIPTEN_KEEPALIVE const char* wavebreak_frame_stats() {
  Session& s = Game();
  nlohmann::json j = {{"canvas", s.window != nullptr}};
  if (s.window) {
    j["step_ms"] = s.window->stepMs();
    j["draw_ms"] = s.window->drawMs();
    j["figures"] = s.window->figuresDrawn();
  }
  s.reply = j.dump();
  return s.reply.c_str();
}

// Whether the profile or the options were written since the last call: the page then copies the
// profile folder to the browser's storage at once.
EMSCRIPTEN_KEEPALIVE int wavebreak_files_changed() {
  Session& s = Game();
  if (!s.world) return 0;
  const std::uint64_t writes = s.store->writes() + s.world->options().writes();
  const bool changed = writes != s.filesSeen;
  s.filesSeen = writes;
  return changed ? 1 : 0;
}

// The page was hidden: a map pauses, as the desktop's window does when it loses its focus.
EMSCRIPTEN_KEEPALIVE void wavebreak_focus_lost() {
  Session& s = Game();
  if (!s.world) return;
  s.world->pendingInput().pressed.insert("focus_lost");
  s.world->Step();
}

}  // extern "C"

int main() { return 0; }
