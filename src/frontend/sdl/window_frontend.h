#pragma once
// The desktop window: draws the world and its UI, feeds keyboard, mouse, touch and gamepad
// input into it, plays its sounds and music, and takes screenshots. It only reads the world and
// feeds input; game state changes only through the world's own roads.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace frontend {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string screenshotPath;
  float screenshotAfter = 0;  // seconds of unscaled play, then save and quit
  // Hands other than the player's (the autoplay bot): when set, the window only shows the game
  // and takes no controls, and this runs after every frame; false ends the run.
  std::function<bool(engine::World&)> afterFrame;
};

// Whether a window can be opened here; `why` says why not (no display...).
bool WindowAvailable(std::string* why);
// Opens the window and runs the world until it asks to quit or the window closes; returns the exit status.
int RunWindow(engine::World& world, const WindowOptions& options);
// Draws the current frame of the world offscreen (software renderer, no display needed) to a PNG,
// its animations at `clock` seconds of unscaled time (by default, the world's own).
bool RenderToPng(engine::World& world, const std::string& path, int width, int height, std::string* error,
                 std::optional<double> clock = std::nullopt);

}  // namespace frontend
