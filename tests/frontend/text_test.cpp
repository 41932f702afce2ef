// UI text: UTF-8 with Portuguese accents draws as single letters, and the texture cache stays
// within its limit however many texts a session shows.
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
    SDL_FillRect(surface, nullptr, 0xFF000000u);
    {
      frontend::Gfx gfx(renderer);
      frontend::TextStyle st;
      st.pixelSize = 48;
      st.align = engine::TextAlign::Left;
      st.outline = false;
      text.Draw(gfx, s, st, {10, 10, 580, 180});
    }
    SDL_RenderPresent(renderer);
    int lo = surface->w, hi = -1;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) {
        auto px = *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4);
        if ((px & 0xFFFFFF) != 0) lo = std::min(lo, x), hi = std::max(hi, x);
      }
    return hi - lo + 1;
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
