#include "frontend/sdl/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/sdl/sprites.h"
#include "platform/engine/object.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "platform/engine/rewarded_video.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

namespace {
// Seconds of the game's start during which a repaired options file is told.
constexpr float kRepairNoticeSeconds = 10;
}  // namespace

bool FramePainter::Open(const std::string& assetsDir, std::string* error) {
  return text_.Open(error) && map_.Open(assetsDir, error);
}

void FramePainter::ReplayEffects(const std::vector<engine::EffectEvent>& events, float now) {
  // Blood stays on the floor longest; anything older has left no trace.
  constexpr float kLongestTrace = 25;
  std::vector<const engine::EffectEvent*> recent;
  for (const auto& e : events)
    if (e.time <= now && e.time >= now - kLongestTrace) recent.push_back(&e);
  std::stable_sort(recent.begin(), recent.end(), [](const auto* a, const auto* b) { return a->time < b->time; });
  float at = recent.empty() ? now : recent.front()->time;
  std::vector<engine::EffectEvent> one(1);
  for (const auto* e : recent) {
    effects_.Advance(e->time - at);
    at = e->time;
    one[0] = *e;
    effects_.Spawn(one);
  }
  effects_.Advance(now - at);
}

void FramePainter::DrawLetterbox(Gfx& gfx, bool cut, int width, int height, double clock) {
  // Seconds of unscaled time the bars take to slide in; they go at once when the cut ends, as
  // the camera snaps back.
  constexpr float kSlideSeconds = 0.3f;
  const bool first = letterboxClock_ < 0;
  const float dt = first ? 0 : static_cast<float>(std::clamp(clock - letterboxClock_, 0.0, 0.1));
  letterboxClock_ = clock;
  if (!cut) {
    letterbox_ = 0;
    return;
  }
  letterbox_ = first ? 1 : std::min(1.0f, letterbox_ + dt / kSlideSeconds);
  const float eased = letterbox_ * letterbox_ * (3 - 2 * letterbox_);
  const float w = static_cast<float>(width), h = static_cast<float>(height), bar = std::ceil(h * kLetterboxShare * eased);
  if (bar <= 0) return;
  gfx.FillRect(0, 0, w, bar, Rgba{0, 0, 0, 255});
  gfx.FillRect(0, h - bar, w, bar, Rgba{0, 0, 0, 255});
  gfx.Flush();
}

void FramePainter::DrawFrameRate(Gfx& gfx, int rate, int height) {
  // 15 px at 720 lines, in a strip tall enough for the text and its outline (FrameRateStrip).
  const float scale = static_cast<float>(height) / 720.0f, strip = FrameRateStrip(height, text_.scale());
  TextStyle style;
  style.pixelSize = 15 * scale;
  style.color = Rgba{240, 244, 250, 255};
  style.align = engine::TextAlign::Left;
  style.valign = engine::TextVAlign::Bottom;
  style.wrap = false;
  style.bold = true;
  rateLabel_ = std::to_string(std::max(0, rate)) + " FPS";
  gfx.Flush();
  text_.Draw(gfx, rateLabel_, style, SDL_FRect{6 * scale, static_cast<float>(height) - strip, 120 * scale * text_.scale(), strip - 3 * scale});
}

