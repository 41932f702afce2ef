#pragma once
// What both windows (the desktop's and the browser page's) need of each frame they present: the
// drawable's size, and the frame-rate counter's figure.
#include <SDL.h>

#include "frontend/sdl/frame_painter.h"

namespace engine {
class World;
}

namespace frontend {

class Controls;

// The drawable in pixels, and pixels per window point (above 1 on a high-density screen).
struct WindowPixels {
  int width = 0, height = 0;
  float pixelScale = 1;
};

inline WindowPixels MeasureWindow(SDL_Window* window, SDL_Renderer* renderer) {
  WindowPixels p;
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer, &p.width, &p.height);
  SDL_GetWindowSize(window, &ww, &wh);
  if (ww > 0) p.pixelScale = static_cast<float>(p.width) / static_cast<float>(ww);
  return p;
}

// Frames drawn a second, counted afresh every half second so the number holds still enough to read.
class FrameRateMeter {
 public:
  static constexpr double kSpanSeconds = 0.5;
  // Counts a frame presented at `now` (seconds).
  void Drawn(double now) {
    if (since_ < 0) {
      since_ = now;
      return;
    }
    ++frames_;
    if (now - since_ < kSpanSeconds) return;
    rate_ = static_cast<float>(frames_ / (now - since_));
    frames_ = 0;
    since_ = now;
  }
  float rate() const { return rate_; }  // -1 until half a second was drawn

 private:
  double since_ = -1;
  int frames_ = 0;
  float rate_ = -1;
};

// Window points (CSS pixels on a page) no text is drawn under, at any size of the window.
inline constexpr float kLeastTextPoints = 12;

// What a window draws this frame, from its controls and the world: the highlight, the sticks,
// the clock, the least text size, the frame-rate figure and, in play, the crosshair in place of the system cursor
// (shown again over a button, on menus and panels). `botDrives`: a bot plays, no crosshair.
// `cursorHidden` is the window's own state of the system cursor, changed here when it must.
FrameOptions WindowFrameOptions(engine::World& world, const Controls& controls, WindowPixels pixels, double clock, float fps,
                                bool botDrives, bool& cursorHidden);

}  // namespace frontend
