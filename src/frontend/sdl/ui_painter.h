#pragma once
// Draws every canvas of the world (by sort order, children after parents): images, named
// pictures, texts, sliders and buttons with their hover, pressed, focused and disabled looks, and
// the animator's show and hide tweens. It also lists what a pointer can hit, for the controls.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/object_slots.h"
#include "frontend/sdl/sprites.h"
#include "frontend/sdl/text_renderer.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Canvas;
class World;
class Object;
}

namespace frontend {

enum class UiTargetKind { Button, Slider, Blocker };

// Something under the pointer, as drawn this frame (SDL pixels).
struct UiTarget {
  UiTargetKind kind;
  engine::ObjectRef object;
  SDL_FRect rect;
  bool interactable = true;
  float trackLeft = 0, trackRight = 0;  // sliders: the knob's travel, SDL x pixels
};

// Which controls the pointer or the gamepad is on, for their looks.
struct UiHighlight {
  engine::ObjectRef hovered, pressed, focused;
};

class UiPainter {
 public:
  // Seconds a show or hide tween lasts.
  static constexpr float kTweenSeconds = 0.25f;

  // `clock` is in unscaled seconds, so tweens also run while the game is paused.
  void Draw(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, engine::World& world, int width, int height,
            const UiHighlight& highlight, double clock);
  // Everything that can be hit, in drawing order (the last one is on top).
  const std::vector<UiTarget>& targets() const { return targets_; }
  // Whether the last frame drew a shade over the whole game (a modal panel's backdrop).
  bool shaded() const { return shaded_; }
  // The topmost target under a point, or nullptr.
  const UiTarget* Hit(float x, float y) const;

 private:
  struct Mapping {
    float sx = 1, sy = 1, tx = 0, ty = 0;  // p' = p * s + t, in SDL pixels
    SDL_FRect Apply(SDL_FRect r) const;
  };
  struct Seen {
    std::string state;
    double since = 0;
    bool changed = false;
  };
  void DrawNode(engine::Object& o, const Mapping& parentMap, SDL_FRect parentRect, float alpha, int depth);
  engine::Canvas* CanvasOf(const engine::Object& o);
  ObjectSlots<engine::Canvas*> canvases_;
  // The tween's opacity and slide for an animated panel; false when the panel is tweened out.
  bool Tween(engine::Object& o, float* alpha, float* slide);

  Gfx* gfx_ = nullptr;
  TextRenderer* text_ = nullptr;
  SpriteContext* sprites_ = nullptr;
  const UiHighlight* highlight_ = nullptr;
  int width_ = 0, height_ = 0;
  double clock_ = 0;
  std::vector<UiTarget> targets_;
  bool shaded_ = false;
  std::unordered_map<std::uint64_t, Seen> seen_;
};

}  // namespace frontend
