#pragma once
// Shared by the frontend tests: a world loaded from a fixture scene, offscreen renders read back
// as pixels, and pixel comparisons.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/window_frontend.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/registration.h"

namespace frontend_test {

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;  // 0xAARRGGBB
  std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
  int R(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
  int G(int x, int y) const { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
  int B(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
};

// The game's components and bindable actions, registered before a fixture's world is made: the
// world reads the player's bindings of the actions known when it is made, as the game's does.
struct GameRegistered {
  GameRegistered() { game::RegisterAllComponents(); }
};

// Under the leak checker, keeps out the session bus that SDL's audio and input-method support
// would open: the bus library keeps what it allocates until the process ends.
inline void KeepTheSessionBusOut() {
#if defined(__SANITIZE_ADDRESS__)
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#endif
}

inline std::string ShotDir() {
  // One folder per test process: the tests run in parallel and must not read each other's shots.
  std::string d = ::testing::TempDir() + "wavebreak_frontend-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(d);
  return d;
}

inline nlohmann::json ReadFixture(const std::string& name) {
  std::ifstream in(std::string(WAVEBREAK_TEST_FIXTURES) + "/frontend/" + name);
  if (!in) throw std::runtime_error("cannot read the fixture " + name);
  return nlohmann::json::parse(in);
}

// Replaces the world's scene with `scene` and runs its first frame.
inline void Load(engine::World& world, const nlohmann::json& scene, const std::string& name = "frontend fixture") {
  game::RegisterAllComponents();
  auto data = engine::ParseSceneText(world.assetsDir(), scene.dump(), name);
  world.ReplaceScene(*data, 90);
  world.Step();
}

// Renders through the public offscreen road (a PNG file) and reads the pixels back; `clock`
// pins the animations' moment (seconds of unscaled time) where two pictures must match.
inline Picture Render(engine::World& world, int w, int h, const std::string& file = "last.png",
                      std::optional<double> clock = std::nullopt) {
  Picture p;
  std::string path = ShotDir() + file, error;
  // A picture that cannot be made ends the calling test: every comparison after it would be void.
  if (!frontend::RenderToPng(world, path, w, h, &error, clock)) throw std::runtime_error("RenderToPng failed: " + error);
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw std::runtime_error("cannot read back " + path + ": " + IMG_GetError());
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  p.w = s->w;
  p.h = s->h;
  p.px.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.w)],
                static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                static_cast<std::size_t>(p.w) * 4);
  SDL_FreeSurface(s);
  return p;
}

// A painter that lives across frames, as the window's does (tracks, corpses, particles), drawing
// on a software renderer.
class LivePainter {
 public:
  LivePainter(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    std::string error;
    if (!painter_.Open(WAVEBREAK_DEFAULT_ASSETS, &error)) throw std::runtime_error("the painter did not open: " + error);
  }
  ~LivePainter() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  LivePainter(const LivePainter&) = delete;
  LivePainter& operator=(const LivePainter&) = delete;
  Picture Draw(engine::World& world, const frontend::FrameOptions& o = {}) {
    painter_.Draw(renderer_, world, w_, h_, o);
    SDL_RenderPresent(renderer_);
    Picture p;
    p.w = w_;
    p.h = h_;
    p.px.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
    for (int y = 0; y < h_; ++y)
      std::memcpy(&p.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_)],
                  static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                  static_cast<std::size_t>(w_) * 4);
    return p;
  }
  frontend::FramePainter& painter() { return painter_; }

 private:
  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  frontend::FramePainter painter_;
};

// An engine rectangle (origin bottom left) in picture pixels (origin top left).
inline SDL_Rect PixelBox(const engine::Object& o, int w, int h) {
  engine::ScreenRect r = o.Get<engine::RectTransform>()->ScreenRectFor(w, h);
  return {static_cast<int>(r.x), static_cast<int>(static_cast<float>(h) - r.y - r.h), static_cast<int>(r.w), static_cast<int>(r.h)};
}

struct Diff {
  int inside = 0, outside = 0;
  SDL_Rect outsideExample{-1, -1, 0, 0};
};

// Pixels that differ between two pictures, inside and outside a box (grown by `margin`).
inline Diff Compare(const Picture& a, const Picture& b, SDL_Rect box, int margin = 0) {
  Diff d;
  if (a.w != b.w || a.h != b.h) return d;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      bool in = x >= box.x - margin && y >= box.y - margin && x < box.x + box.w + margin && y < box.y + box.h + margin;
      if (in) ++d.inside;
      else if (++d.outside == 1) d.outsideExample = {x, y, 0, 0};
    }
  return d;
}

}  // namespace frontend_test
