// The touch sticks on the first horde map, through the window's controls and painter at a phone's
// sizes and the desktop's: they rest clear of every button the HUD shows (the rest time's shop,
// skip and video buttons, pause, the inventory bar), a touch in a lower area summons its stick
// where it lands, a touch on a button is the button's, and with a panel open (the shop, the
// pause panel) they are gone and a touch moves nothing. Their size follows the options.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/automation_session.h"
#include "frontend_test_util.h"
#include "frontend/sdl/controls.h"
#include "test_support.h"

using nlohmann::json;

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{390, 844}, {844, 390}, {1280, 720}, {800, 600}};

// The first map in its first rest time, the player in the shop's zone (its button shown).
struct TouchSticks : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"seconds", 9}});
    for (int i = 0; i < 300 && g.State()["_in_wave"].get<bool>(); ++i) {
      g.KillAll();
      g.Do({{"op", "run"}, {"seconds", 1}});
    }
    ASSERT_FALSE(g.State()["_in_wave"].get<bool>()) << "the first wave did not end";
    const json shop = g.Do({{"op", "find"}, {"name", "ShopLocation"}})["objects"][0]["position"];
    g.Do({{"op", "teleport"}, {"id", Player()["id"]}, {"position", shop}});
    g.Do({{"op", "run"}, {"seconds", 0.5}});
    ASSERT_TRUE(Shown("HUD/SHOPBUTTON")) << "no shop button in the shop's zone";
  }
  json Player() { return g.Do({{"op", "find"}, {"tag", "Player"}})["objects"][0]; }
  bool Shown(const std::string& path) { return g.Do({{"op", "element"}, {"path", path}})["activeInHierarchy"].get<bool>(); }

  // Draws the world at a size, as the window does before it takes the frame's input.
  void Frame(frontend_test::LivePainter& live, Size s) {
    g.world().device().screenWidth = s.w;
    g.world().device().screenHeight = s.h;
    controls.Apply(g.world(), live.painter().view(), live.painter().ui());
    live.Draw(g.world());
    controls.Apply(g.world(), live.painter().view(), live.painter().ui());
  }
  void Finger(frontend_test::LivePainter& live, Size s, Uint32 type, SDL_FingerID id, SDL_FPoint at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / static_cast<float>(s.w);
    e.tfinger.y = at.y / static_cast<float>(s.h);
    controls.Handle(e, g.world(), live.painter().ui(), live.painter().view());
  }

  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  frontend::Controls controls;
};

// How far a circle reaches into a rectangle (above 0: they overlap).
float Overlap(SDL_FPoint c, float r, const SDL_FRect& rect) {
  const float dx = std::max({rect.x - c.x, 0.0f, c.x - (rect.x + rect.w)}), dy = std::max({rect.y - c.y, 0.0f, c.y - (rect.y + rect.h)});
  return r - std::hypot(dx, dy);
}

TEST_F(TouchSticks, AtRestTheyCoverNoButtonAtAnySize) {
  for (Size s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    frontend_test::LivePainter live(s.w, s.h);
    Frame(live, s);
    const auto targets = live.painter().ui().targets();
    ASSERT_GE(targets.size(), 8u) << "the rest time's buttons and the inventory bar";
    const frontend::TouchSticks sticks = controls.sticks(s.w, s.h);
    for (SDL_FPoint at : {sticks.leftBase, sticks.rightBase}) {
      EXPECT_GE(at.x - sticks.radius, 0);
      EXPECT_LE(at.x + sticks.radius, static_cast<float>(s.w));
      EXPECT_LE(at.y + sticks.radius, static_cast<float>(s.h));
      for (const frontend::UiTarget& t : targets)
        EXPECT_LE(Overlap(at, sticks.radius, t.rect), 0) << t.object.Get()->path() << " lies under a stick resting at " << at.x
                                                          << "," << at.y;
    }
  }
}

