// Offscreen renders of a small HUD scene: the world shows up where the camera puts it, texts stay
// in their rectangles, hidden panels draw nothing, disabled buttons look disabled, bars scale
// around their pivot, and every named picture draws inside its box; an effect without a look of
// its own shows as a sparkle and is logged once.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>

#include "../test_support.h"
#include "frontend_test_util.h"
#include "frontend/sdl/sprites.h"
#include "platform/engine/log.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"

using frontend_test::Compare;
using frontend_test::Load;
using frontend_test::Picture;
using frontend_test::PixelBox;
using frontend_test::ReadFixture;
using frontend_test::Render;

namespace {

// The scene is loaded anew for each test, so tests may hide, rescale or remove objects. Find looks
// an object up by its path from the root and reports the path when there is none.
struct HudTest : ::testing::Test {
  void SetUp() override { Load(world, ReadFixture("hud_scene.json")); }
  engine::Object& Find(const std::string& path) {
    engine::Object* o = world.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
  engine::World world;
};

TEST_F(HudTest, TheWorldAndHudDrawInManyColours) {
  Picture p = Render(world, 1280, 720, "hud_1280x720.png");
  ASSERT_EQ(p.w, 1280);
  // Counts the distinct pixel values. Plain fills alone would give only a handful, far below 2000.
  std::set<std::uint32_t> colours(p.px.begin(), p.px.end());
  EXPECT_GT(colours.size(), 2000u) << "a flat picture: the world or the HUD did not draw";
}

TEST_F(HudTest, WorldObjectsAppearWhereTheCameraSeesThem) {
  // The crate is 6 m east and 3 m north of the camera; at 720 pixels for 20 m that is 216 px
  // right of the centre and 108 px above it (screen y grows downwards).
  Picture p = Render(world, 1280, 720);
  // The crate is known by its red: red over 150 with green under 90. That must hold at (856, 252)
  // and must not hold at the points mirrored vertically, (856, 468), and horizontally, (424, 252),
  // which tells a flipped axis from a right one.
  const int x = 640 + 216, north = 360 - 108, south = 360 + 108;
  EXPECT_GT(p.R(x, north), 150);
  EXPECT_LT(p.G(x, north), 90);
  EXPECT_FALSE(p.R(x, south) > 150 && p.G(x, south) < 90) << "the world is drawn upside down";
  // Nothing of the crate 6 m west.
  EXPECT_FALSE(p.R(640 - 216, north) > 150 && p.G(640 - 216, north) < 90) << "the world is drawn mirrored";
}

// Each text is drawn once as it is and once emptied, and the pixels that differ are its ink. All
// of them must lie in the object's rectangle, worked out for the same window size.
TEST_F(HudTest, TextsStayInsideTheirRectangles) {
  struct Case {
    const char* path;
    int w, h;
  } cases[] = {
      {"HUD/Cash", 1280, 720},          {"HUD/Cash", 800, 600},
      {"HUD/Wave_Number_text", 1920, 1080}, {"HUD/TUTORIAL_PANEL/TUTORIAL_TEXT", 1280, 720},
      {"HUD/TUTORIAL_PANEL/TUTORIAL_TEXT", 640, 1136}, {"HUD/BuyButton/Label", 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Object& o = Find(c.path);
    auto* text = o.Get<engine::Text>();
    const std::string original = text->text;
    Picture with = Render(world, c.w, c.h);
    text->text.clear();
    Picture without = Render(world, c.w, c.h);
    // The text is put back before the next case, since some objects are tested at more than one
    // size and would otherwise start empty.
    text->text = original;
    SDL_Rect box = PixelBox(o, c.w, c.h);
    auto d = Compare(with, without, box);
    EXPECT_GT(d.inside, 60) << "the text drew (almost) nothing";
    EXPECT_EQ(d.outside, 0) << "text pixels outside its rectangle, e.g. at " << d.outsideExample.x << "," << d.outsideExample.y;
  }
}

TEST_F(HudTest, LongTextIsWrappedAndShrunkToFit) {
  // The tutorial text is long; in a narrow portrait window it must still use several lines
  // rather than run past its rectangle: ink reaches the lower half of the box.
  engine::Object& o = Find("HUD/TUTORIAL_PANEL/TUTORIAL_TEXT");
  auto* text = o.Get<engine::Text>();
  Picture with = Render(world, 640, 1136);
  const std::string original = text->text;
  text->text.clear();
  Picture without = Render(world, 640, 1136);
  text->text = original;
  SDL_Rect box = PixelBox(o, 640, 1136);
  // The bottom part takes what is left after rounding. For a box 100 high the top is 33 rows and
  // the bottom starts at 66 and has 34, so it ends exactly at the box's edge.
  SDL_Rect top{box.x, box.y, box.w, box.h / 3}, bottom{box.x, box.y + 2 * box.h / 3, box.w, box.h - 2 * box.h / 3};
  auto all = Compare(with, without, box);
  EXPECT_GT(Compare(with, without, top).inside, 40);
  // A single line cannot put ink in both the top and the bottom third unless it is very tall, so
  // ink in both shows wrapped lines.
  EXPECT_GT(Compare(with, without, bottom).inside, 40) << "the text did not wrap onto several lines";
  EXPECT_EQ(all.outside, 0);
}

// Three pictures are compared: the panel hidden, shown, and removed altogether. Hidden against
// shown proves that it would be seen at its place; hidden against removed proves that being hidden
// leaves no trace.
TEST_F(HudTest, AHiddenPanelDrawsNothing) {
  // The time is noted before anything else, because the step further down may move the clock and
  // animated parts would then differ between the first and last picture.
  const double moment = world.unscaledTime();
  Picture hidden = Render(world, 1280, 720, "last.png", moment);
  engine::Object& panel = Find("HUD/HiddenPanel");
  panel.SetActive(true);
  Picture shown = Render(world, 1280, 720, "hud_panel_shown.png");
  SDL_Rect box = PixelBox(panel, 1280, 720);
  auto d = Compare(shown, hidden, box, 8);
  EXPECT_GT(d.inside, box.w * box.h / 2) << "the shown panel should cover its rectangle";
  EXPECT_EQ(d.outside, 0);

  // The picture without the panel at all, once a frame has removed it: a frame that moves no game
  // time, drawn at the first picture's moment, so nothing else moves.
  panel.SetActive(false);
  world.Remove(&panel);
  world.SetTimeScale(0);
  world.Step();
  Picture absent = Render(world, 1280, 720, "last.png", moment);
  // With an empty box each differing pixel counts as outside, so the two whole pictures must be
  // the same.
  EXPECT_EQ(Compare(hidden, absent, SDL_Rect{0, 0, 0, 0}).outside, 0) << "an inactive panel changed the picture";
}

// Only the interactable flag changes between the pictures. At least a third of the button's area
// has to change, and nothing beyond 6 pixels around it.
TEST_F(HudTest, ADisabledButtonLooksDifferent) {
  engine::Object& button = Find("HUD/BuyButton");
  Picture enabled = Render(world, 1280, 720);
  button.Get<engine::Button>()->interactable = false;
  Picture disabled = Render(world, 1280, 720, "hud_button_disabled.png");
  auto d = Compare(enabled, disabled, PixelBox(button, 1280, 720), 6);
  SDL_Rect box = PixelBox(button, 1280, 720);
  EXPECT_GT(d.inside, box.w * box.h / 3) << "the disabled look is too close to the normal one";
  EXPECT_EQ(d.outside, 0);
}

TEST_F(HudTest, TheLevelBarScalesAroundItsPivot) {
  // Scaled to half its width around a pivot at its left edge: only the left half draws.
  engine::Object& bar = Find("HUD/Level_Image");
  Picture half = Render(world, 1280, 720);
  bar.SetActive(false);
  Picture none = Render(world, 1280, 720);
  bar.SetActive(true);
  SDL_Rect box = PixelBox(bar, 1280, 720);
  SDL_Rect left{box.x, box.y, box.w / 2 + 1, box.h};
  auto d = Compare(half, none, left, 1);
  EXPECT_GT(d.inside, box.w * box.h / 3);
  EXPECT_EQ(d.outside, 0) << "drawn beyond half its width, e.g. at x " << d.outsideExample.x;

  bar.localScale.x = 1;
  Picture full = Render(world, 1280, 720);
  EXPECT_GT(Compare(full, none, left, 1).outside, box.w * box.h / 3) << "at full scale the right half draws too";

  // Experience past the threshold (a damaged profile's 3 900 of 1 500): a full bar, no wider.
  bar.localScale.x = 2.6f;
  Picture over = Render(world, 1280, 720);
  auto beyond = Compare(over, full, box, 1);
  EXPECT_EQ(beyond.inside + beyond.outside, 0) << "drawn past its track, e.g. at x " << beyond.outsideExample.x;
}

TEST_F(HudTest, EffectsShowWhereTheyHappenAndStayForTheWindow) {
  Picture before = Render(world, 1280, 720);
  world.PlayEffect({"explosion", {6, 0, 12}, 1, {}});
  Picture after = Render(world, 1280, 720, "hud_explosion.png");
  // 4 m west and 2 m north of the camera: (640 - 144, 360 - 72).
  const int x = 640 - 144, y = 360 - 72;
  // The sum of the three channels, from 0 to 765, so the check does not depend on the colour of
  // the blast.
  auto brightness = [](const Picture& p, int px, int py) { return p.R(px, py) + p.G(px, py) + p.B(px, py); };
  EXPECT_GT(brightness(after, x, y), brightness(before, x, y) + 150);
  // One event was played and one must remain: if a picture took it, the window's next frame would
  // miss the explosion.
  EXPECT_EQ(world.frameEffects().size(), 1u) << "a screenshot must leave the frame's effects to the window";
}

// The events of all those frames wait undrawn until a single new painter gets them at once. It
// must give each its age and leave out those that have already ended.
TEST_F(HudTest, AOneOffPictureShowsOnlyTheEffectsAliveAtItsMoment) {
  // A gun firing every frame: a picture after ten seconds of it shows what one after one second
  // shows, not every flash since the scene began piled up.
  auto particlesAfter = [](int seconds) {
    engine::World w;
    Load(w, ReadFixture("hud_scene.json"));
    for (int f = 0; f < seconds * 60; ++f) {
      w.PlayEffect({"muzzle_flash", {6, 0, 12}, 1, {1, 0, 0}});
      w.Step();
    }
    // A software renderer draws into a plain surface in memory, so no window is needed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::size_t n = 0;
    {
      // The inner block ends the painter's life before its renderer and surface are destroyed. The
      // count is therefore copied out while the painter still exists.
      frontend::FramePainter painter;
      std::string error;
      EXPECT_TRUE(painter.Open(w.assetsDir(), &error)) << error;
      frontend::FrameOptions o;
      o.consumeEffects = false;
      painter.Draw(renderer, w, 640, 360, o);
      n = painter.effects().particleCount();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return n;
  };
  const std::size_t one = particlesAfter(1), ten = particlesAfter(10);
  EXPECT_GT(one, 0u);
  // A fifth more is allowed for chance: with 50 particles after one second, ten seconds may give
  // up to 60.
  EXPECT_LE(ten, one + one / 5) << "one second: " << one << " particles, ten seconds: " << ten;
}

// ---------------------------------------------------------------- named pictures

struct SpriteScene {
  engine::World world;
  // Builds a scene with one picture on a canvas of 400 by 400. The tests render it at that same
  // size, so sizes given here are also window pixels.
  explicit SpriteScene(const std::string& sprite, float w = 240, float h = 240) {
    nlohmann::json scene = {
        {"name", "sprites"},
        {"objects",
         {{{"name", "UI"},
           {"components", {{"Canvas", {{"referenceWidth", 400}, {"referenceHeight", 400}}}}},
           {"children",
            {{{"name", "Picture"},
              {"components",
               {{"RectTransform", {{"sizeDelta", {w, h}}}}, {"Image", {{"sprite", sprite}}}}}}}}}}}};
    Load(world, scene);
  }
  engine::Object& picture() { return *world.FindByPath("UI/Picture"); }
};

// Each name is drawn and then hidden, and the difference is the picture's own ink. An unknown name
// is in the list too and must also draw something inside its box.
TEST(Sprites, EveryNamedPictureDrawsInsideItsBox) {
  std::vector<std::string> names = {"panel", "button", "level_bar", "rating_bar", "waypoint", "joystick_base",
                                    "joystick_knob", "cash", "skull", "grenade", "medkit", "lock", "star",
                                    "ammo_0", "ammo_2", "ammo_8", "ammo_11", "map_1", "map_6", "map_13",
                                    "character_3", "skill_2", "no_such_picture"};
  for (int i = 0; i <= 50; i += 1) names.push_back("weapon_" + std::to_string(i));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SpriteScene s(name);
    Picture drawn = Render(s.world, 400, 400);
    s.picture().SetActive(false);
    Picture empty = Render(s.world, 400, 400);
    SDL_Rect box = PixelBox(s.picture(), 400, 400);
    // Panels and buttons cast a small shadow just outside their edge.
    auto d = Compare(drawn, empty, box, 6);
    // For a box of 240 by 240 this asks for more than 1440 changed pixels.
    EXPECT_GT(d.inside, box.w * box.h / 40) << "(almost) nothing drawn";
    EXPECT_EQ(d.outside, 0) << "drawn outside its box at " << d.outsideExample.x << "," << d.outsideExample.y;
  }
}

// Each item is compared once with each later one, 171 pairs for the 19 weapons and 91 for the 14
// maps, so a new drawing that resembles an older one is reported with both names.
TEST(Sprites, WeaponFamiliesAndMapsHaveTheirOwnPictures) {
  auto picture = [](const std::string& name, float w, float h) {
    SpriteScene s(name, w, h);
    return Render(s.world, 400, 400);
  };
  // One item of each family: handgun, revolver, smg, shotgun, rifle, sniper, rocket, minigun,
  // bow, crossbow, flamethrower and the melee weapons.
  const int items[] = {0, 4, 6, 11, 15, 24, 25, 26, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
  std::vector<Picture> shots;
  for (int i : items) shots.push_back(picture("weapon_" + std::to_string(i), 300, 150));
  for (std::size_t a = 0; a < shots.size(); ++a)
    for (std::size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_GT(Compare(shots[a], shots[b], SDL_Rect{0, 0, 400, 400}).inside, 1500)
          << "weapon_" << items[a] << " and weapon_" << items[b] << " look alike";
  std::set<frontend::WeaponFamily> families;
  for (int i : items) families.insert(frontend::FamilyOfWeapon(i));
  // A set keeps equal values once, so its size matches the number of items only if no two of them
  // share a family.
  EXPECT_EQ(families.size(), std::size(items));

  std::vector<Picture> maps;
  for (int m = 1; m <= 14; ++m) maps.push_back(picture("map_" + std::to_string(m), 320, 180));
  for (std::size_t a = 0; a < maps.size(); ++a)
    for (std::size_t b = a + 1; b < maps.size(); ++b)
      EXPECT_GT(Compare(maps[a], maps[b], SDL_Rect{0, 0, 400, 400}).inside, 3000)
          << "map_" << a + 1 << " and map_" << b + 1 << " look alike";
}

TEST(Sprites, FillAmountDrawsOnlyTheFilledPart) {
  struct Case {
    std::string sprite;
    float fill;
  } cases[] = {{"", 0.25f}, {"", 0.6f}, {"rating_bar", 0.3f}, {"level_bar", 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite + " filled to " + std::to_string(c.fill));
    SpriteScene s(c.sprite, 300, 40);
    s.picture().Get<engine::Image>()->fillAmount = c.fill;
    Picture part = Render(s.world, 400, 400);
    s.picture().SetActive(false);
    Picture empty = Render(s.world, 400, 400);
    s.picture().SetActive(true);
    SDL_Rect box = PixelBox(s.picture(), 400, 400);
    // The filled part is measured from the left edge, with one column more for rounding: a box 300
    // wide filled to 0.25 gives 75 + 1 = 76 columns.
    SDL_Rect filled{box.x, box.y, static_cast<int>(static_cast<float>(box.w) * c.fill) + 1, box.h};
    auto d = Compare(part, empty, filled, 1);
    EXPECT_GT(d.inside, filled.w * filled.h / 2);
    EXPECT_EQ(d.outside, 0);
  }
}

}  // namespace

// ---------------------------------------------------------------- looks that change over time

namespace {

// The three highlights are set one at a time on the same painter and compared with the plain
// button. Each must change over a quarter of its area and nothing beyond 8 pixels around it.
TEST_F(HudTest, HoverPressAndFocusEachShowOnTheButton) {
  engine::Object& button = Find("HUD/BuyButton");
  const SDL_Rect box = PixelBox(button, 1280, 720);
  frontend_test::LivePainter live(1280, 720);
  Picture normal = live.Draw(world);
  struct Case {
    const char* what;
    frontend::UiHighlight h;
  } cases[] = {{"hovered", {button.ref(), {}, {}}}, {"pressed", {{}, button.ref(), {}}}, {"focused", {{}, {}, button.ref()}}};
  std::vector<Picture> looks;
  for (const Case& c : cases) {
    frontend::FrameOptions o;
    o.highlight = c.h;
    looks.push_back(live.Draw(world, o));
    auto d = Compare(normal, looks.back(), box, 8);
    EXPECT_GT(d.inside, box.w * box.h / 4) << c.what << " looks like the normal button";
    EXPECT_EQ(d.outside, 0) << c.what;
  }
  // Hover and press are also compared with each other, since a press happens under the pointer and
  // must be told apart from it.
  EXPECT_GT(Compare(looks[0], looks[1], box, 8).inside, box.w * box.h / 4) << "hovered and pressed look alike";
}

TEST_F(HudTest, AnimatedPanelsFadeInAndOut) {
  // The tutorial panel, animated: a change of state plays a quarter-second tween.
  engine::Object& panel = Find("HUD/TUTORIAL_PANEL");
  const SDL_Rect box = PixelBox(panel, 1280, 720);
  Picture still = Render(world, 1280, 720);
  panel.SetActive(false);
  Picture gone = Render(world, 1280, 720);
  panel.SetActive(true);
  auto* anim = panel.Add<engine::Animator>();
  anim->hiddenStates = {"Hide"};  // as a scene says which of its states put the panel away
  struct Case {
    const char* state;
    float stateTime;
    const char* expect;  // "gone", "between" or "still"
  } cases[] = {{"Show", 0, "gone"},       {"Show", 0.12f, "between"}, {"Show", 0.3f, "still"},
               {"Hide", 0.05f, "between"}, {"Hide", 0.3f, "gone"},    {"Idle", 0, "still"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.stateTime) + " s");
    anim->Play(c.state);
    anim->stateTime = c.stateTime;
    Picture p = Render(world, 1280, 720);
    const int fromStill = Compare(p, still, box, 40).inside, fromGone = Compare(p, gone, box, 40).inside;
    const std::string expect = c.expect;
    if (expect == "gone") {
      EXPECT_EQ(fromGone, 0);
    } else if (expect == "still") {
      EXPECT_EQ(fromStill, 0);
    } else {
      EXPECT_GT(fromGone, box.w * box.h / 4);
      EXPECT_GT(fromStill, box.w * box.h / 4);
    }
  }
}

// Both effects are played together and looked at after one frame and again four seconds later. By
// then the shake must be exactly zero and the count of red pixels back to what it was.
TEST_F(HudTest, ShakeAndSplatterComeAndGo) {
  frontend_test::LivePainter live(1280, 720);
  Picture before = live.Draw(world);
  world.PlayEffect({"screen_shake", {}, 1, {}});
  world.PlayEffect({"splatter", {}, 1, {}});
  Step(1);
  Picture hit = live.Draw(world, {});
  const frontend::View& v = live.painter().view();
  EXPECT_GT(std::hypot(v.shake.x, v.shake.y), 0.5f) << "the screen did not shake";
  EXPECT_GT(live.painter().effects().splatter(), 0.9f);
  auto reddish = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; y += 4)
      for (int x = 0; x < p.w; x += 4) n += p.R(x, y) > 90 && p.R(x, y) > 2 * p.G(x, y) + 20;
    return n;
  };
  EXPECT_GT(reddish(hit), reddish(before) + 800) << "no blood on the screen";
  Step(60 * 4);
  Picture later = live.Draw(world, {});
  EXPECT_EQ(live.painter().view().shake.x, 0);
  EXPECT_EQ(live.painter().view().shake.y, 0);
  EXPECT_EQ(reddish(later), reddish(before)) << "the splatter did not wear off";
}

TEST_F(HudTest, AnEffectWithoutALookShowsAsASparkleAndIsLoggedOnce) {
  frontend_test::LivePainter live(1280, 720);
  live.Draw(world);
  engine::DrainLog();
  for (int frame = 0; frame < 3; ++frame) {
    world.PlayEffect({"no_such_effect", {6, 0, 12}, 1, {}});
    Step(1);
    live.Draw(world);
    EXPECT_GT(live.painter().effects().Count(frontend::Effects::Kind::Mote), 0u);
  }
  int mentions = 0;
  for (const auto& line : engine::DrainLog()) mentions += line.find("no_such_effect") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

// A save the disk refused is told to the player at the bottom of the screen until a write goes
// through (here the disk is full by a file-size limit for one set).
TEST_F(HudTest, ARefusedSaveShowsANoticeUntilAWriteGoesThrough) {
  testing_support::TempDir dir;
  engine::PersistentSettings store(dir.path());
  engine::ScrambledSettings prefs(store, "k");
  world.SetSettings(&prefs);
  // A first write that succeeds shows that the store works and that the banner is absent without a
  // refusal.
  ASSERT_TRUE(prefs.SetInt("a", 1));
  const auto banner = [&] {
    Picture p = Render(world, 1280, 720);
    return p.R(278, 676) > 100 && p.G(278, 676) < 60 && p.B(278, 676) < 60;  // the banner's left margin
  };
  EXPECT_FALSE(banner());
  {
    // The old limit is kept so that it can be put back: it holds for the whole process, and later
    // tests have to write files too.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write returns an error and the settings can report it.
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    full.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &full);
    // The result is stored and checked only after the limit and the handler are restored, because
    // a failing assertion leaves the test at once and would skip the restoring.
    const bool written = prefs.SetInt("money", 500);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, handler);
    ASSERT_FALSE(written);
  }
  EXPECT_TRUE(banner());
  // A write to another key is enough to clear the notice.
  ASSERT_TRUE(prefs.SetInt("a", 2));
  EXPECT_FALSE(banner());
  // The settings are local and are destroyed before the fixture's world, so the world must let go
  // of them first.
  world.SetSettings(nullptr);
}

}  // namespace
