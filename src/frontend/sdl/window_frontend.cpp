/*
 * Runs the game in a desktop window, and can also draw one frame to a PNG without any window. Each
 * turn of the loop measures the drawable, takes events, follows changed options, steps the world
 * in fixed ticks paid for from an accumulator of real time, then draws, updates the sound and
 * presents. Input is read against the view and UI the painter kept from the previous turn's
 * drawing, which is the picture the player was reacting to. Painter, audio and controls live in an
 * inner scope so that they end before the renderer and window they work with.
 */
#include "frontend/sdl/window_frontend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/sdl/audio_player.h"
#include "frontend/sdl/controls.h"
#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/window_frame.h"
#include "frontend/sdl/quiet_stderr.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace frontend {

namespace {

// Frames stepped at most after a stall: beyond this the game slows down instead of jumping.
constexpr int kMaxCatchUpFrames = 4;
// One world step uses up this much of the accumulator, whatever the display's own rate.
constexpr double kFrameSeconds = 1.0 / engine::kFramesPerSecond;

bool SavePng(SDL_Surface* s, const std::string& path, std::string* error) {
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    if (error) *error = "cannot write " + path + ": " + IMG_GetError();
    return false;
  }
  return true;
}

// The pixels drawn so far on the window's renderer, as a surface.
SDL_Surface* ReadBack(SDL_Renderer* r, int w, int h) {
  // The surface's format must be the one asked of SDL_RenderReadPixels, which writes straight into
  // its pixels. The caller frees the result; null means failure, with the reason in SDL_GetError.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

struct SdlSession {
  bool ok = false;
  SdlSession() {
    QuietStderr quiet;
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) == 0;
  }
  // Also runs after a failed SDL_Init, which SDL allows. Copying is deleted because a second owner
  // would shut SDL down twice.
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

// Probes by starting the video subsystem, noting which driver it chose and stopping it again, so
// nothing stays open after the answer.
bool WindowAvailable(std::string* why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  int failed = 0;
  {
    QuietStderr quiet;
    failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (failed != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // The dummy and offscreen drivers open nothing a player could see.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (name == "dummy" || name == "offscreen") {
    if (why) *why = "only the '" + name + "' video driver is available";
    return false;
  }
  return true;
}

bool RenderToPng(engine::World& world, const std::string& path, int width, int height, std::string* error,
                 std::optional<double> clock) {
  // At the upper limit, 16384 x 16384 pixels of 4 bytes already take 1 GiB.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "the picture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (error) *error = std::string("no memory for the picture: ") + SDL_GetError();
    return false;
  }
  // This renderer draws directly into the surface, so the surface must be freed after it.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = renderer != nullptr;
  if (!ok && error) *error = std::string("the software renderer did not start: ") + SDL_GetError();
  if (ok) {
    auto painter = std::make_unique<FramePainter>();
    ok = painter->Open(world.assetsDir(), error);
    if (ok) {
      FrameOptions o;
      o.clock = clock.value_or(world.unscaledTime());
      // A screenshot only looks: the window (if any) still gets this frame's effects.
      o.consumeEffects = false;
      painter->Draw(renderer, world, width, height, o);
      // SDL may queue drawing commands; presenting carries them out, so the pixels are complete
      // before they are saved.
      SDL_RenderPresent(renderer);
      ok = SavePng(surface, path, error);
    }
    // The painter goes first: destroying a renderer also frees its textures, and a painter
    // outliving it could be left holding dead ones.
    painter.reset();
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(surface);
  return ok;
}

int RunWindow(engine::World& world, const WindowOptions& options) {
  // Declared first so that SDL_Quit comes last on every return path.
  SdlSession sdl;
  if (!sdl.ok) {
    engine::LogError(std::string("the window cannot open: ") + SDL_GetError());
    return 1;
  }
  // SDL reads this hint when a texture is created, so it has to be set before the painter loads
  // any. "1" asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // From here on the window follows the player's options as they change (fullscreen, vsync); the
  // command line's fullscreen holds until they do.
  const engine::PlayerOptions& wanted = world.options().get();
  std::uint64_t followedRevision = world.options().revision();
  bool fullscreen = options.fullscreen || wanted.fullscreen;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window = SDL_CreateWindow("Wavebreak", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(320, options.width),
                                        std::max(240, options.height), flags);
  if (!window) {
    engine::LogError(std::string("the window cannot open: ") + SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (wanted.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    engine::LogError(std::string("no renderer for the window: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return 1;
  }
  // Whether presenting waits for the display: not every renderer can, whatever the options say.
  const auto syncing = [renderer] {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  };
  bool vsync = syncing();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  engine::LogInfo(std::string("window renderer: ") + (info.name ? info.name : "?") + (vsync ? " with vsync" : ""));
  // The flag changes only on success, so it tells what the window is, not what was wanted.
  const auto setFullscreen = [&](bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    else engine::LogWarning(std::string("the window cannot change to ") + (on ? "fullscreen" : "a window") + ": " + SDL_GetError());
  };
  // A change of the options (the options screen, or F11 below) reaches the window on the next frame.
  const auto followOptions = [&] {
    if (world.options().revision() == followedRevision) return;
    followedRevision = world.options().revision();
    const engine::PlayerOptions& o = world.options().get();
    if (o.fullscreen != fullscreen) setFullscreen(o.fullscreen);
    if (o.vsync != vsync) {
      // The renderer may refuse, so its own report decides. If vsync stays off, the loop paces
      // itself by sleeping; the request is not repeated until the options change again.
      SDL_RenderSetVSync(renderer, o.vsync ? 1 : 0);
      vsync = syncing();
    }
  };

  // Only a failed screenshot turns this into 1; a quit, a closed window or afterFrame returning
  // false ends with 0.
  int status = 0;
  {
    auto painter = std::make_unique<FramePainter>();
    std::string error;
    if (!painter->Open(world.assetsDir(), &error)) {
      engine::LogError("the window cannot draw: " + error);
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      return 1;
    }
    AudioPlayer audio;
    audio.Open();
    Controls controls;
    world.device().openUrl = [](const std::string& url) { SDL_OpenURL(url.c_str()); };

    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 start = last;
    // The accumulator is real time not yet stepped, while `played` adds up the steps made, so a
    // screenshot's moment does not depend on the machine's speed. The 1e-9 in shotDue absorbs the
    // rounding of that repeated sum.
    double accumulator = 0, played = 0;
    FrameRateMeter meter;
    bool focused = true, running = true;
    bool cursorHidden = false;
    // The screenshot is of the frame at exactly `screenshotAfter` seconds of play.
    auto shotDue = [&] { return !options.screenshotPath.empty() && played + 1e-9 >= options.screenshotAfter; };
    while (running) {
      // Measured every turn, since the window can be resized or moved to a screen of another
      // density.
      const auto [w, h, pixelScale] = MeasureWindow(window, renderer);
      world.device().screenWidth = w;
      world.device().screenHeight = h;

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT) {
          // A timed screenshot run is a tool and a bot's game a show, not a player: both keep
          // going without focus.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && options.screenshotPath.empty() && !options.afterFrame) {
            focused = false;
            controls.ReleaseAll(world);
            // A game left behind pauses (the map's pause panel is there when the player comes
            // back); one frame takes the press, and the world then waits for the focus.
            world.pendingInput().pressed.insert("focus_lost");
            // Stepped here because the loop below makes no steps without focus. It is not counted
            // in `played`.
            world.Step();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused = true;
          }
        }
        // Repeats are ignored, or holding the key down would flip the window back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
             (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          setFullscreen(!fullscreen);
          // The option records the state reached, not the one asked for, so after a failed switch
          // it still matches the window.
          const bool on = fullscreen;
          world.options().Change([on](engine::PlayerOptions& o) { o.fullscreen = on; });
          // Keeps Alt+Enter from also reaching the controls as Enter.
          continue;
        }
        if (!options.afterFrame) controls.Handle(e, world, painter->ui(), painter->view(), pixelScale);
      }
      // Leaves at once without drawing, whereas clearing `running` lets the turn finish with a
      // last picture.
      if (world.device().quitRequested) break;
      followOptions();

      const Uint64 now = SDL_GetPerformanceCounter();
      const double elapsed = static_cast<double>(now - last) / tick;
      last = now;
      if (focused) {
        accumulator += std::min(elapsed, 0.25);
        if (!options.afterFrame) controls.Apply(world, painter->view(), painter->ui());
        int steps = 0;
        // A turn may make no step at all on a display faster than the tick. Testing shotDue before
        // each step stops a catch-up from running past the frame to be saved.
        while (running && accumulator >= kFrameSeconds && steps < kMaxCatchUpFrames && !world.device().quitRequested &&
               !shotDue()) {
          world.Step();
          accumulator -= kFrameSeconds;
          played += kFrameSeconds;
          ++steps;
          if (options.afterFrame && !options.afterFrame(world)) running = false;
        }
        // Drops the debt that the step limit left. At 60 ticks a second, a 2 s stall is first
        // clipped to 0.25 s, or 15 ticks; 4 are run, and the other 11 are cut to 1.
        if (steps == kMaxCatchUpFrames) accumulator = std::min(accumulator, kFrameSeconds);
      } else {
        // Nothing runs while the player is away: no frames, and no debt of them on return.
        accumulator = 0;
      }

      const FrameOptions fo = WindowFrameOptions(world, controls, {w, h, pixelScale}, static_cast<double>(now - start) / tick,
                                                 meter.rate(), static_cast<bool>(options.afterFrame), cursorHidden);
      painter->Draw(renderer, world, w, h, fo);
      audio.Update(world, static_cast<float>(elapsed));

      if (shotDue()) {
        // Read before presenting, because the back buffer's content is undefined afterwards.
        SDL_Surface* shot = ReadBack(renderer, w, h);
        std::string err;
        if (!shot || !SavePng(shot, options.screenshotPath, &err)) {
          engine::LogError("screenshot failed: " + (shot ? err : std::string(SDL_GetError())));
          status = 1;
        } else {
          engine::LogInfo("screenshot saved to " + options.screenshotPath);
        }
        if (shot) SDL_FreeSurface(shot);
        running = false;
      }
      SDL_RenderPresent(renderer);
      // Timed after the present, so any wait for the display counts towards the rate.
      meter.Drawn(static_cast<double>(SDL_GetPerformanceCounter() - start) / tick);

      if (!focused) {
        // Wakes early on an event and, given no place to store it, leaves it queued for the next
        // poll. Otherwise the window is redrawn about ten times a second.
        SDL_WaitEventTimeout(nullptr, 100);
      } else if (!vsync) {
        // Without vsync, sleep off what is left of this frame.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / tick;
        // Time already in the accumulator shortens the wait. With a 16.7 ms tick, 5 ms accumulated
        // and 4 ms spent, 7.7 ms are left and the delay is 7 ms. Remainders of 2 ms or less are
        // not slept, since a delay can overrun.
        double left = kFrameSeconds - accumulator - spent;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>(left * 1000));
      }
    }
  }
  // The world belongs to the caller and outlives the window, so the hook is taken back.
  world.device().openUrl = nullptr;
  // The last frame may have left the cursor hidden.
  SDL_ShowCursor(SDL_ENABLE);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return status;
}

}  // namespace frontend
