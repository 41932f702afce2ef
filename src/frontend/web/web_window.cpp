/*
 * Puts the game on the page's canvas and advances it by one call for each animation frame. Open
 * builds the window, renderer, painter, sound and controls, and must succeed before Frame is
 * called. Frame then passes events to the controls, steps the world, draws and presents. It also
 * leaves timings, scale and stick places in members, which the const getters report until the next
 * frame.
 */
#include "frontend/web/web_window.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "frontend/sdl/audio_player.h"
#include "frontend/sdl/controls.h"
#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/window_frame.h"
#include "frontend/sdl/hud_painter.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

// In sdl_helpers.js: keeps the helpers SDL's browser audio needs in the module.
extern "C" void wavebreak_keep_sdl_helpers();

namespace frontend {

WebWindow::WebWindow() = default;

WebWindow::~WebWindow() {
  // Reset by hand because members are otherwise destroyed after this body, which would be after
  // SDL_Quit.
  controls_.reset();
  audio_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(0)) SDL_Quit();
}

bool WebWindow::Open(engine::World& world, std::string* error) {
  const bool canvas = EM_ASM_INT({ return typeof document !== 'undefined' && document.getElementById('canvas') ? 1 : 0; }) != 0;
  if (!canvas) {
    if (error) *error = "the page has no canvas";
    return false;
  }
  // The page, not SDL, decides when the browser's own keys (reload, zoom, tabs) are ours.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  // Resizable with its size set by the page's style: the canvas fills the page in either
  // orientation, at the screen's own pixel density.
  window_ = SDL_CreateWindow("Wavebreak", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // With no window renderer_ stays null, so the one check below covers both failures.
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) {
    if (error) *error = std::string("no WebGL on the page's canvas: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  engine::LogInfo(std::string("canvas renderer: ") + (info.name ? info.name : "?"));
  painter_ = std::make_unique<FramePainter>();
  if (!painter_->Open(world.assetsDir(), error)) return false;
  wavebreak_keep_sdl_helpers();
  audio_ = std::make_unique<AudioPlayer>();
  audio_->Open();
  controls_ = std::make_unique<Controls>();
  // Frame compares against this, so only a later change of the option reaches SDL.
  fullscreen_ = world.options().get().fullscreen;
  world.device().openUrl = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  return true;
}

int WebWindow::figuresDrawn() const { return painter_ ? painter_->worldPainter().drawnFigures() : 0; }

// Converts from drawable to CSS pixels: 24 at a scale of 2 gives 12. Frame never stores a scale of
// 0 or less.
float WebWindow::smallestTextPoints() const {
  return painter_ ? static_cast<float>(painter_->smallestText()) / pixelScale_ : 0;
}

// Scales a copy, so sticks_ stays in drawable pixels: at a scale of 2, a radius of 80 becomes 40.
TouchSticks WebWindow::sticksInPoints() const {
  TouchSticks s = sticks_;
  const float k = 1 / pixelScale_;
  for (SDL_FPoint* p : {&s.leftBase, &s.leftKnob, &s.rightBase, &s.rightKnob}) *p = {p->x * k, p->y * k};
  s.radius *= k;
  return s;
}

void WebWindow::Frame(engine::World& world, int frames, double now) {
  if (started_ < 0) started_ = now;
  // Zero on the first frame and at most 0.25 s after, so a tab hidden for 10 s gives the sound
  // 0.25. The world goes by `frames` instead.
  const float elapsed = last_ < 0 ? 0.0f : static_cast<float>(std::min(now - last_, 0.25));
  last_ = now;
  const auto [w, h, pixelScale] = MeasureWindow(window_, renderer_);
  world.device().screenWidth = w;
  world.device().screenHeight = h;

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      // As on the desktop: nothing stays held, and a map pauses.
      controls_->ReleaseAll(world);
      world.pendingInput().pressed.insert("focus_lost");
    }
    controls_->Handle(e, world, painter_->ui(), painter_->view(), pixelScale);
  }
  // The options' fullscreen asks the browser, which grants it on the player's next tap or key.
  const bool wantFullscreen = world.options().get().fullscreen;
  if (wantFullscreen != fullscreen_) {
    fullscreen_ = wantFullscreen;
    SDL_SetWindowFullscreen(window_, wantFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  const double t0 = emscripten_get_now();
  // Applied before the steps so that the first one already sees this frame's input. With `frames`
  // at 0 the input is still applied and a picture drawn.
  controls_->Apply(world, painter_->view(), painter_->ui());
  for (int f = 0; f < frames; ++f) world.Step();
  const double t1 = emscripten_get_now();

  // Built after the steps, so it describes the state about to be drawn; the rate does not yet
  // count this frame.
  const FrameOptions fo = WindowFrameOptions(world, *controls_, {w, h, pixelScale}, now - started_, meter_.rate(), false,
                                             cursorHidden_);
  painter_->Draw(renderer_, world, w, h, fo);
  pixelScale_ = pixelScale > 0 ? pixelScale : 1;
  sticks_ = fo.sticks;
  audio_->Update(world, elapsed);
  SDL_RenderPresent(renderer_);
  const double t2 = emscripten_get_now();
  meter_.Drawn(now);
  stepMs_ = t1 - t0;
  drawMs_ = t2 - t1;
}

}  // namespace frontend
