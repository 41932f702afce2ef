#pragma once
// The figures as sprites: every look (zombie kinds, the player with each weapon family, bosses,
// corpses) is drawn once with the figure drawing, four times larger than it shows and averaged
// down, in a few walk frames and a lying frame, into texture pages. A frame then draws each
// figure as one turned quad of a page, hit flashes and the corpses' fading by vertex colour, so a
// whole crowd is one geometry call. A zoom that differs much from the baked one bakes again.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/figures.h"
#include "frontend/sdl/gfx.h"
#include "frontend/sdl/view.h"

namespace frontend {

class FigureAtlas {
 public:
  static constexpr int kWalkFrames = 8;
  // The software renderer turns a textured quad pixel by pixel, far slower than it copies one:
  // for it each frame is also baked in this many turns, and drawn as a plain copy.
  static constexpr int kTurns = 16;
  static constexpr int kPageSize = 2048;

  FigureAtlas() = default;
  ~FigureAtlas();
  FigureAtlas(const FigureAtlas&) = delete;
  FigureAtlas& operator=(const FigureAtlas&) = delete;

  // Starts a frame drawn by `renderer` at `pixelsPerMetre`; forgets every bake made for another
  // renderer or a zoom too far from this one.
  void Begin(SDL_Renderer* renderer, float pixelsPerMetre);
  void DrawShadow(Gfx& gfx, const View& view, const FigurePose& pose, const std::string& look);
  void Draw(Gfx& gfx, const View& view, const FigurePose& pose, const std::string& look);

 private:
  // A baked picture: its part of a page, cut to what it covers, and that box in metres around
  // the figure's centre (x along its facing as baked, y to its right on the screen).
  struct Cell {
    int page = -1;
    SDL_Rect pixels{};
    SDL_FRect uv{};
    SDL_FRect box{};
    bool tried = false;
  };
  struct Look {
    FigurePose pose;  // as baked: facing +x, no flash
    std::string look;
    Cell walk[kWalkFrames];
    Cell dead;
    // Software only, baked on first use: [turn][frame], the last frame the lying one.
    Cell turned[kTurns][kWalkFrames + 1];
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };

  Look& LookFor(const FigurePose& pose, const std::string& look);
  const Cell& Turned(Look& baked, int turn, int frame);
  Cell Bake(const FigurePose& pose, const std::string& look, bool withShadow);
  // A free `w` x `h` rectangle on some page.
  bool Place(int w, int h, int* page, SDL_Rect* at);
  Cell Keep(const SDL_Surface* picture, SDL_Rect part, float pixelsPerMetre);
  // A cell that could not be made, not to be tried again.
  static Cell Tried();
  Cell Disc(bool shadow);
  void Release();

  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  float bakedPpm_ = 0;
  std::vector<Page> pages_;
  std::unordered_map<std::string, std::unique_ptr<Look>> looks_;
  std::string key_;  // reused for lookups, so a frame allocates nothing
  Cell shadow_, flash_;
};

}  // namespace frontend
