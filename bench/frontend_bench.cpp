// Time to draw one frame of the window frontend at 1280x720: a city map, N zombies (a quarter of
// them hurt, so their health bars show), a few projectiles, a HUD of texts, pictures and buttons,
// and the muzzle flash and blood of a fight every frame. The world steps once per drawn frame, so
// particles, blood on the floor and hit flashes live and go as in play.
//
// Two layouts: every zombie on screen, spread evenly over the view (a dense field), and the
// crowd as a horde packs around the player (rings of touching bodies, most of them off screen at
// 10 000). Drawn by the software renderer (no display needed) and by the window's accelerated
// renderer on a hidden window (under Xvfb, a CPU driver that draws on threads of its own).
//
// Counters: mean_ms and p99_ms of the frame (the draw and a pixel read back, which waits until
// the renderer has really drawn it), main_ms the main thread's CPU time per frame, figures the
// zombies and player drawn. floor_copy is one full-screen texture copy per frame, the least a
// frame can cost on that renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/map_painter.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "rules/registration.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kHalfView = 11;  // the camera's orthographic size: half the visible height, metres
constexpr float kPixelsPerMetre = kH / (2 * kHalfView);
constexpr float kPlayerX = 36.5f, kPlayerZ = 27.5f;  // map 1's player start
constexpr float kPlayerRadius = 0.5f, kZombieRadius = 0.45f;
constexpr double kFrame = 1.0 / 60;

enum Layout : int { kOnScreen = 0, kCrowd = 1 };

// Ground places of n zombies.
std::vector<engine::Vec2> Places(int n, int layout) {
  std::vector<engine::Vec2> at;
  at.reserve(static_cast<std::size_t>(n));
  if (n == 0) return at;
  if (layout == kOnScreen) {
    // A grid of the view's shape, one zombie in the middle of each cell.
    const float viewW = kW / kPixelsPerMetre, viewH = kH / kPixelsPerMetre;
    const int cols = std::max(1, static_cast<int>(std::lround(std::sqrt(n * viewW / viewH))));
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i)
      at.push_back({kPlayerX - viewW / 2 + (static_cast<float>(i % cols) + 0.5f) * viewW / static_cast<float>(cols),
                    kPlayerZ - viewH / 2 + (static_cast<float>(i / cols) + 0.5f) * viewH / static_cast<float>(rows)});
    return at;
  }
  // Rings one body wide, each body touching its neighbours, the first touching the player.
  const float d = 2 * kZombieRadius;
  for (int ring = 0; static_cast<int>(at.size()) < n; ++ring) {
    const float r = kPlayerRadius + kZombieRadius + static_cast<float>(ring) * d;
    const int count = static_cast<int>(std::floor(2 * 3.14159265f * r / d));
    const float step = 2 * 3.14159265f / static_cast<float>(count), first = (ring % 2) * step / 2;
    for (int k = 0; k < count && static_cast<int>(at.size()) < n; ++k)
      at.push_back({kPlayerX + r * std::cos(first + k * step), kPlayerZ + r * std::sin(first + k * step)});
  }
  return at;
}