TEST_F(TouchSticks, ATouchInALowerAreaSummonsItsStickThereAndATouchOnAButtonIsTheButtons) {
  const Size s{844, 390};
  frontend_test::LivePainter live(s.w, s.h);
  Frame(live, s);
  // The run stick where the finger lands, far from where it rests, and pushed up it runs north.
  const SDL_FPoint down{300, 250};
  ASSERT_EQ(live.painter().ui().Hit(down.x, down.y), nullptr) << "the HUD lies where the test touches the map";
  Finger(live, s, SDL_FINGERDOWN, 1, down);
  Finger(live, s, SDL_FINGERMOTION, 1, {down.x, down.y - 60});
  Frame(live, s);
  frontend::TouchSticks sticks = controls.sticks(s.w, s.h);
  EXPECT_TRUE(sticks.shown && sticks.leftHeld);
  EXPECT_NEAR(sticks.leftBase.x, down.x, 0.5f);
  EXPECT_NEAR(sticks.leftBase.y, down.y, 0.5f);
  EXPECT_GT(g.world().pendingInput().move.y, 0.9f);
  Finger(live, s, SDL_FINGERUP, 1, {down.x, down.y - 60});

  // High on the map a touch summons nothing.
  Finger(live, s, SDL_FINGERDOWN, 2, {300, 60});
  Finger(live, s, SDL_FINGERMOTION, 2, {300, 10});
  Frame(live, s);
  EXPECT_FALSE(controls.sticks(s.w, s.h).leftHeld);
  EXPECT_EQ(g.world().pendingInput().move.Length(), 0);
  Finger(live, s, SDL_FINGERUP, 2, {300, 10});

  // The shop's button, tapped in the lower right where the aim stick rested before it kept clear
  // of buttons, opens the shop; the sticks go with it, and a drag on the map moves nothing.
  const SDL_Rect shop = frontend_test::PixelBox(*g.world().FindByPath("HUD/SHOPBUTTON"), s.w, s.h);
  const SDL_FPoint onShop{static_cast<float>(shop.x + shop.w / 2), static_cast<float>(shop.y + shop.h / 2)};
  Finger(live, s, SDL_FINGERDOWN, 3, onShop);
  Frame(live, s);
  EXPECT_FALSE(controls.sticks(s.w, s.h).rightHeld) << "a touch on a button took a stick";
  EXPECT_FALSE(g.world().pendingInput().fire);
  Finger(live, s, SDL_FINGERUP, 3, onShop);
  g.world().Step();
  Frame(live, s);
  ASSERT_TRUE(Shown("HUD/SHOP")) << "the tap did not open the shop";
  EXPECT_FALSE(controls.sticks(s.w, s.h).shown) << "the sticks show over the shop";
  Finger(live, s, SDL_FINGERDOWN, 4, {40, 380});
  Finger(live, s, SDL_FINGERMOTION, 4, {40, 330});
  Frame(live, s);
  EXPECT_EQ(g.world().pendingInput().move.Length(), 0) << "a drag over the shop moved the player";
  EXPECT_FALSE(controls.sticks(s.w, s.h).shown);
  Finger(live, s, SDL_FINGERUP, 4, {40, 330});
}

TEST_F(TouchSticks, ThePausePanelPutsThemAwayAndTheirSizeFollowsTheOptions) {
  const Size s{390, 844};
  frontend_test::LivePainter live(s.w, s.h);
  Frame(live, s);
  Finger(live, s, SDL_FINGERDOWN, 1, {100, 700});
  Frame(live, s);
  const float medium = controls.sticks(s.w, s.h).radius;
  EXPECT_TRUE(controls.sticks(s.w, s.h).shown);
  Finger(live, s, SDL_FINGERUP, 1, {100, 700});
  struct Case {
    engine::StickSize size;
    float scale;
  } cases[] = {{engine::StickSize::Small, 0.8f}, {engine::StickSize::Large, 1.25f}, {engine::StickSize::Medium, 1.0f}};
  for (const Case& c : cases) {
    g.world().options().Change([&](engine::PlayerOptions& o) { o.stickSize = c.size; });
    Frame(live, s);
    EXPECT_NEAR(controls.sticks(s.w, s.h).radius, medium * c.scale, 0.5f);
  }

  g.Do({{"op", "click"}, {"path", "HUD/PAUSE_BUTTON"}});
  g.world().Step();
  Frame(live, s);
  ASSERT_TRUE(Shown("HUD/PausePanel"));
  Finger(live, s, SDL_FINGERDOWN, 2, {100, 780});
  Finger(live, s, SDL_FINGERMOTION, 2, {100, 700});
  Frame(live, s);
  EXPECT_FALSE(controls.sticks(s.w, s.h).shown) << "the sticks show over the pause panel";
  EXPECT_EQ(g.world().pendingInput().move.Length(), 0);
}

}  // namespace
