#pragma once
// Batched 2D drawing on an SDL renderer: filled shapes as triangles, soft gradients, an affine
// transform for figures drawn in their own frame, and a global fade. Coordinates are SDL pixels
// (origin at the top left, y down); the painters flip the engine's bottom-left origin once.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace frontend {

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

Rgba ToRgba(engine::Color c, float alpha = 1);
Rgba MixRgba(Rgba a, Rgba b, float t);
// Multiplies the colour channels (not alpha): below 1 darkens, above 1 lightens up to white.
Rgba Shade(Rgba c, float factor);
Rgba WithAlpha(Rgba c, float alphaFactor);
// Multiplies channel by channel, as a tint does.
Rgba Tint(Rgba c, Rgba tint);
Rgba Hex(std::uint32_t rgb, std::uint8_t alpha = 255);
// A health bar's fill at `fraction` (0..1) of full health: green, through yellow, to red.
Rgba HealthColour(float fraction);

// Rotation, uniform scale and translation, applied to every vertex of the shapes drawn.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  SDL_FPoint Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  // A frame at (x, y) whose +x axis points along (dirX, dirY), scaled by s.
  static Affine Frame(float x, float y, float dirX, float dirY, float s);
};

class Gfx {
 public:
  explicit Gfx(SDL_Renderer* renderer);
  ~Gfx();
  Gfx(const Gfx&) = delete;
  Gfx& operator=(const Gfx&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }

  // Everything drawn is multiplied by this opacity (fading corpses, tweened panels).
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  float alpha() const { return alpha_; }
  void SetTransform(const Affine& t) { xf_ = t; }
  void ResetTransform() { xf_ = Affine{}; }
  const Affine& transform() const { return xf_; }
  // Additive blending makes glows and flashes brighten what is under them.
  void SetAdditive(bool additive);
  void SetClip(const SDL_Rect* clip);

  void FillRect(float x, float y, float w, float h, Rgba c);
  void FillGradientRect(float x, float y, float w, float h, Rgba top, Rgba bottom);
  void FillHorizontalGradient(float x, float y, float w, float h, Rgba left, Rgba right);
  void FrameRect(float x, float y, float w, float h, float thickness, Rgba c);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
  void FillRoundedGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
  void FrameRoundedRect(float x, float y, float w, float h, float radius, float thickness, Rgba c);
  void FillCircle(float cx, float cy, float r, Rgba c);
  // A disc whose colour runs from `centre` to `edge` (usually transparent): shadows, glows.
  void FillRadial(float cx, float cy, float r, Rgba centre, Rgba edge);
  void FillEllipse(float cx, float cy, float rx, float ry, Rgba c);
  void FillRadialEllipse(float cx, float cy, float rx, float ry, Rgba centre, Rgba edge);
  // A ring between radii r0 < r1 over an arc (radians, 0 along +x, turning towards +y).
  void FillArc(float cx, float cy, float r0, float r1, float start, float sweep, Rgba c);
  void FillTriangle(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, Rgba c);
  void FillQuad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, Rgba c);
  void FillConvex(const SDL_FPoint* points, int count, Rgba c);
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  void LineGradient(float x0, float y0, float x1, float y1, float width0, float width1, Rgba c0, Rgba c1);
  // Draws a whole texture (or the source part of it) into a rectangle, through the transform's
  // translation and scale only.
  void DrawTexture(SDL_Texture* t, const SDL_Rect* src, SDL_FRect dst, Rgba tint);

  // A textured quad: the part `uv` (0..1 of the texture) centred at (cx, cy), `halfW` x `halfH`
  // pixels turned by the angle whose cosine and sine are given, tinted by `c` through the vertex
  // colours. Quads of one texture batch into one draw call; shapes between them end the batch.
  void Sprite(SDL_Texture* t, SDL_FRect uv, float cx, float cy, float halfW, float halfH, float cosA, float sinA, Rgba c);
  // The same with the quad's own box around (cx, cy), before the turn, in pixels.
  void SpriteBox(SDL_Texture* t, SDL_FRect uv, float cx, float cy, SDL_FRect box, float cosA, float sinA, Rgba c);

  // Hands the batched triangles to SDL. Called before anything that draws outside the batch.
  void Flush();
  // Draws from now on with another renderer (the buffers stay, so they live across frames).
  void Retarget(SDL_Renderer* renderer);

 private:
  // Most points on a circle's outline.
  static constexpr int kMaxSegments = 64;
  static const SDL_FPoint* UnitCircle(int segments);
  int Vertex(float x, float y, Rgba c);
  void Tri(int i0, int i1, int i2);
  static int Segments(float radiusPixels);
  float ScaleOfTransform() const;

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;  // of the batch being gathered; nullptr for shapes
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  Affine xf_;
  float alpha_ = 1;
  bool additive_ = false;
};

}  // namespace frontend
