#include "frontend/sdl/view.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

View MakeView(const engine::World& world, int width, int height) {
  View v;
  v.width = std::max(1, width);
  v.height = std::max(1, height);
  const engine::Camera* cam = nullptr;
  for (engine::Object* o : world.FindAllWithTag("MainCamera"))
    if ((cam = o->Get<engine::Camera>())) break;
  if (!cam) cam = world.FindComponent<engine::Camera>();
  float half = 11;
  if (cam) {
    v.camera = cam->object().position();
    half = cam->orthographicSize;
  }
  // As engine::Camera::PixelsPerMetre, for this picture's height.
  v.pixelsPerMetre = static_cast<float>(v.height) / (2.0f * std::max(0.5f, half));
  return v;
}

}  // namespace frontend
