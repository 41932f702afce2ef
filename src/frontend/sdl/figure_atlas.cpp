#include "frontend/sdl/figure_atlas.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace frontend {

namespace {

constexpr float kTau = 6.2831853f;
// Figures are drawn this many times larger than they are kept, then averaged down: the
// triangles' hard edges become smooth ones.
constexpr int kSupersample = 4;
// A bake serves zooms within this fraction of the one it was made at.
constexpr float kZoomSlack = 0.25f;
// Pixels of empty border around each cell, so filtering never reads a neighbour.
constexpr int kPad = 2;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

std::uint32_t Pack(float r, float g, float b, float a) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return ch(a) << 24 | ch(r) << 16 | ch(g) << 8 | ch(b);
}

// The drawn size of the look relative to the pose's radius.
float ScaleOf(const FigurePose& pose, const std::string& look) { return pose.lookScale > 0 ? pose.lookScale : LookScale(look); }

// A soft shadow laid under a kept picture.
struct Shadow {
  float x, y, rx, ry;  // pixels of the kept picture
};

// Averages kSupersample x kSupersample blocks of `big` into `out`. Drawn over transparent black,
// the big picture's colours are already weighted by their coverage; the average is divided back
// so that the kept pixels carry plain colours. A faint light rim is laid under the edge, so dark
// figures still stand out on dark floors.
void Reduce(const SDL_Surface* big, SDL_Surface* out, bool rim, const Shadow* shadow) {
  const int w = out->w, h = out->h;
  std::vector<float> px(static_cast<std::size_t>(w * h) * 4);
  const auto* src = static_cast<const std::uint8_t*>(big->pixels);
  const float norm = 1.0f / (kSupersample * kSupersample);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSupersample; ++sy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y * kSupersample + sy) * big->pitch);
        for (int sx = 0; sx < kSupersample; ++sx) {
          const std::uint32_t p = row[x * kSupersample + sx];
          a += static_cast<float>(p >> 24);
          r += static_cast<float>((p >> 16) & 255);
          g += static_cast<float>((p >> 8) & 255);
          b += static_cast<float>(p & 255);
        }
      }
      float* o = &px[static_cast<std::size_t>(y * w + x) * 4];
      o[0] = r * norm, o[1] = g * norm, o[2] = b * norm, o[3] = a * norm;
    }
  auto* dst = static_cast<std::uint8_t*>(out->pixels);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      const float* p = &px[static_cast<std::size_t>(y * w + x) * 4];
      float r = p[0], g = p[1], b = p[2], a = p[3];  // colours weighted by coverage
      if (rim) {
        float around = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h) around = std::max(around, px[static_cast<std::size_t>(ny * w + nx) * 4 + 3]);
          }
        // Under the figure: what it leaves uncovered of the rim shows.
        const float rimAlpha = std::max(0.0f, around - a) * 0.4f * (1 - a / 255.0f);
        r += 200 * rimAlpha / 255.0f;
        g += 214 * rimAlpha / 255.0f;
        b += 190 * rimAlpha / 255.0f;
        a += rimAlpha;
      }
      if (shadow) {
        // Black under everything: only the coverage grows.
        const float dx = (static_cast<float>(x) + 0.5f - shadow->x) / shadow->rx, dy = (static_cast<float>(y) + 0.5f - shadow->y) / shadow->ry;
        a += std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy)) * 110 * (1 - a / 255.0f);
      }
      row[x] = a < 0.5f ? 0 : Pack(r * 255 / a, g * 255 / a, b * 255 / a, a);
    }
  }
}

}  // namespace

FigureAtlas::Cell FigureAtlas::Tried() {
  Cell c;
  c.tried = true;
  return c;
}

FigureAtlas::~FigureAtlas() { Release(); }

