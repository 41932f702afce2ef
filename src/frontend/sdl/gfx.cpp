/*
 * Turns shapes into coloured triangles and sends them to SDL in batches, beside a few helpers that
 * mix and scale colours. Each shape adds its corners through Vertex, which applies the current
 * transform and alpha at once, and joins them with Tri; Flush then hands the whole batch over in
 * one call. A batch has one texture and one blend mode, so a change of texture, blend, clip or
 * renderer flushes first, which also keeps shapes in the order they were drawn. Triangles still
 * queued reach the renderer only at the next Flush, so a frame has to end with one.
 */
#include "frontend/sdl/gfx.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
constexpr float kTau = 6.28318530718f;

// Clamps before the cast, since converting an out-of-range float to a byte is undefined; the added
// half rounds to nearest, so 63.75 becomes 64.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }
}  // namespace

Rgba ToRgba(engine::Color c, float alpha) {
  return {Channel(c.r * 255), Channel(c.g * 255), Channel(c.b * 255), Channel(c.a * alpha * 255)};
}

// t is not clamped: outside 0..1 the mix overshoots and Channel holds each result to 0..255.
Rgba MixRgba(Rgba a, Rgba b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return Channel(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Factors up to 1 scale towards black, and 1..2 move towards white: at 1.5 a channel of 100
// becomes 100 + 155 * 0.5, rounded to 178. Alpha stays as it is.
Rgba Shade(Rgba c, float f) {
  if (f <= 1) return {Channel(c.r * f), Channel(c.g * f), Channel(c.b * f), c.a};
  float t = std::min(1.0f, f - 1);
  return {Channel(c.r + (255 - c.r) * t), Channel(c.g + (255 - c.g) * t), Channel(c.b + (255 - c.b) * t), c.a};
}

Rgba WithAlpha(Rgba c, float f) { return {c.r, c.g, c.b, Channel(c.a * f)}; }

Rgba Tint(Rgba c, Rgba t) {
  return {Channel(c.r * t.r / 255.0f), Channel(c.g * t.g / 255.0f), Channel(c.b * t.b / 255.0f), Channel(c.a * t.a / 255.0f)};
}

Rgba Hex(std::uint32_t rgb, std::uint8_t alpha) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), alpha};
}

// The two ramps meet at yellow: 0.5 takes the lower one with t = 1, 0.25 is halfway from red and
// 0.75 halfway to green.
Rgba HealthColour(float f) {
  return f > 0.5f ? MixRgba(Hex(0xE8D030), Hex(0x40D050), (f - 0.5f) * 2) : MixRgba(Hex(0xE03020), Hex(0xE8D030), f * 2);
}

// The direction's length does not matter, only s scales: (3, 4) with s = 10 gives 6 and 8, from
// which ScaleOfTransform gets 10 back. A direction too short to normalise falls back to +x.
Affine Affine::Frame(float x, float y, float dirX, float dirY, float s) {
  float l = std::hypot(dirX, dirY);
  if (l < 1e-6f) dirX = 1, dirY = 0, l = 1;
  float cx = dirX / l * s, sy = dirY / l * s;
  return {cx, sy, -sy, cx, x, y};
}

