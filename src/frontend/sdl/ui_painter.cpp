/*
 * Walks the world's active canvases each frame and paints their object trees, collecting as it
 * goes the rectangles that Hit later searches for the pointer. Draw stores the frame's inputs in
 * members, sorts the root canvases and hands each to DrawNode, which recurses with a mapping, a
 * parent rectangle and an alpha that build up on the way down. Tween adds the fade and slide of
 * panels that change state, remembering in seen_ what it saw before. Paint order is also hit
 * order, so moving a step in DrawNode can change which control gets a tap.
 */
#include "frontend/sdl/ui_painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

namespace {

// Sprites whose local scale along x is how full they are (the experience and rating bars).
bool IsBarSprite(const std::string& sprite) { return sprite == "level_bar" || sprite == "rating_bar" || sprite == "bar"; }

// Including the generation gives a new object in a reused slot its own key, so it does not inherit
// the old one's tween.
std::uint64_t KeyOf(engine::ObjectRef r) { return (static_cast<std::uint64_t>(r.index) << 32) | r.generation; }

// Starts fast and settles slowly: halfway through the time, 0.5 gives 0.875.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}

// The weights 3, 6 and 1 add up to 10, so the grey stays in range: 200, 100, 50 gives 125. Alpha
// is kept.
Rgba Desaturate(Rgba c) {
  auto grey = static_cast<std::uint8_t>((c.r * 3 + c.g * 6 + c.b) / 10);
  return MixRgba(c, Rgba{grey, grey, grey, c.a}, 0.75f);
}

// Right and bottom edges are outside, so two touching rectangles never both claim a point.
bool Inside(const SDL_FRect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

// A negative scale swaps the edges, so they are put back in order: x 10, width 20 under scale -1
// and offset 100 becomes x 70, width 20.
SDL_FRect UiPainter::Mapping::Apply(SDL_FRect r) const {
  float x0 = r.x * sx + tx, x1 = (r.x + r.w) * sx + tx, y0 = r.y * sy + ty, y1 = (r.y + r.h) * sy + ty;
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// Searches backwards because later targets were painted on top. Blockers and disabled controls are
// returned too, so the caller must check what it got. The pointer lasts until the next Draw.
const UiTarget* UiPainter::Hit(float x, float y) const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if (Inside(it->rect, x, y)) return &*it;
  return nullptr;
}

// Returns false when the node and its children should not be painted. Otherwise it multiplies
// alpha and sets slide, from -1 to 0 when appearing and from 0 to 1 when hiding.
bool UiPainter::Tween(engine::Object& o, float* alpha, float* slide) {
  auto* anim = o.Get<engine::Animator>();
  if (!anim || !anim->enabled()) return true;
  Seen& s = seen_[KeyOf(o.ref())];
  if (s.state != anim->state) {
    // A panel first seen in its default state has not changed, so it shows or hides at once
    // without a tween. From the first real change on, the flag stays set.
    s.changed = s.changed || !s.state.empty() || anim->state != anim->defaultState;
    s.state = anim->state;
    s.since = clock_;
  }
  if (!s.changed) return !anim->Hidden();
  // Game time drives the tween as the animator does; our own clock keeps it moving when the
  // game is paused (the animator's time stands still at time scale 0).
  float t = std::max(anim->stateTime, static_cast<float>(clock_ - s.since)) / kTweenSeconds;
  float e = Ease(t);
  if (anim->Hidden()) {
    if (t >= 1) return false;
    *alpha *= 1 - e;
    *slide = e;
  } else {
    *alpha *= e;
    *slide = -(1 - e);
  }
  return true;
}

engine::Canvas* UiPainter::CanvasOf(const engine::Object& o) {
  bool stale = false;
  // The reference points into the cache, so the assignment below stores the answer, including
  // nullptr for objects without a canvas.
  engine::Canvas*& canvas = canvases_.Of(o, &stale);
  if (stale) canvas = o.Get<engine::Canvas>();
  return canvas;
}

void UiPainter::Draw(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, engine::World& world, int width, int height,
                     const UiHighlight& highlight, double clock) {
  gfx_ = &gfx;
  text_ = &text;
  sprites_ = &sprites;
  highlight_ = &highlight;
  width_ = width;
  height_ = height;
  clock_ = clock;
  targets_.clear();
  shaded_ = false;

  std::vector<std::pair<engine::Canvas*, engine::Object*>> roots;
  for (engine::Object* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    auto* canvas = CanvasOf(*o);
    if (!canvas) continue;
    bool nested = false;
    // A canvas under another one is painted by its ancestor's recursion; listing it as a root too
    // would paint it twice.
    for (engine::Object* p = o->parent(); p && !nested; p = p->parent()) nested = CanvasOf(*p) != nullptr;
    if (!nested) roots.push_back({canvas, o});
  }
  // Stable, so canvases with equal sortOrder keep the world's order from frame to frame.
  std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first->sortOrder < b.first->sortOrder; });
  const SDL_FRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (auto& [canvas, o] : roots) DrawNode(*o, Mapping{}, screen, 1, 0);
  gfx.Flush();