void FigureAtlas::Release() {
  for (Page& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  pages_.clear();
  looks_.clear();
  shadow_ = flash_ = Cell{};
}

void FigureAtlas::Begin(SDL_Renderer* renderer, float ppm) {
  if (renderer == renderer_ && bakedPpm_ > 0 && std::fabs(ppm - bakedPpm_) <= bakedPpm_ * kZoomSlack) return;
  Release();
  renderer_ = renderer;
  bakedPpm_ = std::max(1.0f, ppm);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool FigureAtlas::Place(int w, int h, int* page, SDL_Rect* at) {
  if (w > kPageSize || h > kPageSize) return false;
  for (int i = 0; i <= static_cast<int>(pages_.size()); ++i) {
    if (i == static_cast<int>(pages_.size())) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
      if (!t) return false;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      // Cleared once, so that nothing a filter might touch holds stale memory.
      std::vector<std::uint32_t> zero(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
      SDL_UpdateTexture(t, nullptr, zero.data(), kPageSize * 4);
      pages_.push_back({t});
    }
    Page& p = pages_[static_cast<std::size_t>(i)];
    if (p.shelfX + w > kPageSize) {
      p.shelfY += p.shelfHeight;
      p.shelfX = p.shelfHeight = 0;
    }
    if (p.shelfY + h > kPageSize) continue;
    *page = i;
    *at = {p.shelfX, p.shelfY, w, h};
    p.shelfX += w;
    p.shelfHeight = std::max(p.shelfHeight, h);
    return true;
  }
  return false;
}

FigureAtlas::Cell FigureAtlas::Keep(const SDL_Surface* picture, SDL_Rect part, float ppm) {
  Cell cell;
  cell.tried = true;
  int page = 0;
  SDL_Rect at{};
  if (!Place(part.w, part.h, &page, &at)) return cell;
  const auto* first = static_cast<const std::uint8_t*>(picture->pixels) + static_cast<std::ptrdiff_t>(part.y) * picture->pitch + part.x * 4;
  SDL_UpdateTexture(pages_[static_cast<std::size_t>(page)].texture, &at, first, picture->pitch);
  cell.page = page;
  cell.pixels = at;
  const float k = 1.0f / kPageSize;
  cell.uv = {static_cast<float>(at.x) * k, static_cast<float>(at.y) * k, static_cast<float>(at.w) * k, static_cast<float>(at.h) * k};
  const float mid = static_cast<float>(picture->w) * 0.5f;
  cell.box = {(static_cast<float>(part.x) - mid) / ppm, (static_cast<float>(part.y) - mid) / ppm, static_cast<float>(part.w) / ppm,
              static_cast<float>(part.h) / ppm};
  return cell;
}

FigureAtlas::Cell FigureAtlas::Bake(const FigurePose& pose, const std::string& look, bool withShadow) {
  // Arms, guns and a body lying down stay within two of its drawn radii of its centre.
  const float R = pose.radius * ScaleOf(pose, look);
  const int side = static_cast<int>(std::ceil(4 * R * bakedPpm_)) + 2 * kPad;
  SurfacePtr big = NewSurface(side * kSupersample, side * kSupersample), small = NewSurface(side, side);
  if (!big || !small) return Tried();
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(big.get())) {
    {
      Gfx gfx(r);
      const float c = static_cast<float>(side * kSupersample) * 0.5f;
      DrawFigureAt(gfx, {c, c}, bakedPpm_ * kSupersample, pose, look);
    }
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
  }
  // As DrawFigureShadow lays it: down and to the right on the screen, whatever the turn.
  const float r = R * bakedPpm_, mid = static_cast<float>(side) * 0.5f;
  const Shadow shadow{mid + r * 0.22f, mid + r * 0.28f, r * 1.25f, r * 1.1f};
  Reduce(big.get(), small.get(), pose.deadFor < 0, withShadow ? &shadow : nullptr);
  // Kept cut to what it covers, with a pixel of border for the filter: a copy costs its area,
  // and the figure covers about a third of its square.
  int x0 = side, y0 = side, x1 = -1, y1 = -1;
  for (int y = 0; y < side; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(small->pixels) + static_cast<std::ptrdiff_t>(y) * small->pitch);
    for (int x = 0; x < side; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) x0 = y0 = x1 = y1 = side / 2;
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1), x1 = std::min(side - 1, x1 + 1), y1 = std::min(side - 1, y1 + 1);
  return Keep(small.get(), {x0, y0, x1 - x0 + 1, y1 - y0 + 1}, bakedPpm_);
}

FigureAtlas::Cell FigureAtlas::Disc(bool shadow) {
  const int side = 64;
  SurfacePtr s = NewSurface(side, side);
  if (!s) return Tried();
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / (side * 0.5f) - 1, dy = (static_cast<float>(y) + 0.5f) / (side * 0.5f) - 1;
      const float d = std::sqrt(dx * dx + dy * dy) * (side * 0.5f) / (side * 0.5f - kPad);
      // A shadow falls off from the middle; a flash is a solid disc with a soft edge.
      const float a = shadow ? std::max(0.0f, 1 - d) * 110 : std::clamp((1 - d) * 8, 0.0f, 1.0f) * 255;
      reinterpret_cast<std::uint32_t*>(px + static_cast<std::ptrdiff_t>(y) * s->pitch)[x] =
          shadow ? Pack(0, 0, 0, a) : Pack(255, 255, 255, a);
    }
  return Keep(s.get(), {0, 0, side, side}, side * 0.5f);
}

