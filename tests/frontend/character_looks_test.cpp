// The 25 playable characters must be told apart at a glance: each one drawn alone, no two
// pictures come close.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/sdl/figures.h"
#include "frontend/sdl/gfx.h"

namespace {

constexpr int kSize = 96;         // pixels a side
constexpr float kPpm = 60;        // pixels a metre: about a close zoom
constexpr int kCells = 8;         // the picture's signature: 8 x 8 mean colours

using Signature = std::array<int, kCells * kCells * 3>;

Signature Draw(const std::string& look) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
  SDL_RenderClear(renderer);
  {
    frontend::Gfx gfx(renderer);
    frontend::FigurePose pose;
    pose.player = true;
    pose.radius = 0.45f;
    pose.weapon = "handgun";
    frontend::DrawFigureAt(gfx, {kSize / 2.0f, kSize / 2.0f}, kPpm, pose, look);
    gfx.Flush();
  }
  SDL_RenderPresent(renderer);
  Signature sig{};
  const auto* px = static_cast<const std::uint8_t*>(surface->pixels);
  const int cell = kSize / kCells;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const std::uint8_t* p = px + y * surface->pitch + x * 4;  // B G R A
      const int c = (y / cell * kCells + x / cell) * 3;
      for (int k = 0; k < 3; ++k) sig[static_cast<std::size_t>(c + k)] += p[2 - k];
    }
  for (int& v : sig) v /= cell * cell;
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return sig;
}

TEST(CharacterLooks, NoTwoOfTheTwentyFiveLookAlike) {
  std::vector<Signature> sigs;
  for (int c = 0; c < 25; ++c) sigs.push_back(Draw("player_" + std::to_string(c)));
  for (int a = 0; a < 25; ++a)
    for (int b = a + 1; b < 25; ++b) {
      int diff = 0;
      for (std::size_t k = 0; k < sigs[0].size(); ++k) diff += std::abs(sigs[a][k] - sigs[b][k]);
      // The mean colour of a cell off by 20 in one channel over a dozen cells, at the least.
      EXPECT_GT(diff / static_cast<int>(kCells * kCells), 9) << "characters " << a << " and " << b;
    }
}

}  // namespace
