#include "frontend/sdl/frame_painter.h"

#include <algorithm>

#include "frontend/sdl/sprites.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

bool FramePainter::Open(const std::string& assetsDir, std::string* error) {
  return text_.Open(error) && map_.Open(assetsDir, error);
}

void FramePainter::Draw(SDL_Renderer* renderer, engine::World& world, int width, int height, const FrameOptions& options) {
  // Particles live in game time: they freeze with the pause and slow with slow motion, and
  // frames run without drawing (a tool stepping ahead) age them all the same.
  const float now = world.time();
  float dt = lastGameTime_ < 0 ? 0 : std::max(0.0f, now - lastGameTime_);
  lastGameTime_ = now;
  effects_.Advance(dt);
  effects_.Spawn(world.frameEffects());
  if (options.consumeEffects) world.frameEffects().clear();

  view_ = MakeView(world, width, height);
  view_.shake = effects_.Shake(view_.pixelsPerMetre);

  engine::Color bg{0.05f, 0.05f, 0.06f, 1};
  for (engine::Object* o : world.FindAllWithTag("MainCamera"))
    if (auto* cam = o->Get<engine::Camera>()) {
      bg = cam->background;
      break;
    }
  Rgba clear = ToRgba(bg);
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer);

  Gfx gfx(renderer);
  SpriteContext sprites{gfx, static_cast<float>(options.clock), [&](int m) { return map_.Picture(renderer, world.assetsDir(), m); }};
  world_.Draw(gfx, world, view_, effects_, map_, sprites, options.clock);
  effects_.DrawSplatter(gfx, width, height);

  ui_.Draw(gfx, text_, sprites, world, width, height, options.highlight, options.clock);

  if (options.sticks.shown) {
    const TouchSticks& s = options.sticks;
    auto stick = [&](SDL_FPoint base, SDL_FPoint knob, bool held) {
      float r = s.radius;
      gfx.SetAlpha(held ? 0.9f : 0.55f);
      DrawSprite(sprites, "joystick_base", {base.x - r, base.y - r, 2 * r, 2 * r}, Rgba{255, 255, 255, 255});
      DrawSprite(sprites, "joystick_knob", {knob.x - r * 0.45f, knob.y - r * 0.45f, r * 0.9f, r * 0.9f}, Rgba{255, 255, 255, 255});
      gfx.SetAlpha(1);
    };
    stick(s.leftBase, s.leftKnob, s.leftHeld);
    stick(s.rightBase, s.rightKnob, s.rightHeld);
  }
  gfx.Flush();
}

}  // namespace frontend
