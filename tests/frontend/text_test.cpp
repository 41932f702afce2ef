// UI text: UTF-8 with Portuguese accents draws as single letters, and the texture cache stays
// within its limit however many texts a session shows.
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
  // The width in pixels of the ink a text leaves, left-aligned in a wide box.
  int InkWidth(const std::string& s) {
    const std::vector<int> lines = LineWidths(s, 580);
    return *std::max_element(lines.begin(), lines.end());
  }
  // The width in pixels of each line's ink, top to bottom, of a text wrapped in a box `boxWidth`
  // wide (an accent's few clear rows above its letter do not part a line).
  std::vector<int> LineWidths(const std::string& s, int boxWidth) {
    constexpr int kLineGap = 7;  // clear rows that part two lines at 48 px
    SDL_FillRect(surface, nullptr, 0xFF000000u);
    {
      frontend::Gfx gfx(renderer);
      frontend::TextStyle st;
      st.pixelSize = 48;
      st.align = engine::TextAlign::Left;
      st.outline = false;
      text.Draw(gfx, s, st, {10, 10, static_cast<float>(boxWidth), 180});
    }
    SDL_RenderPresent(renderer);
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
    if (widths.empty()) widths.push_back(0);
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

}  // namespace
