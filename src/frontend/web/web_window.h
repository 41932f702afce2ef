#pragma once
// The game on the page's canvas: the desktop's painters, sound and controls on SDL's browser
// backend (WebGL for the renderer, the page's touch, mouse, keyboard and gamepad events, the
// browser's audio). The page keeps the clock: each of its animation frames is one call here.
#include <SDL.h>

#include <memory>
#include <string>

#include "frontend/sdl/window_frame.h"

namespace engine {
class World;
}

namespace frontend {

class AudioPlayer;
class Controls;
class FramePainter;

class WebWindow {
 public:
  WebWindow();
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  // Opens on the page's canvas (#canvas); false with the reason where there is none (Node).
  bool Open(engine::World& world, std::string* error);
  // One animation frame: the input that came since the last, `frames` fixed steps of the world,
  // the picture and the sound. `now` is the page's clock in seconds.
  void Frame(engine::World& world, int frames, double now);
  // The time the last frame spent stepping and drawing, in milliseconds (the page's figures).
  double stepMs() const { return stepMs_; }
  double drawMs() const { return drawMs_; }
  // The zombies and the player drawn in the last frame.
  int figuresDrawn() const;
  // The smallest text the last frame drew, in the page's CSS pixels (0 for none).
  float smallestTextPoints() const;
  // The touch sticks as the last frame drew them (whether at all, their places and radius), in
  // CSS pixels.
  TouchSticks sticksInPoints() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FramePainter> painter_;
  std::unique_ptr<AudioPlayer> audio_;
  std::unique_ptr<Controls> controls_;
  double last_ = -1;
  double started_ = -1;
  bool cursorHidden_ = false;
  bool fullscreen_ = false;
  double stepMs_ = 0, drawMs_ = 0;
  float pixelScale_ = 1;  // drawable pixels a CSS pixel, in the last frame
  TouchSticks sticks_;    // the last frame's, drawable pixels
  FrameRateMeter meter_;
};

}  // namespace frontend
