#include "frontend/sdl/view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

View MakeView(const engine::World& world, int width, int height) {
  View v;
  v.width = std::max(1, width);
  v.height = std::max(1, height);
  const engine::Camera* cam = engine::ViewCamera(world);
  float half = 11;
  if (cam) {
    v.camera = cam->object().position();
    half = cam->orthographicSize;
    v.cut = engine::IsCutAway(*cam);
    v.background = cam->background;
  }
  // As engine::Camera::PixelsPerMetre, for this picture's height.
  v.pixelsPerMetre = static_cast<float>(v.height) / (2.0f * std::max(0.5f, half));
  // Whole pixels a metre, so that the map's layer, baked at whole pixels a cell, is copied to
  // the screen pixel for pixel. The shift against the camera's own mapping stays under 2%.
  if (v.pixelsPerMetre >= 8) v.pixelsPerMetre = std::round(v.pixelsPerMetre);
  if (cam) v.camera = cam->ViewCentre(v.width, v.height, v.pixelsPerMetre);
  return v;
}

}  // namespace frontend