nlohmann::json Hud() {
  using J = nlohmann::json;
  auto text = [](const char* name, J anchor, J pos, J size, const char* s, float font) {
    return J{{"name", name},
             {"components",
              {{"RectTransform", {{"anchorMin", anchor}, {"anchorMax", anchor}, {"pivot", anchor}, {"anchoredPosition", pos}, {"sizeDelta", size}}},
               {"Text", {{"text", s}, {"fontSize", font}}}}}};
  };
  auto image = [](const char* name, J anchor, J pos, J size, const char* sprite) {
    return J{{"name", name},
             {"components",
              {{"RectTransform", {{"anchorMin", anchor}, {"anchorMax", anchor}, {"pivot", anchor}, {"anchoredPosition", pos}, {"sizeDelta", size}}},
               {"Image", {{"sprite", sprite}}}}}};
  };
  J kids = J::array({text("Cash", {0, 1}, {20, -20}, {260, 50}, "$12500", 36),
                     text("Wave", {0.5, 1}, {0, -16}, {360, 48}, "wave: 3/6", 30),
                     text("Zombies", {0.5, 1}, {0, -60}, {360, 40}, "Zombies: 87", 26),
                     image("Level", {0, 1}, {20, -90}, {300, 18}, "level_bar"),
                     image("W0", {1, 0}, {-20, 20}, {120, 60}, "weapon_15"),
                     image("W1", {1, 0}, {-150, 20}, {120, 60}, "weapon_11"),
                     image("Grenade", {0, 0}, {20, 20}, {64, 64}, "grenade"),
                     image("Medkit", {0, 0}, {100, 20}, {64, 64}, "medkit"),
                     image("Waypoint", {0.5, 0.5}, {300, 100}, {48, 48}, "waypoint")});
  J button = image("Shop", {1, 1}, {-20, -20}, {180, 60}, "button");
  button["components"]["Button"] = J::object();
  button["children"] = J::array({text("Label", {0.5, 0.5}, {0, 0}, {180, 60}, "SHOP", 26)});
  kids.push_back(button);
  return {{"name", "HUD"}, {"components", {{"Canvas", J::object()}}}, {"children", kids}};
}

// Map 1 around its player start and the zombies in their layout. They have no brain and no
// controller, so stepping the world leaves them where they are.
std::unique_ptr<engine::World> MakeWorld(int zombies, int layout) {
  using J = nlohmann::json;
  game::RegisterAllComponents();
  auto world = std::make_unique<engine::World>();
  J objects = J::array();
  objects.push_back({{"name", "Map"}, {"components", {{"MapGrid", {{"file", "maps/map01.txt"}, {"theme", "city"}}}}}});
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"position", {kPlayerX, 20, kPlayerZ}},
                     {"components", {{"Camera", {{"orthographicSize", kHalfView}}}}}});
  objects.push_back({{"name", "Player"},
                     {"tag", "Player"},
                     {"position", {kPlayerX, 0, kPlayerZ}},
                     {"components", {{"Character", {{"kind", "Player"}, {"look", "player"}, {"radius", kPlayerRadius}, {"facing", {1, 0}}}}}}});
  const char* looks[] = {"walker", "runner", "brute", "walker"};
  const std::vector<engine::Vec2> places = Places(zombies, layout);
  for (int i = 0; i < zombies; ++i) {
    const engine::Vec2 p = places[static_cast<std::size_t>(i)];
    // Facing the player (the one on top of the player faces along x).
    float fx = kPlayerX - p.x, fz = kPlayerZ - p.y;
    const float len = std::sqrt(fx * fx + fz * fz);
    fx = len > 1e-3f ? fx / len : 1;
    fz = len > 1e-3f ? fz / len : 0;
    objects.push_back({{"name", "Z" + std::to_string(i)},
                       {"position", {p.x, 0, p.y}},
                       {"components",
                        {{"Character", {{"look", looks[i % 4]}, {"radius", kZombieRadius}, {"facing", {fx, fz}}}},
                         {"Health", {{"initialHealth", 60}, {"maximumHealth", 60}}}}}});
  }
  for (int i = 0; i < 12; ++i)
    objects.push_back({{"name", "Shot" + std::to_string(i)},
                       {"position", {kPlayerX + 1 + i * 0.7f, 0, kPlayerZ + (i % 3) - 1}},
                       {"components", {{"Projectile", {{"look", i % 4 == 3 ? "pellet" : "bullet"}, {"direction", {1, 0, 0}}, {"speed", 0}}}}}});
  objects.push_back(Hud());
  J scene = {{"name", "frontend bench"}, {"objects", objects}};
  world->ReplaceScene(*engine::ParseSceneText(world->assetsDir(), scene.dump(), "frontend bench"), 91);
  world->Step();
  int n = 0;
  for (auto* h : world->FindComponents<kit::Health>())
    if (n++ % 4 == 0) h->Damage(20, nullptr, 0, 0);
  world->frameEffects().clear();
  return world;
}

