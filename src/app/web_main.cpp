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

#include "app/game_session.h"
#include "frontend/web/web_window.h"
#include "platform/engine/automation.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/world.h"

namespace {

// Frames one call may step at most: a tab that slept for a minute does not run a minute at once.
constexpr int kMaxFramesPerCall = 8;

struct Page {
  std::unique_ptr<app::GameSession> game;
  std::unique_ptr<frontend::WebWindow> window;  // none without a canvas
  std::string reply;  // the last command's, alive until the next call
  std::uint64_t filesSeen = 0;  // the profile's and the options' writes the page has synced
  engine::World* world() { return game ? &game->world() : nullptr; }
};

Page& OnPage() {
  static Page page;
  return page;
}

}  // namespace

extern "C" {

// Starts the game in `language` (a code the texts speak, "en" or "pt"; "" for English) with `seed`, its profile in `profileDir`, on the
// main menu. 0 when it runs; 1 with the reason in the log.
EMSCRIPTEN_KEEPALIVE int wavebreak_start(const char* language, double seed, const char* profileDir) {
  Page& p = OnPage();
  if (p.game) return 0;
  try {
    app::SessionConfig config;
    config.seed = std::isfinite(seed) && seed >= 0 ? static_cast<std::uint64_t>(seed) : 1;
    config.language = language ? language : "";
    config.profileDir = profileDir ? profileDir : "/profile";
    p.game = std::make_unique<app::GameSession>(config);
    p.window = std::make_unique<frontend::WebWindow>();
    std::string why;
    if (!p.window->Open(p.game->world(), &why)) {
      engine::LogInfo("no picture (" + why + "): the game runs behind its automation only");
      p.window.reset();
    }
    p.game->world().LoadScene(0);
    p.game->world().Step();
  } catch (const std::exception& e) {
    engine::LogError(std::string("the game cannot start: ") + e.what());
    p.window.reset();
    p.game.reset();
    return 1;
  }
  return 0;
}

// One automation command (a JSON line) and its reply, as on the desktop's standard input and output.
EMSCRIPTEN_KEEPALIVE const char* wavebreak_command(const char* line) {
  Page& p = OnPage();
  p.reply = p.game ? p.game->automation().Handle(line ? line : "")
                   : std::string(R"({"ok":false,"error":"the game has not started"})");
  return p.reply.c_str();
}

// One animation frame at `now` (the page's clock, seconds): the input since the last, `frames`
// steps of the game (at most a few) and, on a canvas, the picture and the sound. Returns the
// scene shown, -1 before the start, -2 once the player quit (the menu's Quit).
EMSCRIPTEN_KEEPALIVE int wavebreak_frame(int frames, double now) {
  Page& p = OnPage();
  engine::World* world = p.world();
  if (!world) return -1;
  if (world->device().quitRequested) return -2;
  frames = std::clamp(frames, 0, kMaxFramesPerCall);
  if (p.window) {
    p.window->Frame(*world, frames, std::isfinite(now) ? now : 0.0);
  } else {
    for (int f = 0; f < frames; ++f) world->Step();
  }
  return world->device().quitRequested ? -2 : world->currentScene();
}

// The last frame's figures for the page's measurements, as JSON: milliseconds spent stepping and
// drawing, the figures drawn, the smallest text drawn and the touch sticks (CSS pixels).
EMSCRIPTEN_KEEPALIVE const char* wavebreak_frame_stats() {
  Page& p = OnPage();
  nlohmann::json j = {{"canvas", p.window != nullptr}};
  if (p.window) {
    j["step_ms"] = p.window->stepMs();
    j["draw_ms"] = p.window->drawMs();
    j["figures"] = p.window->figuresDrawn();
    j["smallest_text"] = p.window->smallestTextPoints();
    const frontend::TouchSticks s = p.window->sticksInPoints();
    j["sticks"] = {{"shown", s.shown}, {"radius", s.radius}, {"left", {s.leftBase.x, s.leftBase.y}},
                   {"right", {s.rightBase.x, s.rightBase.y}}, {"held", {s.leftHeld, s.rightHeld}}};
  }
  p.reply = j.dump();
  return p.reply.c_str();
}

// Whether the profile or the options were written since the last call: the page then copies the
// profile folder to the browser's storage at once.
EMSCRIPTEN_KEEPALIVE int wavebreak_files_changed() {
  Page& p = OnPage();
  if (!p.game) return 0;
  const std::uint64_t writes = p.game->store().writes() + p.game->world().options().writes();
  const bool changed = writes != p.filesSeen;
  p.filesSeen = writes;
  return changed ? 1 : 0;
}

// The page was hidden: a map pauses, as the desktop's window does when it loses its focus.
EMSCRIPTEN_KEEPALIVE void wavebreak_focus_lost() {
  engine::World* world = OnPage().world();
  if (!world) return;
  world->pendingInput().pressed.insert("focus_lost");
  world->Step();
}

}  // extern "C"

int main() { return 0; }
