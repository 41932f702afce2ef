/*
 * Turns the controls' state, the drawable's size and the clock into the options one frame is drawn
 * with, and switches the system cursor on or off on the way.
 */
#include "frontend/sdl/window_frame.h"

#include "frontend/sdl/controls.h"
#include "frontend/sdl/hud_painter.h"
#include "platform/engine/object.h"

namespace frontend {

FrameOptions WindowFrameOptions(engine::World& world, const Controls& controls, WindowPixels pixels, double clock, float fps,
                                bool botDrives, bool& cursorHidden) {
  FrameOptions fo;
  // A deferred bake counts as due: without threads it runs in the frame that first shows the map.
  fo.waitForMap = false;
  fo.highlight = controls.highlight();
  fo.sticks = controls.sticks(pixels.width, pixels.height);
  fo.clock = clock;
  fo.textFloor = kLeastTextPoints * pixels.pixelScale;
  const engine::Object* hovered = controls.highlight().hovered.Get();
  // A hovered control that has since been hidden no longer counts, so it cannot keep the cursor
  // up.
  const bool hideCursor = HordeInPlay(world) && !(hovered && hovered->activeInHierarchy());
  // SDL is called only when the wanted state differs from the one kept between frames.
  if (hideCursor != cursorHidden) {
    SDL_ShowCursor(hideCursor ? SDL_DISABLE : SDL_ENABLE);
    cursorHidden = hideCursor;
  }
  fo.hud.crosshair = hideCursor && !botDrives && controls.mouseAims();
  fo.hud.mouse = controls.mouse();
  fo.fps = fps;
  return fo;
}

}  // namespace frontend