  // Forget panels that are gone, so the table does not grow over a long session.
  if (seen_.size() > 4096) seen_.clear();
}

// Paints the node's image, slider and text, then its children over them, then the focus frame. An
// early return skips the whole subtree and its targets, so what is not painted cannot be hit.
void UiPainter::DrawNode(engine::Object& o, const Mapping& parentMap, SDL_FRect parentRect, float alpha, int depth) {
  if (!o.activeInHierarchy() || depth > 64) return;
  float slide = 0;
  if (!Tween(o, &alpha, &slide)) return;
  if (auto* fade = o.Get<engine::Fade>(); fade && fade->enabled()) alpha *= fade->Alpha();
  if (alpha <= 0.003f) return;

  auto* rt = o.Get<engine::RectTransform>();
  const float scale = rt ? rt->Scale(width_, height_) : 1;
  Mapping map = parentMap;
  SDL_FRect local = parentRect;  // before this node's mapping
  if (rt) {
    engine::ScreenRect r = rt->ScreenRectFor(width_, height_);
    // The UI measures y from the bottom and SDL from the top: at height 720, y 100 and height 50
    // give a top of 570.
    local = {r.x, static_cast<float>(height_) - r.y - r.h, r.w, r.h};
    // The local scale shrinks or grows this node and its children around its pivot.
    float px = local.x + local.w * rt->pivot.x, py = local.y + local.h * (1 - rt->pivot.y);
    float lx = o.localScale.x, ly = o.localScale.y;
    // A bar's scale is its fill: a value past its track (experience beyond the threshold, a
    // damaged profile) draws a full bar, never one wider than the track.
    if (const auto* bar = o.Get<engine::Image>(); bar && IsBarSprite(bar->sprite)) lx = lx > 0 ? std::min(lx, 1.0f) : 0;
    // The offset keeps the pivot in place. A bar at x 100, 200 wide, with pivot 0 and scale 0.25
    // gets offset 75 and spans 100 to 150.
    Mapping own{lx, ly, px - px * lx, py - py * ly};
    // Applies this node's mapping first and the parent's after it; swapping them would misplace
    // children of scaled parents.
    map = {parentMap.sx * own.sx, parentMap.sy * own.sy, parentMap.sx * own.tx + parentMap.tx,
           parentMap.sy * own.ty + parentMap.ty};
  }
  // Added after scaling, so children inherit the shift. A panel appears from above its place and
  // leaves downwards.
  map.ty += slide * 28 * scale;
  SDL_FRect rect = map.Apply(local);

  auto* button = o.Get<engine::Button>();
  auto* image = o.Get<engine::Image>();
  auto* slider = o.Get<engine::Slider>();
  auto* label = o.Get<engine::Text>();
  const engine::ObjectRef me = o.ref();
  const bool usable = button && button->enabled() && button->interactable;
  const bool hovered = button && highlight_->hovered == me, pressed = button && highlight_->pressed == me,
             focused = button && highlight_->focused == me;
  if (button && !usable) alpha *= 0.6f;
  // Both must move: rect is already computed for this node, while map carries the shift to the
  // children.
  if (pressed && usable) {
    map.ty += 2;
    rect.y += 2;
  }

  auto stateColour = [&](Rgba c) {
    if (!button) return c;
    if (!usable) return Desaturate(c);
    if (pressed) return Shade(c, 0.78f);
    if (hovered || focused) return Shade(c, 1.15f);
    return c;
  };

  Gfx& g = *gfx_;
  g.SetAlpha(alpha);
  if (image && image->enabled() && rect.w > 0.5f && rect.h > 0.5f) {
    Rgba c = stateColour(ToRgba(image->color));
    if (image->sprite.empty()) {
      float f = std::clamp(image->fillAmount, 0.0f, 1.0f);
      g.FillRect(rect.x, rect.y, rect.w * f, rect.h, c);
    } else {
      DrawSprite(*sprites_, image->sprite, rect, c, image->fillAmount);
    }
    // Panels, and the shades under modal ones, take the taps and the focus from what they cover.
    if (image->raycastTarget && (image->sprite == "panel" || image->sprite == "shade"))
      targets_.push_back({UiTargetKind::Blocker, me, rect, true});
    // Allows one pixel of rounding when deciding that a shade covers the screen.
    shaded_ = shaded_ || (image->sprite == "shade" && rect.w >= static_cast<float>(width_) - 1 && rect.h >= static_cast<float>(height_) - 1);
  } else if (button && !image && rect.w > 0.5f && rect.h > 0.5f) {
    DrawSprite(*sprites_, "button", rect, stateColour(Hex(0x8FA8C8)), 1);
  }
  if (slider && slider->enabled() && rect.w > 2 && rect.h > 2) {
    float span = slider->maxValue - slider->minValue;
    // An empty range would divide by zero, so it shows the knob at the start.
    float f = span != 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0;
    float th = std::max(4.0f, std::min(rect.h * 0.36f, 14 * scale));
    float ty = rect.y + (rect.h - th) * 0.5f;
    float knobR = std::max(6.0f, std::min(rect.h * 0.5f, 18 * scale));
    // The knob's centre stays a radius away from either end. With width 200 and radius 18 it
    // travels 164, so half full puts it at 100.
    float left = rect.x + knobR, usableW = std::max(1.0f, rect.w - 2 * knobR);
    Rgba fill = slider->interactable ? Hex(0x4FB0FF) : Hex(0x8A8A8A);
    g.FillRoundedRect(rect.x, ty, rect.w, th, th * 0.5f, Hex(0x10141C, 200));
    g.FillRoundedRect(rect.x, ty, knobR + usableW * f, th, th * 0.5f, fill);
    float kx = left + usableW * f, ky = rect.y + rect.h * 0.5f;
    g.FillCircle(kx, ky + 2, knobR, Rgba{0, 0, 0, 80});
    g.FillRadial(kx - knobR * 0.2f, ky - knobR * 0.2f, knobR, Hex(0xFFFFFF), Hex(0xC0C8D4));
    g.FillArc(kx, ky, knobR * 0.85f, knobR, 0, 6.2831853f, Hex(0x506070));
    targets_.push_back({UiTargetKind::Slider, me, rect, slider->interactable, left, left + usableW});
  }
  // Recorded even when unusable, so a disabled button still catches the tap instead of what lies
  // beneath. Children are added later and win over it.
  if (button) targets_.push_back({UiTargetKind::Button, me, rect, usable});
  if (label && label->enabled() && !label->text.empty()) {
    TextStyle st;
    // Uses the absolute value because a flipped node has a negative scale, and a size must be
    // positive.
    st.pixelSize = label->fontSize * scale * std::fabs(map.sy);
    st.color = ToRgba(label->color);
    st.align = label->alignment;
    st.valign = label->verticalAlignment;
    st.wrap = label->wrap;
    st.bold = label->bold;
    st.outline = label->outline;
    g.Flush();
    text_->Draw(g, label->text, st, rect);
  }

  // Children get the unmapped rectangle since map already holds the scale; passing rect would
  // apply it twice.
  const SDL_FRect childParent = local;
  for (const auto& ref : o.children())
    if (engine::Object* c = ref.Get()) DrawNode(*c, map, childParent, alpha, depth + 1);

  if (focused) {
    // The frame ignores the fading and dimming, so focus stays visible on a disabled button.
    g.SetAlpha(1);
    g.FrameRoundedRect(rect.x - 4, rect.y - 4, rect.w + 8, rect.h + 8, std::min(rect.w, rect.h) * 0.2f + 4, 3, Hex(0xFFD84A));
  }
  g.SetAlpha(1);
}

}  // namespace frontend
