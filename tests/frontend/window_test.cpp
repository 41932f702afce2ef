// The real window (under Xvfb in CI): it opens, runs the world at its fixed step, keeps the
// device's screen size equal to what it draws, and saves a screenshot before it quits.
#include "frontend_test_util.h"

using frontend_test::Load;
using frontend_test::ReadFixture;

namespace {

struct Window : ::testing::Test {
  void SetUp() override {
    // The test is about the window, not sound: the dummy audio device plays nothing.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    frontend_test::KeepTheSessionBusOut();
#if defined(__SANITIZE_ADDRESS__)
    // Under the leak checker, keep out the GL driver too: it never frees what it keeps and is
    // unloaded before the check, so it cannot even be named. The window then draws through
    // SDL's software renderer, as it does on a machine without GL.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
    std::string why;
    if (!frontend::WindowAvailable(&why)) GTEST_SKIP() << "no window here: " << why;
  }
  void TearDown() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "");
  }
};

TEST_F(Window, RunsTheWorldAndSavesAScreenshot) {
  engine::World world;
  Load(world, ReadFixture("hud_scene.json"));
  const std::int64_t before = world.frame();
  const std::string path = frontend_test::ShotDir() + "window.png";
  std::filesystem::remove(path);

  frontend::WindowOptions o;
  o.width = 960;
  o.height = 540;
  o.screenshotPath = path;
  o.screenshotAfter = 0.5f;
  EXPECT_EQ(frontend::RunWindow(world, o), 0);

  // Half a second of play is thirty frames of the fixed step.
  EXPECT_EQ(world.frame() - before, 30);
  EXPECT_EQ(world.device().screenWidth, 960);
  EXPECT_EQ(world.device().screenHeight, 540);
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 960);
  EXPECT_EQ(shot->h, 540);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < argb->h; y += 2)
    for (int x = 0; x < argb->w; x += 2)
      colours.insert(*reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch + x * 4));
  EXPECT_GT(colours.size(), 500u) << "the screenshot is (nearly) blank";
  SDL_FreeSurface(argb);
  SDL_FreeSurface(shot);
}

TEST_F(Window, QuitsWhenTheWorldAsks) {
  engine::World world;
  Load(world, ReadFixture("hud_scene.json"));
  world.Quit();
  EXPECT_EQ(frontend::RunWindow(world, {}), 0);
}

}  // namespace
