// Draws the game's icons with the game's own figure drawing: a walker reaching out of a dark
// tile, at every size the web page and the desktop package use, into FOLDER (assets/icons is
// where the committed ones live; tools/check.sh makes them again and compares).
//   make_icons FOLDER
// Each size is drawn four times larger and averaged down, as the figure atlas bakes figures.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/figures.h"
#include "frontend/sdl/gfx.h"

namespace {

using frontend::Rgba;

// Times larger each icon is drawn than it is kept.
constexpr int kSupersample = 4;
// The sizes, in pixels a side: the desktop's hicolor sizes and the page's manifest.
constexpr int kSizes[] = {48, 64, 128, 192, 256, 512};
// A maskable icon (the page's, for phones that cut icons to their own shape) at these sizes.
constexpr int kMaskableSizes[] = {192, 512};
// The walker's radius in metres, as the scenes give it; its look scales it by the look's own size.
constexpr float kWalkerRadius = 0.5f;
// The figure's reach from its centre, in its drawn radii: arms and hands forward, the back and
// shoulders behind and to the sides (figures.cpp draws within these).
constexpr float kFront = 1.35f, kBack = 0.6f;
// Which way the walker faces on the tile (x right, y up): down and a little to the right.
constexpr engine::Vec2 kFacing{0.3f, -1.0f};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int side) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

// The tile and the figure, `side` pixels a side. A maskable icon fills the whole square and keeps
// the figure inside the middle circle that every phone's mask leaves.
void DrawIcon(frontend::Gfx& g, float side, bool maskable) {
  const float inset = maskable ? 0 : side * 0.04f, corner = maskable ? 0 : side * 0.2f;
  const float tile = side - 2 * inset;
  // A night floor, a pool of blood under the walker, and a red rim.
  g.FillRoundedGradient(inset, inset, tile, tile, corner, frontend::Hex(0x3A4248), frontend::Hex(0x15181C));
  g.FillRadialEllipse(side * 0.52f, side * 0.74f, tile * 0.42f, tile * 0.2f, Rgba{170, 18, 20, 240}, Rgba{120, 10, 14, 0});
  for (const auto& [x, y, r] : {std::array{0.24f, 0.62f, 0.035f}, std::array{0.8f, 0.55f, 0.028f}, std::array{0.7f, 0.84f, 0.03f}})
    g.FillCircle(side * x, side * y, side * r, Rgba{150, 14, 18, 230});
  if (!maskable) g.FrameRoundedRect(inset, inset, tile, tile, corner, side * 0.014f, Rgba{190, 40, 36, 220});

  frontend::FigurePose pose;
  pose.radius = kWalkerRadius;
  pose.facing = kFacing;
  pose.walkPhase = 0.9f;  // radians: mid-stride, one arm ahead
  const float drawn = kWalkerRadius * frontend::LookScale("walker");
  // The figure spans (kFront + kBack) radii along its facing: 70 % of the tile, 52 % of a
  // maskable one (whose safe circle is 80 % of it across).
  const float ppm = side * (maskable ? 0.52f : 0.7f) / ((kFront + kBack) * drawn);
  const engine::Vec2 f = kFacing.Normalized();
  // The centre of the figure's span, moved back from its body along the facing (screen y down).
  const float shift = (kFront - kBack) * 0.5f * drawn * ppm;
  const SDL_FPoint at{side * 0.5f - f.x * shift, side * 0.5f + f.y * shift};
  g.FillRadialEllipse(at.x + drawn * ppm * 0.25f, at.y + drawn * ppm * 0.3f, drawn * ppm * 1.3f, drawn * ppm * 1.15f,
                      Rgba{0, 0, 0, 120}, Rgba{0, 0, 0, 0});
  frontend::DrawFigureAt(g, at, ppm, pose, "walker");
}

// Averages kSupersample x kSupersample blocks of `big` into `out`, weighting colours by their
// coverage so that the tile's rounded edge fades without a dark fringe.
void Reduce(const SDL_Surface* big, SDL_Surface* out) {
  const auto* src = static_cast<const std::uint8_t*>(big->pixels);
  auto* dst = static_cast<std::uint8_t*>(out->pixels);
  for (int y = 0; y < out->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < out->w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSupersample; ++sy) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y * kSupersample + sy) * big->pitch);
        for (int sx = 0; sx < kSupersample; ++sx) {
          const std::uint32_t p = in[x * kSupersample + sx];
          const float pa = static_cast<float>(p >> 24);
          a += pa;
          r += pa * static_cast<float>((p >> 16) & 0xFF);
          g += pa * static_cast<float>((p >> 8) & 0xFF);
          b += pa * static_cast<float>(p & 0xFF);
        }
      }
      auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
      const float k = a > 0 ? 1 / a : 0;
      row[x] = ch(a / (kSupersample * kSupersample)) << 24 | ch(r * k) << 16 | ch(g * k) << 8 | ch(b * k);
    }
  }
}

bool MakeIcon(const std::string& path, int side, bool maskable) {
  SurfacePtr big = NewSurface(side * kSupersample), small = NewSurface(side);
  if (!big || !small) {
    std::fprintf(stderr, "make_icons: no memory for a %d px icon: %s\n", side, SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(big.get());
  if (!renderer) {
    std::fprintf(stderr, "make_icons: the software renderer did not start: %s\n", SDL_GetError());
    return false;
  }
  {
    frontend::Gfx gfx(renderer);
    DrawIcon(gfx, static_cast<float>(side * kSupersample), maskable);
  }
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  Reduce(big.get(), small.get());
  if (IMG_SavePNG(small.get(), path.c_str()) != 0) {
    std::fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER   (draws wavebreak-N.png and wavebreak-maskable-N.png into FOLDER)\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (int side : kSizes) ok = MakeIcon(folder + "/wavebreak-" + std::to_string(side) + ".png", side, false) && ok;
  for (int side : kMaskableSizes) ok = MakeIcon(folder + "/wavebreak-maskable-" + std::to_string(side) + ".png", side, true) && ok;
  return ok ? 0 : 1;
}
