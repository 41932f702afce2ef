// UI text: UTF-8 with Portuguese accents draws as single letters, the texture cache stays
// within its limit however many texts a session shows, lines break at spaces only (a word too
// wide for its box shrinks, whole), a money sign stays with its amount, and no text is drawn
// under the window's least size.
#include <algorithm>
#include <string>
#include <vector>

#include "frontend_test_util.h"
#include "frontend/sdl/gfx.h"
#include "frontend/sdl/text_renderer.h"

namespace {

struct TextTest : ::testing::Test {
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 600, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    std::string error;
    ASSERT_TRUE(text.Open(&error)) << error;
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // The ink a text leaves in `box` (its bounding box, and how many separate runs of inked rows).
  struct Ink {
    SDL_Rect box{0, 0, 0, 0};
    int lines = 0;
  };
  Ink InkOf(const std::string& s, SDL_FRect box = {10, 10, 580, 180}, float pixels = 48) {
    SDL_FillRect(surface, nullptr, 0xFF000000u);
    {
      frontend::Gfx gfx(renderer);
      frontend::TextStyle st;
      st.pixelSize = pixels;
      st.align = engine::TextAlign::Left;
      st.outline = false;
      text.Draw(gfx, s, st, box);
    }
    SDL_RenderPresent(renderer);
    int lo = surface->w, hi = -1, top = surface->h, bottom = -1;
    Ink ink;
    bool inkedRow = false;
    for (int y = 0; y < surface->h; ++y) {
      bool inked = false;
      for (int x = 0; x < surface->w; ++x) {
        auto px = *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4);
        if ((px & 0xFFFFFF) == 0) continue;
        inked = true;
        lo = std::min(lo, x), hi = std::max(hi, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
      if (inked && !inkedRow) ++ink.lines;
      inkedRow = inked;
    }
    ink.box = {lo, top, hi - lo + 1, bottom - top + 1};
    return ink;
  }
  int InkWidth(const std::string& s) { return InkOf(s).box.w; }
  // The width in pixels of each line's ink, top to bottom, of a text wrapped in a box `boxWidth`
  // wide (an accent's few clear rows above its letter do not part a line).
  std::vector<int> LineWidths(const std::string& s, int boxWidth) {
    constexpr int kLineGap = 7;  // clear rows that part two lines at 48 px
    InkOf(s, {10, 10, static_cast<float>(boxWidth), 180});
    std::vector<int> widths;
    int lo = surface->w, hi = -1, clear = kLineGap;
    for (int y = 0; y <= surface->h; ++y) {
      bool ink = false;
      for (int x = 0; y < surface->h && x < surface->w; ++x) {
        auto px = *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4);
        if ((px & 0xFFFFFF) != 0) ink = true, lo = std::min(lo, x), hi = std::max(hi, x);
      }
      clear = ink ? 0 : clear + 1;
      if ((clear == kLineGap || y == surface->h) && hi >= 0) {
        widths.push_back(hi - lo + 1);
        lo = surface->w, hi = -1;
      }
    }
    return widths;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  frontend::TextRenderer text;
};

TEST_F(TextTest, AccentedLettersAreSingleLetters) {
  // Read as bytes instead of UTF-8, "ção" would draw four or five glyphs and come out wider.
  struct Case {
    const char *plain, *accented;
  } cases[] = {{"cao", "ção"}, {"Nivel", "Nível"}, {"acao", "ação"}, {"musica", "música"}, {"voce", "você"}};
  for (const Case& c : cases) {
    int plain = InkWidth(c.plain), accented = InkWidth(c.accented);
    ASSERT_GT(plain, 20) << c.plain;
    EXPECT_NEAR(accented, plain, plain * 0.12) << c.accented;
  }
}

// A box that fits a line up to the amount but not its "$": the sign goes to the next line with
// its amount, never alone.
TEST_F(TextTest, AMoneySignStaysWithItsAmount) {
  struct Case {
    const char *fits, *text;
  } cases[] = {{"Watch a video: +2000", "Watch a video: +2000 $"}, {"Veja um vídeo: +2000", "Veja um vídeo: +2000 $"},
               {"Comprar: 1000", "Comprar: 1000 $"}};
  const int sign = InkWidth("$");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<int> lines = LineWidths(c.text, InkWidth(c.fits) + 8);
    ASSERT_GE(lines.size(), 2u);
    for (int w : lines) EXPECT_GT(w, 2 * sign) << "a line holds the sign alone";
  }
}

TEST_F(TextTest, TheCacheStaysWithinItsLimit) {
  frontend::Gfx gfx(renderer);
  frontend::TextStyle st;
  for (int i = 0; i < 600; ++i) text.Draw(gfx, "Zombies: " + std::to_string(i), st, {0, 0, 600, 200});
  EXPECT_LE(text.cachedTextures(), frontend::TextRenderer::kCacheLimit);
  const std::size_t before = text.cachedTextures();
  // One text in several colours (a blinking count-down) is one texture.
  for (std::uint8_t c : {10, 80, 160, 240}) {
    st.color = {c, 255, c, 255};
    text.Draw(gfx, "Zombies: 599", st, {0, 0, 600, 200});
  }
  EXPECT_EQ(text.cachedTextures(), before);
}

TEST_F(TextTest, LinesBreakAtSpacesOnlyAndAWordTooWideShrinksWhole) {
  // Two words in a box one word wide wrap at their space, each whole, at the size asked for.
  const Ink two = InkOf("Heavy Melee", {10, 10, 200, 180});
  EXPECT_EQ(two.lines, 2);
  EXPECT_GT(two.box.h, 60) << "two lines at 48 pixels";
  // One word wider than its box is never cut between its letters: it shrinks until it fits.
  const Ink one = InkOf("Survivor", {10, 10, 90, 180});
  EXPECT_EQ(one.lines, 1) << "the word was broken inside itself";
  EXPECT_LE(one.box.w, 92);
  EXPECT_LT(one.box.h, 30);
}

TEST_F(TextTest, NoTextIsDrawnUnderTheFloorAndTheSmallestIsReported) {
  EXPECT_EQ(text.smallestDrawn(), 0);
  const Ink free = InkOf("Survivor", {10, 10, 90, 180});
  EXPECT_LT(text.smallestDrawn(), 36) << "shrunk to its box";
  text.SetFloor(36);
  text.ForgetSmallest();
  const Ink floored = InkOf("Survivor", {10, 10, 90, 180});
  EXPECT_EQ(text.smallestDrawn(), 36);
  EXPECT_EQ(floored.lines, 1) << "at the floor the word still is not cut";
  EXPECT_GT(floored.box.w, free.box.w * 1.4) << "a word too wide at the floor spills over its box, whole";
  InkOf("5 px", {10, 10, 300, 100}, 5);
  EXPECT_EQ(text.smallestDrawn(), 36);
  InkOf("a big one", {10, 10, 580, 180}, 60);
  EXPECT_EQ(text.smallestDrawn(), 36) << "the smallest of the texts drawn";
}

}  // namespace