FigureAtlas::Look& FigureAtlas::LookFor(const FigurePose& pose, const std::string& look) {
  const int variant = LookHasVariants(look) ? std::abs(pose.variant) % kLookVariants : 0;
  key_.assign(look);
  key_ += '|';
  key_ += static_cast<char>('0' + variant);
  key_ += '|';
  if (pose.player) key_ += pose.weapon;
  key_ += '|';
  key_ += std::to_string(static_cast<int>(std::lround(pose.radius * 100)));
  if (auto it = looks_.find(key_); it != looks_.end()) return *it->second;
  auto owned = std::make_unique<Look>();
  Look& baked = *owned;
  FigurePose p;
  p.radius = pose.radius;
  p.player = pose.player;
  p.variant = variant;
  p.weapon = pose.player ? pose.weapon : std::string();
  p.facing = {1, 0};
  for (int i = 0; i < kWalkFrames; ++i) {
    p.walkPhase = kTau * static_cast<float>(i) / kWalkFrames;
    baked.walk[i] = Bake(p, look, false);
  }
  p.walkPhase = 0;
  baked.pose = p;
  baked.look = look;
  p.deadFor = 0;
  baked.dead = Bake(p, look, false);
  return *looks_.emplace(key_, std::move(owned)).first->second;
}

const FigureAtlas::Cell& FigureAtlas::Turned(Look& baked, int turn, int frame) {
  Cell& cell = baked.turned[turn][frame];
  if (cell.tried) return cell;
  FigurePose p = baked.pose;
  const float a = kTau * static_cast<float>(turn) / kTurns;
  p.facing = {std::cos(a), std::sin(a)};
  if (frame == kWalkFrames) p.deadFor = 0;
  else p.walkPhase = kTau * static_cast<float>(frame) / kWalkFrames;
  // Drawn unturned, these carry their shadow: one copy a figure.
  // Baked or not, it is not tried again: with a full atlas the turning quad stands in.
  cell = Bake(p, baked.look, frame != kWalkFrames);
  return cell;
}

void FigureAtlas::DrawShadow(Gfx& gfx, const View& v, const FigurePose& pose, const std::string& look) {
  if (pose.deadFor >= 0 || software_) return;
  if (!shadow_.tried && renderer_) shadow_ = Disc(true);
  if (shadow_.page < 0) return DrawFigureShadow(gfx, v, pose, look);
  const SDL_FPoint s = v.ToScreen(pose.position);
  const float r = pose.radius * ScaleOf(pose, look) * v.pixelsPerMetre;
  gfx.Sprite(pages_[static_cast<std::size_t>(shadow_.page)].texture, shadow_.uv, s.x + r * 0.22f, s.y + r * 0.28f, r * 1.25f, r * 1.1f,
             1, 0, Rgba{255, 255, 255, 255});
}

void FigureAtlas::Draw(Gfx& gfx, const View& v, const FigurePose& pose, const std::string& look) {
  Look& baked = LookFor(pose, look);
  const bool dead = pose.deadFor >= 0;
  const int frame = static_cast<int>(std::lround(pose.walkPhase / kTau * kWalkFrames)) % kWalkFrames;
  const Cell* cell = dead ? &baked.dead : &baked.walk[std::max(0, frame)];
  const SDL_FPoint s = v.ToScreen(pose.position);
  engine::Vec2 f = pose.facing.Normalized();
  if (f.Length() < 0.5f) f = {0, 1};
  bool turned = false;
  if (software_) {
    const float angle = std::atan2(f.y, f.x);
    const int turn = static_cast<int>(std::lround(angle / kTau * kTurns + kTurns)) % kTurns;
    const Cell& t = Turned(baked, turn, dead ? kWalkFrames : std::max(0, frame));
    if (t.page >= 0) {
      cell = &t;
      turned = true;
    }
  }
  if (cell->page < 0) return DrawFigure(gfx, v, pose, look);
  const float ppm = v.pixelsPerMetre;
  const SDL_FRect box{cell->box.x * ppm, cell->box.y * ppm, cell->box.w * ppm, cell->box.h * ppm};
  Rgba tint{255, 255, 255, 255};
  if (dead) {
    // Corpses fade out over a few seconds; squared, as the vector drawing of them did.
    const float fade = std::clamp(1.0f - pose.deadFor / 3.0f, 0.0f, 1.0f);
    tint.a = static_cast<std::uint8_t>(255 * fade * fade);
  } else if (pose.hitFlash > 0) {
    tint = MixRgba(tint, Rgba{255, 150, 140, 255}, pose.hitFlash);
  }
  SDL_Texture* page = pages_[static_cast<std::size_t>(cell->page)].texture;
  // The software renderer copies faster than it draws textured triangles.
  if (turned) gfx.DrawTexture(page, &cell->pixels, {s.x + box.x, s.y + box.y, box.w, box.h}, tint);
  else gfx.SpriteBox(page, cell->uv, s.x, s.y, box, f.x, -f.y, tint);
  if (!dead && pose.hitFlash > 0) {
    if (!flash_.tried) flash_ = Disc(false);
    if (flash_.page < 0) return;
    const float r = pose.radius * ScaleOf(pose, look) * 0.95f * v.pixelsPerMetre;
    gfx.Sprite(pages_[static_cast<std::size_t>(flash_.page)].texture, flash_.uv, s.x, s.y, r, r, 1, 0,
               Rgba{255, 255, 255, static_cast<std::uint8_t>(150 * pose.hitFlash)});
  }
}

}  // namespace frontend
