/*
 * Draws UI text by picking a size that fits, rendering it to a white texture and tinting that
 * texture at draw time. Open must succeed first: it loads both font files into memory, and Font
 * opens sizes from those bytes on demand. Draw then shrinks the size using Wrap and measurement,
 * and Lookup fetches the finished texture from a least-recently-used cache, calling Wrap and
 * Compose on a miss. The list lru_ holds the textures and index_ finds them by key, so the two
 * must change together.
 */
#include "frontend/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine/os.h"

namespace frontend {

namespace {

constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
// Fonts kept open at once; sizes change with the window and with shrink-to-fit.
constexpr std::size_t kFontLimit = 48;
constexpr int kMinPixels = 7;

// Opens the file for reading, so one that exists but cannot be read counts as absent.
bool FileExists(const std::string& path) {
  std::ifstream f(engine::os::Utf8Path(path), std::ios::binary);
  return f.good();
}

// A file that cannot be opened gives an empty vector, which Font later turns into nullptr.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(engine::os::Utf8Path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Measures a single line without its outline. Empty text and a failed measurement both count as 0
// wide.
int Width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// The caller owns the surface. Sizes are raised to at least 1 by 1 because a texture cannot be
// made from an empty surface, and the zero fill makes each pixel fully transparent.
SDL_Surface* NewSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, 0);
  return s;
}

}  // namespace

std::string FindFontFolder(std::string* why) {
  std::vector<std::string> places;
  // A variable that is set but empty is skipped, otherwise the search would try the root folder.
  if (const char* env = std::getenv("WAVEBREAK_FONT_DIR"); env && *env) places.emplace_back(env);
  // A game unpacked with its fonts (the Windows build) carries them beside its executable.
  if (const auto exe = engine::os::ExecutableFolder(); !exe.empty()) {
    places.push_back(engine::os::Utf8Text(exe / "fonts"));
  }
  places.insert(places.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                               "/usr/local/share/fonts/dejavu", "/usr/local/share/fonts"});
  // Both files have to be in the same folder, so a place with only the regular face is passed
  // over. The first match wins, which puts the environment variable ahead of the executable's
  // folder and the system places.
  for (const auto& p : places)
    if (FileExists(p + "/" + kRegularFile) && FileExists(p + "/" + kBoldFile)) return p;
  if (why) {
    *why = std::string("the fonts ") + kRegularFile + " and " + kBoldFile + " were not found in";
    for (const auto& p : places) *why += " " + p;
    *why += " (install the package fonts-dejavu-core, or set WAVEBREAK_FONT_DIR)";
  }
  return {};
}