// Ground places of every character, to check that none moved.
std::vector<engine::Vec3> CharacterPlaces(const engine::World& world) {
  std::vector<engine::Vec3> at;
  for (auto* c : world.FindComponents<kit::Character>()) at.push_back(c->object().position());
  return at;
}

// A muzzle flash at the player's gun and blood on a zombie ahead: what a fight makes each frame.
void Fight(engine::World& world) {
  world.PlayEffect({"muzzle_flash", {kPlayerX + 0.5f, 0, kPlayerZ}, 1, {1, 0, 0}});
  world.PlayEffect({"blood", {kPlayerX + 3.5f, 0, kPlayerZ + 0.5f}, 1, {1, 0, 0}});
}

// Reading a pixel back waits until the renderer has really drawn the frame.
void Finish(SDL_Renderer* renderer) {
  std::uint32_t pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  benchmark::DoNotOptimize(pixel);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each frame's wall time and the main thread's CPU time, then the counters.
class FrameTimes {
 public:
  template <typename F>
  void Time(benchmark::State& state, F&& frame) {
    const double cpu0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_ += ThreadCpuSeconds() - cpu0;
    wall_.push_back(wall);
    state.SetIterationTime(wall);
  }
  void Report(benchmark::State& state) {
    if (wall_.empty()) return;
    std::vector<double> sorted = wall_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double w : sorted) sum += w;
    const std::size_t p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size()))) - 1;
    state.counters["mean_ms"] = 1e3 * sum / static_cast<double>(sorted.size());
    state.counters["p99_ms"] = 1e3 * sorted[p99];
    state.counters["main_ms"] = 1e3 * cpu_ / static_cast<double>(sorted.size());
    if (draw_ > 0) state.counters["draw_ms"] = 1e3 * draw_ / static_cast<double>(sorted.size());
  }
  // The main thread's CPU time in the painter's Draw alone: the game's own work and the
  // renderer's queueing of it, without the driver's work that waits for the read back.
  void AddDraw(double seconds) { draw_ += seconds; }

 private:
  std::vector<double> wall_;
  double cpu_ = 0, draw_ = 0;
};

// The window's accelerated renderer on a hidden window, named by its driver.
class WindowRenderer {
 public:
  WindowRenderer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = "no display";
      return;
    }
    video_ = true;
    window_ = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer_) {
      error_ = "no accelerated renderer";
      return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    name_ = info.name ? info.name : "?";
    // A GL renderer leaves its context current; its driver's name says whether a GPU draws.
    if (name_.rfind("opengl", 0) == 0)
      if (void* proc = SDL_GL_GetProcAddress("glGetString")) {
        using GetString = const unsigned char* (*)(unsigned);
        GetString getString;
        std::memcpy(&getString, &proc, sizeof getString);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (const unsigned char* driver = getString(kGlRenderer)) name_ += std::string(" ") + reinterpret_cast<const char*>(driver);
      }
  }
  ~WindowRenderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_, name_;
};