void FramePainter::Draw(SDL_Renderer* renderer, engine::World& world, int width, int height, const FrameOptions& options) {
  // The player's options hold from this very frame: a change on the options screen shows at once.
  const engine::PlayerOptions& player = world.options().get();
  effects_.SetComfort({player.screenShake, player.flashes, player.blood});
  text_.SetLook(engine::TextScale(player.textSize), player.strongOutline);
  text_.SetFloor(options.textFloor);
  text_.ForgetSmallest();
  text_.BeginFrame();

  // Particles live in game time: they freeze with the pause and slow with slow motion, and
  // frames run without drawing (a tool stepping ahead) age them all the same.
  const float now = world.time();
  if (options.consumeEffects || lastGameTime_ >= 0) {
    float dt = lastGameTime_ < 0 ? 0 : std::max(0.0f, now - lastGameTime_);
    effects_.Advance(dt);
    effects_.Spawn(world.frameEffects());
    if (options.consumeEffects) world.frameEffects().clear();
  } else {
    // A one-off picture of a world no window drew: its effects are played from when each
    // happened, so the picture shows what is alive at this moment, each at its age.
    ReplayEffects(world.frameEffects(), now);
  }
  lastGameTime_ = now;

  view_ = MakeView(world, width, height);
  view_.shake = effects_.Shake(view_.pixelsPerMetre);

  Rgba clear = ToRgba(view_.background);
  SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer);

  // The drawing buffers live across frames: a crowd's vertices are not reallocated each time.
  if (!gfx_) gfx_ = std::make_unique<Gfx>(renderer);
  else gfx_->Retarget(renderer);
  Gfx& gfx = *gfx_;
  SpriteContext sprites{gfx, static_cast<float>(options.clock), [&](int m) { return map_.Picture(renderer, world.assetsDir(), m); }};
  world_.Draw(gfx, world, view_, effects_, map_, sprites, options.clock, options.waitForMap);
  if (effects_.splatter() > 0 && (renderer != vignetteOwner_ || vignetteW_ != width || vignetteH_ != height)) {
    if (vignette_ && renderer == vignetteOwner_) SDL_DestroyTexture(vignette_);
    vignette_ = MakeVignette(renderer, width, height);
    vignetteOwner_ = renderer;
    vignetteW_ = width;
    vignetteH_ = height;
  }
  effects_.DrawSplatter(gfx, width, height, renderer == vignetteOwner_ ? vignette_ : nullptr);
  DrawLetterbox(gfx, view_.cut, width, height, options.clock);

  ui_.Draw(gfx, text_, sprites, world, width, height, options.highlight, options.clock);
  // The HUD's own ring, pointers, cards and bars go over the UI (a pointer must show over the
  // inventory bar), but not over a shade that covers the game (the pause panel, the options) or
  // a video.
  const engine::RewardedVideoService* video = engine::RewardedVideoService::Of(world);
  if ((!video || !video->IsShowing()) && !ui_.shaded()) {
    const TouchSticks& s = options.sticks;
    const SDL_FRect sticks[] = {{s.leftBase.x - s.radius, s.leftBase.y - s.radius, 2 * s.radius, 2 * s.radius},
                                {s.rightBase.x - s.radius, s.rightBase.y - s.radius, 2 * s.radius, 2 * s.radius}};
    hud_.Draw(gfx, text_, sprites, world, view_, s.shown ? std::span<const SDL_FRect>(sticks) : std::span<const SDL_FRect>());
    hud_.DrawCursor(gfx, view_, options.hud);
  }

  // A save the disk refused waits in memory; the player is told until a write goes through. An
  // options file that had to be repaired is told for the first seconds of the game.
  std::string notice;
  if (const engine::ScrambledSettings* prefs = world.settings(); prefs && !prefs->lastWriteError().empty())
    notice = engine::Localized(world, "notice.save_failed");
  else if (!world.options().lastWriteError().empty())
    notice = engine::Localized(world, "notice.options_save_failed");
  else if (!world.options().problems().empty() && world.unscaledTime() < kRepairNoticeSeconds)
    notice = engine::Localized(world, "notice.options_repaired");
  if (!notice.empty()) {
    const float scale = static_cast<float>(height) / 720.0f;
    // Bottom centre, clear of the HUD's corners and of the wave line at the top.
    const float w = std::min(static_cast<float>(width) - 40 * scale, 740 * scale), h = 64 * scale;
    const float x = (static_cast<float>(width) - w) / 2, y = static_cast<float>(height) - h - 12 * scale;
    gfx.FillRoundedRect(x, y, w, h, 10 * scale, Rgba{120, 24, 24, 235});
    TextStyle style;
    style.pixelSize = 20 * scale;
    style.color = Rgba{255, 240, 230, 255};
    text_.Draw(gfx, notice, style, SDL_FRect{x + 16 * scale, y + 6 * scale, w - 32 * scale, h - 12 * scale});
  }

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
  if (player.fpsCounter)
    DrawFrameRate(gfx, options.fps >= 0 ? static_cast<int>(std::lround(options.fps)) : world.device().targetFrameRate, height);
  gfx.Flush();
}

}  // namespace frontend