// Order matters here: fonts must be closed before TTF_Quit, and the renderer that made the
// textures must still exist. The font bytes are members, so they outlive this body and remain
// valid while the fonts close.
TextRenderer::~TextRenderer() {
  for (auto& e : lru_) SDL_DestroyTexture(e.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

bool TextRenderer::Open(std::string* error) {
  std::string why;
  std::string dir = FindFontFolder(&why);
  if (dir.empty()) {
    if (error) *error = why;
    return false;
  }
  regular_ = ReadFile(dir + "/" + kRegularFile);
  bold_ = ReadFile(dir + "/" + kBoldFile);
  // The flag pairs one TTF_Init with the one TTF_Quit in the destructor, even if Open is called
  // again.
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("the font library did not start: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  // Opening each face at a trial size shows that the bytes really are usable fonts, so a damaged
  // file is reported here and not at the first text.
  if (!Font(false, 16) || !Font(true, 16)) {
    if (error) *error = "the fonts in " + dir + " could not be opened: " + TTF_GetError();
    return false;
  }
  return true;
}

// The pointer is good only until a later call for a new size, which may close every open font.
// Callers therefore ask again for each size and never store the result.
TTF_Font* TextRenderer::Font(bool bold, int pixels) {
  auto key = std::make_pair(bold, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // At 48 open fonts the whole table is dropped instead of tracking which was used last. Finished
  // textures do not depend on an open font, so the text cache is unaffected.
  if (fonts_.size() >= kFontLimit) {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  const auto& bytes = bold ? bold_ : regular_;
  if (bytes.empty()) return nullptr;
  // SDL reads straight from regular_ or bold_ without copying, so those vectors must not change or
  // go away while a font is open. The 1 hands the stream to SDL_ttf, which frees it even when
  // opening fails.
  TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixels);
  if (!f) return nullptr;
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

void TextRenderer::SetFloor(float pixels) {
  // Rounds up so that the limit is never undercut: 9.2 becomes 10. Zero, negative and non-finite
  // values give 0, which leaves kMinPixels as the limit in Draw.
  floor_ = std::isfinite(pixels) && pixels > 0 ? static_cast<int>(std::ceil(pixels)) : 0;
}

// Cached textures need no clearing when the look changes, since both the resulting pixel size and
// the outline kind are part of the cache key.
void TextRenderer::SetLook(float scale, bool strongOutline) {
  scale_ = std::isfinite(scale) && scale > 0 ? scale : 1;
  strongOutline_ = strongOutline;
}

int TextRenderer::OutlineOf(const TextStyle& style, int pixels) const {
  if (!style.outline) return 0;
  // At 28 pixels the soft outline is 2 and the strong one 4; below 14 pixels the division gives 0
  // and the minimum of 1 applies.
  const int soft = std::max(1, pixels / 14);
  return strongOutline_ ? 2 * soft : soft;
}

int TextRenderer::LineHeight(TTF_Font* f) const { return std::max(1, TTF_FontLineSkip(f)); }

std::vector<std::string> TextRenderer::Wrap(TTF_Font* f, const std::string& text, int width, bool wrap) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets empty text yield one empty line and a trailing newline yield a last empty one:
  // "a\n" gives "a" and "".
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (!wrap || Width(f, para) <= width) {
      lines.push_back(para);
    } else {
      std::string line;
      std::size_t i = 0;
      while (i < para.size()) {
        // For "2000 $ now" the break moves from the space after 2000 to the one after the sign,
        // giving the word "2000 $". In "cost $5" the sign is followed by a digit, so the ordinary
        // break stays.
        std::size_t sp = para.find(' ', i);
        // A money sign after its amount ("2000 $") goes with it, never alone on a line.
        while (sp != std::string::npos && para.compare(sp + 1, 1, "$") == 0 && (sp + 2 == para.size() || para[sp + 2] == ' '))
          sp = para.find(' ', sp + 1);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        i = sp == std::string::npos ? para.size() : sp + 1;
        std::string candidate = line.empty() ? word : line + " " + word;
        // Words are added greedily, and the whole candidate is measured each time because kerning
        // and spaces make the sum of word widths unreliable.
        if (Width(f, candidate) <= width) {
          line = candidate;
          continue;
        }
        // A word wider than the box takes a line of its own, whole: the size shrinks to fit it.
        if (!line.empty()) lines.push_back(line);
        line = word;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The caller owns the returned surface, or gets nullptr if none could be made. Each side has room
// for the outline, so stamping it does not cut its edge.
SDL_Surface* TextRenderer::Compose(TTF_Font* f, const std::vector<std::string>& lines, const TextStyle& style,
                                   int outline) const {
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, Width(f, l));
  const int skip = LineHeight(f);
  const int w = widest + 2 * outline;
  const int h = skip * static_cast<int>(lines.size()) + 2 * outline;
  SDL_Surface* fill = NewSurface(w, h);
  SDL_Surface* dark = outline > 0 ? NewSurface(w, h) : nullptr;
  if (!fill) return nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    int lw = Width(f, lines[i]);
    // Aligns lines against the widest one, not the box, which Draw handles. With widest 100, a
    // line of 60 and outline 2, right alignment starts at 42 and centring at 22.
    int x = outline + (style.align == engine::TextAlign::Left     ? 0
                       : style.align == engine::TextAlign::Right ? widest - lw
                                                                  : (widest - lw) / 2);
    SDL_Rect at{x, outline + skip * static_cast<int>(i), 0, 0};
    // White glyphs: the colour is applied when drawing, so one texture serves every colour.
    if (SDL_Surface* g = TTF_RenderUTF8_Blended(f, lines[i].c_str(), SDL_Color{255, 255, 255, 255})) {
      SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(g, nullptr, fill, &at);
      SDL_FreeSurface(g);
    }
  }
  if (!dark) return fill;
  // The outline is the glyphs' shape in near-black stamped around each glyph; the strong one is
  // opaque black, stamped at half its width too so that no thin stroke leaves a gap in it.
  SDL_Surface* shadow = SDL_ConvertSurfaceFormat(fill, SDL_PIXELFORMAT_ARGB8888, 0);
  if (shadow) {
    if (strongOutline_) SDL_SetSurfaceColorMod(shadow, 0, 0, 0);
    else SDL_SetSurfaceColorMod(shadow, 10, 10, 14);
    SDL_SetSurfaceAlphaMod(shadow, strongOutline_ ? 255 : 210);
    SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_BLEND);
    const int steps = strongOutline_ ? 16 : outline > 1 ? 12 : 8;
    // A strong outline of 4 is stamped in rings of radius 4 and 2. The soft one has a second reach
    // of 0, which is skipped.
    for (const int reach : {outline, strongOutline_ ? outline / 2 : 0}) {
      if (reach <= 0) continue;
      for (int k = 0; k < steps; ++k) {
        float ang = 6.2831853f * static_cast<float>(k) / static_cast<float>(steps);
        SDL_Rect at{static_cast<int>(std::lround(std::cos(ang) * reach)), static_cast<int>(std::lround(std::sin(ang) * reach)), 0, 0};
        SDL_BlitSurface(shadow, nullptr, dark, &at);
      }
    }
    SDL_FreeSurface(shadow);
  }
  SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
  // The white glyphs go on last so that they cover the dark stamps beneath them.
  SDL_BlitSurface(fill, nullptr, dark, nullptr);
  SDL_FreeSurface(fill);
  return dark;
}

// The returned entry belongs to the cache and may be evicted by a later call, so use it at once.
TextRenderer::Entry* TextRenderer::Lookup(SDL_Renderer* r, const std::string& text, const TextStyle& style, int pixels,
                                          int boxWidth) {
  // Textures belong to the renderer that created them, so a different renderer empties the cache.
  if (owner_ != r) {
    for (auto& e : lru_) SDL_DestroyTexture(e.texture);
    lru_.clear();
    index_.clear();
    owner_ = r;
  }
  TTF_Font* f = Font(style.bold, pixels);
  if (!f) return nullptr;
  const int outline = OutlineOf(style, pixels);
  // Everything that changes the pixels must be in this key. Colour and vertical alignment are left
  // out because Draw applies them later, and width counts only for wrapped text. The free text
  // comes last so that a '|' inside it cannot be mistaken for a separator.
  std::string key = std::to_string(pixels) + '|' + (style.bold ? 'b' : 'r') + (!style.outline ? '-' : strongOutline_ ? 'O' : 'o') +
                    static_cast<char>('0' + static_cast<int>(style.align)) + '|' +
                    std::to_string(style.wrap ? boxWidth : 0) + '|' + text;
  if (auto it = index_.find(key); it != index_.end()) {
    // Splicing moves the node without invalidating list iterators, so index_ stays correct.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &lru_.front();
  }
  auto lines = Wrap(f, text, std::max(1, boxWidth - 2 * outline), style.wrap);
  SDL_Surface* s = Compose(f, lines, style, outline);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  Entry e{key, t, s->w, s->h};
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  lru_.push_front(std::move(e));
  index_[key] = lru_.begin();
  while (lru_.size() > kCacheLimit) {
    SDL_DestroyTexture(lru_.back().texture);
    // The index entry goes first, because its key is read from the list node that pop_back
    // destroys.
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
  return &lru_.front();
}

void TextRenderer::Draw(Gfx& gfx, const std::string& text, const TextStyle& style, SDL_FRect box) {
  if (text.find_first_not_of(" \n\r\t") == std::string::npos || box.w < 2 || box.h < 2 || style.color.a == 0) return;
  const int boxW = static_cast<int>(box.w);
  const int least = std::max(kMinPixels, floor_);
  const int wanted = std::max(least, static_cast<int>(std::lround(style.pixelSize * scale_)));
  int pixels = wanted;
  bool fits = false;
  // Shrink until the text fits, so that a long translation or a small window stays readable.
  for (;;) {
    TTF_Font* f = Font(style.bold, pixels);
    if (!f) return;
    const int outline = OutlineOf(style, pixels);
    auto lines = Wrap(f, text, std::max(1, boxW - 2 * outline), style.wrap);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, Width(f, l));
    int h = LineHeight(f) * static_cast<int>(lines.size());
    fits = h <= box.h + 1 && widest <= box.w + 1;
    if (fits || pixels <= least) break;
    // Truncation gives 28, 25, 22, 19 and so on. Each step loses at least one pixel until the
    // least size, so the loop ends.
    pixels = std::max(least, static_cast<int>(static_cast<float>(pixels) * 0.9f));
  }
  drawn_.push_back({text, box, wanted, pixels, fits});
  Entry* e = Lookup(gfx.renderer(), text, style, pixels, boxW);
  if (!e) return;
  smallest_ = smallest_ == 0 ? pixels : std::min(smallest_, pixels);
  float x = style.align == engine::TextAlign::Left     ? box.x
            : style.align == engine::TextAlign::Right ? box.x + box.w - static_cast<float>(e->w)
                                                       : box.x + (box.w - static_cast<float>(e->w)) * 0.5f;
  float y = style.valign == engine::TextVAlign::Top      ? box.y
            : style.valign == engine::TextVAlign::Bottom ? box.y + box.h - static_cast<float>(e->h)
                                                         : box.y + (box.h - static_cast<float>(e->h)) * 0.5f;
  // Flushed before the clip changes, so that earlier drawing is not cut to this text's rectangle.
  gfx.Flush();
  SDL_Rect previous;
  bool hadClip = SDL_RenderIsClipEnabled(gfx.renderer()) == SDL_TRUE;
  if (hadClip) SDL_RenderGetClipRect(gfx.renderer(), &previous);
  // A text too big for its box even at the least size spills over it, whole.
  const SDL_FRect drawn{std::round(x), std::round(y), static_cast<float>(e->w), static_cast<float>(e->h)};
  SDL_FRect area = box;
  if (!fits) SDL_UnionFRect(&box, &drawn, &area);
  // Edges round outward: x 10.4 and width 20.3 clip from 10 to 31, so a partly covered pixel is
  // kept.
  SDL_Rect clip{static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(area.y)),
                static_cast<int>(std::ceil(area.x + area.w)) - static_cast<int>(std::floor(area.x)),
                static_cast<int>(std::ceil(area.y + area.h)) - static_cast<int>(std::floor(area.y))};
  // An outer clip still holds, even for text that spills over its box.
  if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
  SDL_RenderSetClipRect(gfx.renderer(), &clip);
  gfx.DrawTexture(e->texture, nullptr, drawn, style.color);
  SDL_RenderSetClipRect(gfx.renderer(), hadClip ? &previous : nullptr);
}

}  // namespace frontend
