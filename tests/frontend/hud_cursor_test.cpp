// The crosshair in place of the system cursor: a horde map is in play only while nothing covers
// it (not another scene, the black cover at start, the shop or the end panels); the controls
// tell when the mouse aims; the HUD draws the crosshair there; the real window hides the cursor
// in play and shows it elsewhere.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/automation_session.h"
#include "frontend/sdl/controls.h"
#include "frontend/sdl/hud_painter.h"
#include "frontend_test_util.h"
#include "test_support.h"

namespace {

constexpr int kW = 1280, kH = 720;
// A real scene that is no horde map (the kit's test ground; the menu is not made yet).
constexpr int kNoHorde = 90;

using Game = testing_support::AutomationSession;

bool Shown(Game& g, const char* name) { return g.Do({{"op", "element"}, {"name", name}})["activeInHierarchy"].get<bool>(); }

TEST(HudCursor, AHordeMapIsInPlayOnlyWhileNothingCoversIt) {
  frontend_test::KeepTheSessionBusOut();
  testing_support::TempDir profile;
  Game g(profile.str());
  g.Do({{"op", "load"}, {"scene", kNoHorde}});
  g.Do({{"op", "run"}, {"seconds", 1}});
  EXPECT_FALSE(frontend::HordeInPlay(g.world())) << "a scene without a horde";

  g.Do({{"op", "load"}, {"scene", 1}});
  ASSERT_TRUE(Shown(g, "HIDESCREEN"));
  EXPECT_FALSE(frontend::HordeInPlay(g.world())) << "under the black cover";
  g.Do({{"op", "run"}, {"seconds", 9}});
  EXPECT_TRUE(frontend::HordeInPlay(g.world())) << "the first wave";

  // The shop panel as the shop opens it, then closed again.
  engine::Object* shop = g.world().FindByPath("HUD/SHOP");
  ASSERT_NE(shop, nullptr);
  shop->SetActive(true);
  EXPECT_FALSE(frontend::HordeInPlay(g.world())) << "the shop";
  shop->SetActive(false);
  EXPECT_TRUE(frontend::HordeInPlay(g.world()));

  const int player = g.Do({{"op", "find"}, {"tag", "Player"}})["objects"][0]["id"].get<int>();
  g.Do({{"op", "damage"}, {"id", player}, {"amount", 100000}});
  for (int i = 0; i < 10 && !Shown(g, "Death_Panel"); ++i) g.Do({{"op", "run"}, {"seconds", 1}});
  ASSERT_TRUE(Shown(g, "Death_Panel"));
  EXPECT_FALSE(frontend::HordeInPlay(g.world())) << "the death panel";
}

struct HudCrosshair : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"seconds", 9}});
    ASSERT_TRUE(frontend::HordeInPlay(g.world()));
    live.Draw(g.world());
  }
  void Feed(const SDL_Event& e) { controls.Handle(e, g.world(), live.painter().ui(), live.painter().view()); }
  void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Feed(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Feed(e);
  }
  testing_support::TempDir profile;
  Game g{profile.str()};
  frontend_test::LivePainter live{kW, kH};
  frontend::Controls controls;
};

TEST_F(HudCrosshair, TheMouseAimsOnlyWhileItMovesOverTheWindow) {
  EXPECT_FALSE(controls.mouseAims()) << "before the mouse has moved";
  Motion(900, 200);
  EXPECT_TRUE(controls.mouseAims());
  EXPECT_FLOAT_EQ(controls.mouse().x, 900);
  EXPECT_FLOAT_EQ(controls.mouse().y, 200);
  Window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_FALSE(controls.mouseAims()) << "out of the window";
  Window(SDL_WINDOWEVENT_ENTER);
  EXPECT_TRUE(controls.mouseAims());
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.8f;
  finger.tfinger.y = 0.5f;
  Feed(finger);
  EXPECT_FALSE(controls.mouseAims()) << "a touch screen";
}

TEST_F(HudCrosshair, TheCrosshairIsDrawnAtTheMouse) {
  frontend::FrameOptions o;
  o.clock = 1;
  o.consumeEffects = false;
  const frontend_test::Picture without = live.Draw(g.world(), o);
  o.hud.crosshair = true;
  o.hud.mouse = {900, 200};
  const frontend_test::Picture with = live.Draw(g.world(), o);
  // Its four white ticks stand a few pixels off the centre (the rasteriser may place a thin
  // line a pixel aside).
  auto whitest = [&](SDL_Point at) {
    int best = 0;
    for (int y = at.y - 2; y <= at.y + 2; ++y)
      for (int x = at.x - 2; x <= at.x + 2; ++x) best = std::max(best, std::min({with.R(x, y), with.G(x, y), with.B(x, y)}));
    return best;
  };
  for (SDL_Point tick : {SDL_Point{911, 200}, SDL_Point{889, 200}, SDL_Point{900, 211}, SDL_Point{900, 189}})
    EXPECT_GT(whitest(tick), 235) << tick.x << "," << tick.y;
  // It is all there is to the difference.
  const frontend_test::Diff d = frontend_test::Compare(without, with, SDL_Rect{870, 170, 60, 60});
  EXPECT_GT(d.inside, 40);
  EXPECT_EQ(d.outside, 0) << "first at " << d.outsideExample.x << "," << d.outsideExample.y;
}

struct HudWindow : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    std::string why;
    if (!frontend::WindowAvailable(&why)) GTEST_SKIP() << "no window here: " << why;
  }
  // Each window's hints again: closing a window's SDL session forgets them.
  static void Hints() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
#if defined(__SANITIZE_ADDRESS__)
    // As the window test: no GL driver under the leak checker.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
  }
  void TearDown() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "");
  }
  // Whether the window shows the system cursor a few frames into showing the world as it is.
  static bool CursorShown(engine::World& world) {
    int frames = 0, shown = -1;
    frontend::WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.afterFrame = [&](engine::World&) {
      // Past the first drawn frame: a frame steps at most four times before it is drawn.
      if (++frames < 10) return true;
      shown = SDL_ShowCursor(SDL_QUERY);
      return false;
    };
    Hints();
    EXPECT_EQ(frontend::RunWindow(world, o), 0);
    EXPECT_NE(shown, -1) << "the window ran no frame";
    return shown == SDL_ENABLE;
  }
};

TEST_F(HudWindow, HidesTheCursorInPlayAndShowsItOffTheHordeMaps) {
  testing_support::TempDir profile;
  Game g(profile.str());
  g.Do({{"op", "load"}, {"scene", 1}});
  g.Do({{"op", "run"}, {"seconds", 9}});
  ASSERT_TRUE(frontend::HordeInPlay(g.world()));
  EXPECT_FALSE(CursorShown(g.world())) << "in play";
  g.Do({{"op", "load"}, {"scene", kNoHorde}});
  g.Do({{"op", "run"}, {"seconds", 1}});
  EXPECT_TRUE(CursorShown(g.world())) << "off the horde maps";
}

}  // namespace
