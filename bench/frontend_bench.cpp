// Time to draw one frame of the window frontend at 1280x720: a city map, a crowd of N zombies
// around the player (a quarter of them hurt, so their health bars show), a few projectiles and
// a HUD of texts, pictures and buttons. Drawn by the software renderer (no display needed) and,
// when a display is there, by the window's accelerated renderer on a hidden window.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/map_painter.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "rules/registration.h"

namespace {

constexpr int kW = 1280, kH = 720;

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

// The world of the benchmark: map 1 around its player start, N zombies in rings around the player.
std::unique_ptr<engine::World> MakeWorld(int zombies) {
  using J = nlohmann::json;
  game::RegisterAllComponents();
  auto world = std::make_unique<engine::World>();
  const float px = 36.5f, pz = 27.5f;
  J objects = J::array();
  objects.push_back({{"name", "Map"}, {"components", {{"MapGrid", {{"file", "maps/map01.txt"}, {"theme", "city"}}}}}});
  objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {px, 20, pz}}, {"components", {{"Camera", J::object()}}}});
  objects.push_back({{"name", "Player"}, {"tag", "Player"}, {"position", {px, 0, pz}},
                     {"components", {{"Character", {{"kind", "Player"}, {"look", "player"}, {"facing", {1, 0}}}}}}});
  const char* looks[] = {"walker", "runner", "brute", "walker"};
  for (int i = 0; i < zombies; ++i) {
    float a = static_cast<float>(i) * 2.399963f, d = 2.5f + 0.35f * std::sqrt(static_cast<float>(i));
    objects.push_back({{"name", "Z" + std::to_string(i)},
                       {"position", {px + std::cos(a) * d * 1.6f, 0, pz + std::sin(a) * d}},
                       {"components",
                        {{"Character", {{"look", looks[i % 4]}, {"radius", 0.45}, {"facing", {-std::cos(a), -std::sin(a)}}}},
                         {"Health", {{"initialHealth", 60}, {"maximumHealth", 60}}}}}});
  }
  for (int i = 0; i < 12; ++i)
    objects.push_back({{"name", "Shot" + std::to_string(i)},
                       {"position", {px + 1 + i * 0.7f, 0, pz + (i % 3) - 1}},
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

void Draw(benchmark::State& state, SDL_Renderer* renderer) {
  auto world = MakeWorld(static_cast<int>(state.range(0)));
  frontend::FramePainter painter;
  std::string error;
  if (!painter.Open(world->assetsDir(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  frontend::FrameOptions o;
  painter.Draw(renderer, *world, kW, kH, o);  // bakes the map once, outside the timing
  for (auto _ : state) {
    // A few effects every frame, as a fight makes them.
    world->PlayEffect({"muzzle_flash", {37, 0, 27.5f}, 1, {1, 0, 0}});
    world->PlayEffect({"blood", {40, 0, 28}, 1, {1, 0, 0}});
    o.clock += 1.0 / 60;
    painter.Draw(renderer, *world, kW, kH, o);
    // Reading a pixel back waits until the renderer has really drawn the frame.
    std::uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
  }
  state.counters["figures"] = painter.worldPainter().drawnFigures();
}

void BM_DrawSoftware(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  Draw(state, renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawSoftware)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DrawWindow(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError("no accelerated renderer");
  } else {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name ? info.name : "?");
    Draw(state, renderer);
    SDL_DestroyRenderer(renderer);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_DrawWindow)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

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