Gfx::Gfx(SDL_Renderer* renderer) : renderer_(renderer) {
  vertices_.reserve(4096);
  indices_.reserve(8192);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Gfx::Retarget(SDL_Renderer* renderer) {
  // Must come before the switch, so that pending triangles go to the renderer they were queued
  // for.
  Flush();
  renderer_ = renderer;
  xf_ = Affine{};
  alpha_ = 1;
  additive_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Gfx::~Gfx() { Flush(); }

// Blending is applied when a batch is sent, so queued triangles go out under the old mode first.
// The early return keeps repeated calls from splitting a batch.
void Gfx::SetAdditive(bool additive) {
  if (additive == additive_) return;
  Flush();
  additive_ = additive;
  SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

// The clip is in the renderer's own coordinates, untouched by the transform; null lifts it.
void Gfx::SetClip(const SDL_Rect* clip) {
  Flush();
  SDL_RenderSetClipRect(renderer_, clip);
}

void Gfx::Flush() {
  if (indices_.empty()) return;
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  // Clearing keeps the capacity, so later batches reuse the memory.
  vertices_.clear();
  indices_.clear();
}

// The returned index holds only until the next Flush, so a shape must finish its triangles before
// any state changes. Leaving a texture flushes here, but only on a shape's first vertex: after it
// texture_ is null.
int Gfx::Vertex(float x, float y, Rgba c) {
  if (texture_) {
    Flush();
    texture_ = nullptr;
  }
  SDL_FPoint p = xf_.Apply(x, y);
  vertices_.push_back({p, {c.r, c.g, c.b, Channel(c.a * alpha_)}, {0, 0}});
  return static_cast<int>(vertices_.size()) - 1;
}

void Gfx::Tri(int i0, int i1, int i2) {
  indices_.push_back(i0);
  indices_.push_back(i1);
  indices_.push_back(i2);
}

// The square root of the determinant is the mean scale of both axes; fabs keeps it positive for a
// mirrored transform.
float Gfx::ScaleOfTransform() const { return std::sqrt(std::fabs(xf_.a * xf_.d - xf_.b * xf_.c)); }

// Takes a radius in pixels: 14 gives 8 + 8 = 16 segments, while tiny circles keep at least 10.
int Gfx::Segments(float r) { return std::clamp(static_cast<int>(r * 0.6f) + 8, 10, kMaxSegments); }

const SDL_FPoint* Gfx::UnitCircle(int segments) {
  // Cosines and sines of each segment count, worked out once: circles are most of what we draw.
  static const std::vector<std::vector<SDL_FPoint>> table = [] {
    std::vector<std::vector<SDL_FPoint>> t(kMaxSegments + 1);
    for (int n = 3; n <= kMaxSegments; ++n)
      for (int i = 0; i < n; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(n);
        t[static_cast<std::size_t>(n)].push_back({std::cos(a), std::sin(a)});
      }
    return t;
  }();
  // Entries below 3 are empty, hence the clamp. The table is never changed after it is built, so
  // the pointer stays valid.
  return table[static_cast<std::size_t>(std::clamp(segments, 3, kMaxSegments))].data();
}

void Gfx::FillRect(float x, float y, float w, float h, Rgba c) { FillGradientRect(x, y, w, h, c, c); }

void Gfx::FillGradientRect(float x, float y, float w, float h, Rgba top, Rgba bottom) {
  if (w <= 0 || h <= 0) return;
  int a = Vertex(x, y, top), b = Vertex(x + w, y, top), cc = Vertex(x + w, y + h, bottom), d = Vertex(x, y + h, bottom);
  Tri(a, b, cc);
  Tri(a, cc, d);
}

void Gfx::FillHorizontalGradient(float x, float y, float w, float h, Rgba left, Rgba right) {
  if (w <= 0 || h <= 0) return;
  int a = Vertex(x, y, left), b = Vertex(x + w, y, right), cc = Vertex(x + w, y + h, right), d = Vertex(x, y + h, left);
  Tri(a, b, cc);
  Tri(a, cc, d);
}

void Gfx::FrameRect(float x, float y, float w, float h, float t, Rgba c) {
  FillRect(x, y, w, t, c);
  FillRect(x, y + h - t, w, t, c);
  // The sides stop short of the top and bottom bars, so a translucent colour is not laid twice at
  // the corners.
  FillRect(x, y + t, t, h - 2 * t, c);
  FillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Gfx::FillRoundedRect(float x, float y, float w, float h, float r, Rgba c) { FillRoundedGradient(x, y, w, h, r, c, c); }

void Gfx::FillRoundedGradient(float x, float y, float w, float h, float r, Rgba top, Rgba bottom) {
  if (w <= 0 || h <= 0) return;
  // A radius beyond half the shorter side is cut back, which gives a pill shape.
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  if (r < 0.5f) return FillGradientRect(x, y, w, h, top, bottom);
  // A fan from the centre over the outline: corners as quarter circles.
  const int seg = std::max(3, Segments(r * ScaleOfTransform()) / 4);
  auto colourAt = [&](float py) { return MixRgba(top, bottom, std::clamp((py - y) / h, 0.0f, 1.0f)); };
  int centre = Vertex(x + w * 0.5f, y + h * 0.5f, colourAt(y + h * 0.5f));
  const float cxs[4] = {x + w - r, x + w - r, x + r, x + r};
  const float cys[4] = {y + r, y + h - r, y + h - r, y + r};
  // Angles start at the top right corner and run clockwise on screen, in the order of cxs and cys.
  // The last point of one corner then joins the first of the next, and that forms the straight
  // edges.
  const float starts[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};
  int first = -1, prev = -1;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= seg; ++i) {
      float ang = starts[k] + kTau / 4 * static_cast<float>(i) / static_cast<float>(seg);
      float px = cxs[k] + std::cos(ang) * r, py = cys[k] + std::sin(ang) * r;
      int v = Vertex(px, py, colourAt(py));
      if (prev >= 0) Tri(centre, prev, v);
      if (first < 0) first = v;
      prev = v;
    }
  Tri(centre, prev, first);
}

void Gfx::FrameRoundedRect(float x, float y, float w, float h, float r, float t, Rgba c) {
  if (w <= 0 || h <= 0) return;
  // Raising r to at least t keeps the arcs' inner radius, r - t, from going negative.
  r = std::clamp(r, t, std::min(w, h) * 0.5f);
  FillRect(x + r, y, w - 2 * r, t, c);
  FillRect(x + r, y + h - t, w - 2 * r, t, c);
  FillRect(x, y + r, t, h - 2 * r, c);
  FillRect(x + w - t, y + r, t, h - 2 * r, c);
  FillArc(x + w - r, y + r, r - t, r, -kTau / 4, kTau / 4, c);
  FillArc(x + w - r, y + h - r, r - t, r, 0, kTau / 4, c);
  FillArc(x + r, y + h - r, r - t, r, kTau / 4, kTau / 4, c);
  FillArc(x + r, y + r, r - t, r, kTau / 2, kTau / 4, c);
}

void Gfx::FillCircle(float cx, float cy, float r, Rgba c) { FillRadialEllipse(cx, cy, r, r, c, c); }

void Gfx::FillRadial(float cx, float cy, float r, Rgba centre, Rgba edge) { FillRadialEllipse(cx, cy, r, r, centre, edge); }

void Gfx::FillEllipse(float cx, float cy, float rx, float ry, Rgba c) { FillRadialEllipse(cx, cy, rx, ry, c, c); }

void Gfx::FillRadialEllipse(float cx, float cy, float rx, float ry, Rgba centre, Rgba edge) {
  if (rx <= 0 || ry <= 0) return;
  // Sized after the transform, so a circle stays smooth when zoomed in.
  const int seg = Segments(std::max(rx, ry) * ScaleOfTransform());
  const SDL_FPoint* unit = UnitCircle(seg);
  int mid = Vertex(cx, cy, centre);
  int first = Vertex(cx + rx, cy, edge), prev = first;
  for (int i = 1; i < seg; ++i) {
    int v = Vertex(cx + unit[i].x * rx, cy + unit[i].y * ry, edge);
    Tri(mid, prev, v);
    prev = v;
  }
  Tri(mid, prev, first);
}

void Gfx::FillArc(float cx, float cy, float r0, float r1, float start, float sweep, Rgba c) {
  if (r1 <= r0 || sweep == 0) return;
  // The arc takes its share of a full circle's segments, plus one: a quarter turn at 14 pixels
  // gets 16 / 4 + 1 = 5. A negative sweep runs the other way.
  const int seg = std::max(2, static_cast<int>(static_cast<float>(Segments(r1 * ScaleOfTransform())) * std::fabs(sweep) / kTau) + 1);
  int pi = -1, po = -1;
  for (int i = 0; i <= seg; ++i) {
    float ang = start + sweep * static_cast<float>(i) / static_cast<float>(seg);
    float cs = std::cos(ang), sn = std::sin(ang);
    int vi = Vertex(cx + cs * r0, cy + sn * r0, c), vo = Vertex(cx + cs * r1, cy + sn * r1, c);
    if (pi >= 0) {
      Tri(pi, po, vo);
      Tri(pi, vo, vi);
    }
    pi = vi;
    po = vo;
  }
}

void Gfx::FillTriangle(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, Rgba c) {
  // The arguments may be evaluated in any order; each index still belongs to its own point.
  Tri(Vertex(p0.x, p0.y, c), Vertex(p1.x, p1.y, c), Vertex(p2.x, p2.y, c));
}

void Gfx::FillQuad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, Rgba c) {
  int a = Vertex(p0.x, p0.y, c), b = Vertex(p1.x, p1.y, c), cc = Vertex(p2.x, p2.y, c), d = Vertex(p3.x, p3.y, c);
  Tri(a, b, cc);
  Tri(a, cc, d);
}

// A fan from the first point, so the points must follow the outline of a convex shape; n points
// give n - 2 triangles.
void Gfx::FillConvex(const SDL_FPoint* p, int n, Rgba c) {
  if (n < 3) return;
  int first = Vertex(p[0].x, p[0].y, c), prev = Vertex(p[1].x, p[1].y, c);
  for (int i = 2; i < n; ++i) {
    int v = Vertex(p[i].x, p[i].y, c);
    Tri(first, prev, v);
    prev = v;
  }
}

void Gfx::Line(float x0, float y0, float x1, float y1, float width, Rgba c) { LineGradient(x0, y0, x1, y1, width, width, c, c); }

void Gfx::LineGradient(float x0, float y0, float x1, float y1, float w0, float w1, Rgba c0, Rgba c1) {
  float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
  if (l < 1e-4f) return;
  // The unit normal; each end is moved half its width to both sides. A level line of width 4
  // covers 2 above and 2 below, and unequal widths taper it.
  float nx = -dy / l, ny = dx / l;
  int a = Vertex(x0 + nx * w0 * 0.5f, y0 + ny * w0 * 0.5f, c0), b = Vertex(x1 + nx * w1 * 0.5f, y1 + ny * w1 * 0.5f, c1);
  int cc = Vertex(x1 - nx * w1 * 0.5f, y1 - ny * w1 * 0.5f, c1), d = Vertex(x0 - nx * w0 * 0.5f, y0 - ny * w0 * 0.5f, c0);
  Tri(a, b, cc);
  Tri(a, cc, d);
}

void Gfx::Sprite(SDL_Texture* t, SDL_FRect uv, float cx, float cy, float hw, float hh, float cs, float sn, Rgba c) {
  SpriteBox(t, uv, cx, cy, {-hw, -hh, 2 * hw, 2 * hh}, cs, sn, c);
}

// The box is relative to the pivot (cx, cy), which need not be its middle. Positions skip the
// transform and must already be in pixels, though alpha_ still applies.
void Gfx::SpriteBox(SDL_Texture* t, SDL_FRect uv, float cx, float cy, SDL_FRect box, float cs, float sn, Rgba c) {
  if (t != texture_) {
    Flush();
    texture_ = t;
    // The batch's blend follows the texture's own mode; sprites blend normally.
    if (additive_) SetAdditive(false);
  }
  const SDL_Color col{c.r, c.g, c.b, Channel(c.a * alpha_)};
  // A point of the box, turned: its x along (cs, sn), its y along (-sn, cs).
  auto at = [&](float x, float y) { return SDL_FPoint{cx + x * cs - y * sn, cy + x * sn + y * cs}; };
  const float x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
  // Read after the possible flush above, which empties the vertices and would leave an earlier
  // base wrong.
  const int base = static_cast<int>(vertices_.size());
  vertices_.push_back({at(x0, y0), col, {uv.x, uv.y}});
  vertices_.push_back({at(x1, y0), col, {uv.x + uv.w, uv.y}});
  vertices_.push_back({at(x1, y1), col, {uv.x + uv.w, uv.y + uv.h}});
  vertices_.push_back({at(x0, y1), col, {uv.x, uv.y + uv.h}});
  Tri(base, base + 1, base + 2);
  Tri(base, base + 2, base + 3);
}

void Gfx::DrawTexture(SDL_Texture* t, const SDL_Rect* src, SDL_FRect dst, Rgba tint) {
  // The copy below bypasses the batch, so whatever was queued earlier must be drawn first to stay
  // underneath.
  Flush();
  // Only the corner's position and the overall scale follow the transform; the picture itself is
  // not turned.
  SDL_FPoint p = xf_.Apply(dst.x, dst.y);
  float s = ScaleOfTransform();
  SDL_FRect d{p.x, p.y, dst.w * s, dst.h * s};
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, Channel(tint.a * alpha_));
  SDL_RenderCopyF(renderer_, t, src, &d);
  // A texture's batched quads take their tint from their vertices alone.
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
}

}  // namespace frontend
