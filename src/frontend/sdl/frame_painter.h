#pragma once
// One drawn frame of the world: view and shake, the world's layers, the splatter overlay, a
// cut's letterbox, the UI, the on-screen joysticks and the frame-rate counter, as the player's
// options say each frame. The window and the offscreen screenshots share this code.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/sdl/effects.h"
#include "frontend/sdl/hud_painter.h"
#include "frontend/sdl/map_painter.h"
#include "frontend/sdl/text_renderer.h"
#include "frontend/sdl/ui_painter.h"
#include "frontend/sdl/view.h"
#include "frontend/sdl/world_painter.h"

namespace engine {
class World;
}

namespace frontend {

// The two touch joysticks as the controls hold them (SDL pixels).
struct TouchSticks {
  bool shown = false;
  float radius = 80;
  SDL_FPoint leftBase{}, leftKnob{}, rightBase{}, rightKnob{};
  bool leftHeld = false, rightHeld = false;
};

struct FrameOptions {
  UiHighlight highlight;
  TouchSticks sticks;
  double clock = 0;  // unscaled seconds since the frontend started
  // Take the world's effect events (the window does; a one-off screenshot leaves them).
  bool consumeEffects = true;
  // Bake the map before drawing (a one-off picture, a benchmark); the window bakes it beside
  // its frames, so a map start or a zoom change never stalls one.
  bool waitForMap = true;
  HudInput hud;
  // Pixels no text of the frame is drawn under (a window's 12 points at its density); 0 leaves
  // the text renderer's own least size.
  float textFloor = 0;
  // Frames the window drew a second over the last half second, for the counter; below 0 (none
  // measured yet, or a one-off picture) it shows the world's target rate.
  float fps = -1;
};

class FramePainter {
 public:
  // Reads the fonts and the map themes; false with a message when they are missing or broken.
  bool Open(const std::string& assetsDir, std::string* error);
  void Draw(SDL_Renderer* renderer, engine::World& world, int width, int height, const FrameOptions& options);

  const UiPainter& ui() const { return ui_; }
  const Effects& effects() const { return effects_; }
  const View& view() const { return view_; }
  const WorldPainter& worldPainter() const { return world_; }
  const HudPainter& hud() const { return hud_; }
  const TextRenderer& text() const { return text_; }
  // The smallest text the last frame drew (pixels), 0 when it drew none.
  int smallestText() const { return text_.smallestDrawn(); }

 private:
  void ReplayEffects(const std::vector<engine::EffectEvent>& events, float now);
  // The cinematic bars of a cut, slid in over its first moments (see kLetterboxShare).
  void DrawLetterbox(Gfx& gfx, bool cut, int width, int height, double clock);
  // "60 FPS" in the bottom left corner, over everything.
  void DrawFrameRate(Gfx& gfx, int rate, int height);

  std::unique_ptr<Gfx> gfx_;
  TextRenderer text_;
  MapPainter map_;
  WorldPainter world_;
  UiPainter ui_;
  HudPainter hud_;
  Effects effects_;
  View view_;
  float lastGameTime_ = -1;
  SDL_Texture* vignette_ = nullptr;  // belongs to vignetteOwner_
  SDL_Renderer* vignetteOwner_ = nullptr;
  int vignetteW_ = 0, vignetteH_ = 0;
  // How far the letterbox has slid in (0..1), and the clock of the frame that moved it; -1: no
  // frame yet, so a one-off picture of a cut shows the bars in place.
  float letterbox_ = 0;
  double letterboxClock_ = -1;
  std::string rateLabel_;  // scratch for the counter's text
};

}  // namespace frontend
