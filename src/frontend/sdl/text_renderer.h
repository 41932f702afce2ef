#pragma once
// UI text through SDL_ttf with the DejaVu fonts: our own word wrapping (so that a text can be
// measured before it is drawn and shrunk to fit its rectangle), alignment, a dark outline (or the
// player's strong one), the player's text size on every text, and a least-recently-used cache of
// rendered textures keyed by text, size, outline and layout.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/gfx.h"
#include "platform/engine/ui.h"

namespace frontend {

struct TextStyle {
  float pixelSize = 28;
  Rgba color;
  engine::TextAlign align = engine::TextAlign::Center;
  engine::TextVAlign valign = engine::TextVAlign::Middle;
  bool wrap = true;
  bool bold = false;
  bool outline = true;
};

// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf: $WAVEBREAK_FONT_DIR first, then the
// usual system places. Empty, with `why` naming where it looked, when the fonts are missing.
std::string FindFontFolder(std::string* why);

// What one text came to when it was drawn: the size asked of it (its own size times the
// player's text scale), the size it was drawn at once shrunk to fit its box, and whether it fits
// at all (one that does not fit even at the least size spills over its box).
struct TextLayout {
  std::string text;
  SDL_FRect box;
  int wanted = 0;  // pixels
  int pixels = 0;
  bool fits = true;
};

class TextRenderer {
 public:
  // Textures kept for re-use; a HUD shows a few dozen texts, the shop and menus a hundred.
  static constexpr std::size_t kCacheLimit = 384;

  TextRenderer() = default;
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Reads the fonts; false with a message when they cannot be found or opened.
  bool Open(std::string* error);
  // The player's text options, on every text drawn from now on: `scale` multiplies each text's
  // size (it still shrinks to fit its box), and `strongOutline` makes every outlined text's edge
  // opaque black and twice as thick.
  void SetLook(float scale, bool strongOutline);
  float scale() const { return scale_; }
  // Pixels no text is drawn under from now on, however little room it has (0: the renderer's
  // own least size); a text that still does not fit at it overflows its box rather than be cut.
  void SetFloor(float pixels);
  // The smallest text size drawn since the last Forget (pixels), 0 for none.
  int smallestDrawn() const { return smallest_; }
  void ForgetSmallest() { smallest_ = 0; }
  // Draws inside `box` (SDL pixels), shrinking the size until the wrapped text fits, clipped to
  // the box. Lines break at spaces only: a word is never cut inside itself. The renderer is the one whose textures the cache holds.
  void Draw(Gfx& gfx, const std::string& text, const TextStyle& style, SDL_FRect box);
  std::size_t cachedTextures() const { return lru_.size(); }
  // A frame begins: the texts drawn from now on are the ones drawn() tells.
  void BeginFrame() { drawn_.clear(); }
  const std::vector<TextLayout>& drawn() const { return drawn_; }

 private:
  struct Entry {
    std::string key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  TTF_Font* Font(bool bold, int pixels);
  std::vector<std::string> Wrap(TTF_Font* font, const std::string& text, int width, bool wrap) const;
  int LineHeight(TTF_Font* font) const;
  // Pixels of outline around a text of that size (0 without one).
  int OutlineOf(const TextStyle& style, int pixels) const;
  SDL_Surface* Compose(TTF_Font* font, const std::vector<std::string>& lines, const TextStyle& style, int outline) const;
  Entry* Lookup(SDL_Renderer* r, const std::string& text, const TextStyle& style, int pixels, int boxWidth);

  std::vector<std::uint8_t> regular_, bold_;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  SDL_Renderer* owner_ = nullptr;
  bool ttfStarted_ = false;
  float scale_ = 1;
  bool strongOutline_ = false;
  std::vector<TextLayout> drawn_;
  int floor_ = 0;     // pixels, the least size of a text
  int smallest_ = 0;  // pixels, since ForgetSmallest
};

}  // namespace frontend
