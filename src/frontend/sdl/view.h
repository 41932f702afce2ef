#pragma once
// The main camera's projection for a drawing of a given size: the same mapping as
// engine::Camera::WorldToScreenPoint, but for any picture size (an offscreen shot need not match
// the device), and in SDL pixels (y down).
#include <SDL.h>

#include "platform/engine/math.h"

namespace engine {
class World;
}

namespace frontend {

// During a cut to another camera (engine::ViewIsCut), black bars cover this share of the
// picture's height at the top and again at the bottom, so the cut reads as one.
inline constexpr float kLetterboxShare = 0.11f;

struct View {
  int width = 1280, height = 720;  // pixels
  engine::Vec3 camera;             // the camera's world position
  float pixelsPerMetre = 32;
  SDL_FPoint shake{0, 0};          // pixels added to every world point this frame
  bool cut = false;                // the camera is not the main one (engine::IsCutAway)
  engine::Color background{0.05f, 0.05f, 0.06f, 1};

  SDL_FPoint ToScreen(engine::Vec3 p) const {
    return {static_cast<float>(width) * 0.5f + (p.x - camera.x) * pixelsPerMetre + shake.x,
            static_cast<float>(height) * 0.5f - (p.z - camera.z) * pixelsPerMetre + shake.y};
  }
  // The ground point under an SDL pixel.
  engine::Vec2 ToGround(float sx, float sy) const {
    return {camera.x + (sx - static_cast<float>(width) * 0.5f - shake.x) / pixelsPerMetre,
            camera.z - (sy - static_cast<float>(height) * 0.5f - shake.y) / pixelsPerMetre};
  }
  // Whether a ground point is on screen, with a margin in metres for what it draws around it.
  bool Visible(engine::Vec3 p, float marginMetres) const {
    SDL_FPoint s = ToScreen(p);
    float m = marginMetres * pixelsPerMetre;
    return s.x >= -m && s.y >= -m && s.x <= static_cast<float>(width) + m && s.y <= static_cast<float>(height) + m;
  }
};

// Finds the camera the screen shows (engine::ViewCamera; a default view at the origin when there
// is none) and builds its view for a `width` x `height` picture.
View MakeView(const engine::World& world, int width, int height);

}  // namespace frontend
