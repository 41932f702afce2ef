// The real window (under Xvfb in CI): it opens, runs the world at its fixed step, keeps the
// device's screen size equal to what it draws, and saves a screenshot before it quits; it follows
// the player's options while it runs (fullscreen from the options, F11 back into them, vsync).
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

// The one window the game opened, found from inside a run.
SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

bool IsFullscreen() {
  SDL_Window* w = GameWindow();
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool Syncing() {
  SDL_Window* w = GameWindow();
  SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
  SDL_RendererInfo info{};
  return r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void PressF11() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(GameWindow());
  e.key.keysym.scancode = SDL_SCANCODE_F11;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
}

TEST_F(Window, FullscreenAndVsyncFollowTheOptionsAndF11WritesThem) {
  engine::World world;
  Load(world, ReadFixture("hud_scene.json"));
  world.options().Change([](engine::PlayerOptions& o) { o.vsync = true; });
  struct Seen {
    bool fullscreen = false;
    bool syncing = false;
  } atStart, fromOptions, afterF11, afterF11Again, vsyncOff, vsyncOn;
  bool optionAfterF11 = true, optionAfterF11Again = false;
  int frame = 0;
  frontend::WindowOptions wo;
  wo.width = 960;
  wo.height = 540;
  wo.afterFrame = [&](engine::World& w) {
    const Seen now{IsFullscreen(), Syncing()};
    switch (++frame) {
      case 2: atStart = now; w.options().Change([](engine::PlayerOptions& o) { o.fullscreen = true; }); break;
      case 8: fromOptions = now; PressF11(); break;
      case 14:
        afterF11 = now;
        optionAfterF11 = w.options().get().fullscreen;
        PressF11();
        break;
      case 20:
        afterF11Again = now;
        optionAfterF11Again = w.options().get().fullscreen;
        w.options().Change([](engine::PlayerOptions& o) {
          o.fullscreen = false;
          o.vsync = false;
        });
        break;
      case 26: vsyncOff = now; w.options().Change([](engine::PlayerOptions& o) { o.vsync = true; }); break;
      case 32: vsyncOn = now; return false;
      default: break;
    }
    return true;
  };
  EXPECT_EQ(frontend::RunWindow(world, wo), 0);
  ASSERT_EQ(frame, 32);
  EXPECT_FALSE(atStart.fullscreen);
  EXPECT_TRUE(fromOptions.fullscreen) << "the options turned fullscreen on";
  EXPECT_FALSE(afterF11.fullscreen) << "F11 turned it off";
  EXPECT_FALSE(optionAfterF11) << "and wrote that into the options";
  EXPECT_TRUE(afterF11Again.fullscreen);
  EXPECT_TRUE(optionAfterF11Again);
  EXPECT_FALSE(vsyncOff.fullscreen);
  // A renderer that cannot wait for the display never does; one that can follows the option.
  if (atStart.syncing) {
    EXPECT_FALSE(vsyncOff.syncing);
    EXPECT_TRUE(vsyncOn.syncing);
  }
}

TEST_F(Window, TheWindowStartsFullscreenWhenTheOptionsSaySo) {
  engine::World world;
  Load(world, ReadFixture("hud_scene.json"));
  world.options().Change([](engine::PlayerOptions& o) { o.fullscreen = true; });
  bool fullscreen = false;
  frontend::WindowOptions wo;
  wo.width = 960;
  wo.height = 540;
  wo.afterFrame = [&](engine::World&) {
    fullscreen = IsFullscreen();
    return false;
  };
  EXPECT_EQ(frontend::RunWindow(world, wo), 0);
  EXPECT_TRUE(fullscreen);
}

}  // namespace