class SoftwareRenderer {
 public:
  SoftwareRenderer()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  ~SoftwareRenderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// Game time stepped before the timed frames: past the hit flashes (0.12 s), and long enough
// that the blood on the floor reaches its cap (one stain a frame, 400).
constexpr int kWarmUpSteps = 420;
// Only the last steps of the warm-up are drawn: the first of them takes every effect queued
// before, and the particles that burst then (0.35 s at most) are gone by the timed frames.
constexpr int kWarmUpDrawn = 24;

void Draw(benchmark::State& state, SDL_Renderer* renderer, const std::string& rendererName) {
  const int zombies = static_cast<int>(state.range(0)), layout = static_cast<int>(state.range(1));
  state.SetLabel(std::string(layout == kOnScreen ? "on screen" : "as the crowd places them") + ", " + rendererName);
  auto world = MakeWorld(zombies, layout);
  frontend::FramePainter painter;
  std::string error;
  if (!painter.Open(world->assetsDir(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  frontend::FrameOptions o;
  const std::vector<engine::Vec3> placed = CharacterPlaces(*world);
  painter.Draw(renderer, *world, kW, kH, o);  // bakes the map once
  for (int i = 1; i <= kWarmUpSteps; ++i) {
    world->Step();
    Fight(*world);
    o.clock += kFrame;
    if (i > kWarmUpSteps - kWarmUpDrawn) {
      painter.Draw(renderer, *world, kW, kH, o);
      Finish(renderer);
    }
  }
  if (CharacterPlaces(*world) != placed) {
    state.SkipWithError("characters moved while the world stepped");
    return;
  }
  FrameTimes times;
  for (auto _ : state) {
    world->Step();
    Fight(*world);
    o.clock += kFrame;
    times.Time(state, [&] {
      const double d0 = ThreadCpuSeconds();
      painter.Draw(renderer, *world, kW, kH, o);
      times.AddDraw(ThreadCpuSeconds() - d0);
      Finish(renderer);
    });
  }
  times.Report(state);
  state.counters["figures"] = painter.worldPainter().drawnFigures();
}

// A case run on each renderer: the software one on a picture in memory, the window's.
using Body = void (*)(benchmark::State&, SDL_Renderer*, const std::string&);

void OnSoftware(benchmark::State& state, Body body) {
  SoftwareRenderer r;
  body(state, r.renderer(), "software");
}

void OnWindow(benchmark::State& state, Body body) {
  WindowRenderer r;
  if (!r.renderer()) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  body(state, r.renderer(), r.name());
}

void BM_DrawSoftware(benchmark::State& state) { OnSoftware(state, &Draw); }
void BM_DrawWindow(benchmark::State& state) { OnWindow(state, &Draw); }

// Frames timed per case: enough for a 99th percentile of the small crowds (the seventh slowest
// of 600, the third of 200), few where a frame is long (of 40 it is the slowest).
int FramesFor(int zombies) { return zombies >= 10000 ? 40 : zombies >= 1000 ? 200 : 600; }

const bool kDrawRegistered = [] {
  using Case = void (*)(benchmark::State&);
  const std::pair<const char*, Case> cases[] = {{"BM_DrawSoftware", &BM_DrawSoftware}, {"BM_DrawWindow", &BM_DrawWindow}};
  for (const auto& [name, fn] : cases) {
    for (int zombies : {0, 100, 300, 1000, 10000})
      for (int layout : {kOnScreen, kCrowd})
        benchmark::RegisterBenchmark(name, fn)
            ->ArgNames({"zombies", "layout"})
            ->Args({zombies, layout})
            ->Iterations(FramesFor(zombies))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// One opaque 1280x720 texture copied 1:1 to the whole target, and the pixel read back.
void FloorCopy(benchmark::State& state, SDL_Renderer* renderer, const std::string& rendererName) {
  state.SetLabel("floor_copy, " + rendererName);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
  if (!texture) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kW * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  auto frame = [&] {
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    Finish(renderer);
  };
  for (int i = 0; i < 10; ++i) frame();
  FrameTimes times;
  for (auto _ : state) times.Time(state, frame);
  times.Report(state);
  SDL_DestroyTexture(texture);
}

void BM_FloorCopySoftware(benchmark::State& state) { OnSoftware(state, &FloorCopy); }
BENCHMARK(BM_FloorCopySoftware)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FloorCopyWindow(benchmark::State& state) { OnWindow(state, &FloorCopy); }
BENCHMARK(BM_FloorCopyWindow)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Baking the largest horde map (96 x 96 cells) at the 1280x720 zoom: once per scene load.
void BM_BakeMap(benchmark::State& state) {
  std::ifstream in(std::string(WAVEBREAK_DEFAULT_ASSETS) + "/maps/map14.txt");
  std::stringstream text;
  text << in.rdbuf();
  kit::GridData grid = kit::GridData::Parse(text.str(), "maps/map14.txt");
  const frontend::MapThemes themes = frontend::MapThemes::Read(WAVEBREAK_DEFAULT_ASSETS);
  for (auto _ : state)
    benchmark::DoNotOptimize(frontend::BakeMap(grid, themes.Named("city"), static_cast<int>(state.range(0))));
  state.counters["cells"] = grid.width() * grid.height();
}
BENCHMARK(BM_BakeMap)->Arg(33)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
