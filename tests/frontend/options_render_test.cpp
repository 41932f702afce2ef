// The player's options as the window draws them, read afresh every frame: no shake, no flashes
// or splatter, no blood (the scorch of a blast stays), a larger text that still fits its box, the
// strong outline, and the frame-rate counter in the bottom left corner. One-off pictures obey
// them too. A repaired options file is told at the bottom of the screen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "frontend_test_util.h"
#include "test_support.h"

using frontend_test::Compare;
using frontend_test::LivePainter;
using frontend_test::Load;
using frontend_test::Picture;
using frontend_test::ReadFixture;
using frontend_test::Render;
using Kind = frontend::Effects::Kind;

namespace {

// The same size as the canvas reference in TextScene, so there one reference pixel is one window
// pixel and the middle is at (640, 360).
constexpr int kW = 1280, kH = 720;

// Each test starts from a freshly loaded HUD scene. Tests that compare settings side by side build
// further worlds of their own, so that nothing carries over from one case to the next.
struct OptionsRender : ::testing::Test {
  void SetUp() override { Load(world, ReadFixture("hud_scene.json")); }
  template <class F>
  void Change(F&& f) {
    world.options().Change(std::forward<F>(f));
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
  engine::World world;
};

// The pixels of a picture that differ from a flat colour, as a box (w 0 when none).
SDL_Rect Ink(const Picture& p, std::uint32_t background, SDL_Rect within) {
  // The box starts inside out and each differing pixel widens it. A single one at (5, 7) ends as x
  // 5, y 7, w 1, h 1, because both edges are counted. If x1 is still -1, no pixel differed and the
  // empty box is returned.
  int x0 = within.x + within.w, y0 = within.y + within.h, x1 = -1, y1 = -1;
  for (int y = within.y; y < within.y + within.h; ++y)
    for (int x = within.x; x < within.x + within.w; ++x)
      if (p.At(x, y) != background) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The scene is drawn at 36 pixels a metre around a camera at (10, 10), so a blast at (12, 12) is
// centred 72 pixels right of and above the middle, at (712, 288). The box reaches 300 pixels to
// each side of that, and whatever changes beyond it counts as movement of the screen.
TEST_F(OptionsRender, WithoutShakeABigBlastMovesNothing) {
  // The blast lands north-east of the camera; the crate, the barrel and the HUD on the far side
  // must not move by a pixel against the same moment without it.
  const SDL_Rect blast{640 + 72 - 300, 360 - 72 - 300, 600, 600};
  // World and painter are new on each call, and the calm and the blasted run draw and step equally
  // often. Their last pictures can therefore differ only through the two events.
  const auto draw = [](bool shake, bool blasted, SDL_FPoint* moved) {
    engine::World w;
    Load(w, ReadFixture("hud_scene.json"));
    w.options().Change([&](engine::PlayerOptions& o) { o.screenShake = shake; });
    LivePainter live(kW, kH);
    live.Draw(w);
    if (blasted) {
      w.PlayEffect({"explosion", {12, 0, 12}, 5, {}});
      // The shake is an event of its own beside the explosion, so the option has to hold back this
      // one while the blast still draws.
      w.PlayEffect({"screen_shake", {}, 3, {}});
    }
    w.Step();
    const Picture p = live.Draw(w);
    *moved = live.painter().view().shake;
    return p;
  };
  for (const bool shake : {true, false}) {
    SCOPED_TRACE(shake ? "shake on" : "shake off");
    SDL_FPoint moved{}, still{};
    const Picture calm = draw(shake, false, &still), hit = draw(shake, true, &moved);
    const frontend_test::Diff d = Compare(calm, hit, blast);
    // Checked with shake on and off: without it, a blast that failed to draw would pass the test
    // for a still screen.
    EXPECT_GT(d.inside, 1000) << "the blast itself is seen";
    if (shake) {
      EXPECT_GT(std::hypot(moved.x, moved.y), 1.0f);
      EXPECT_GT(d.outside, 1000) << "the screen should shake";
    } else {
      EXPECT_EQ(moved.x, 0);
      EXPECT_EQ(moved.y, 0);
      EXPECT_EQ(d.outside, 0) << "moved at " << d.outsideExample.x << "," << d.outsideExample.y;
    }
  }
}

// Five events that flare are played with the option on and off. With it off, flashes and glows
// must both be gone while other particles remain, so the option may not simply drop the whole
// event.
TEST_F(OptionsRender, WithoutFlashesNothingFlaresAndNoSplatterCovers) {
  struct Case {
    const char* event;
    engine::Vec3 direction;
  };
  const Case cases[] = {{"muzzle_flash", {1, 0, 0}}, {"muzzle_flash_big", {0, 0, 1}}, {"muzzle_flash_wide", {1, 0, 0}},
                        {"backblast", {1, 0, 0}},    {"explosion", {}}};
  for (const Case& c : cases)
    for (const bool flashes : {true, false}) {
      SCOPED_TRACE(std::string(c.event) + (flashes ? " with flashes" : " without flashes"));
      engine::World w;
      Load(w, ReadFixture("hud_scene.json"));
      w.options().Change([&](engine::PlayerOptions& o) { o.flashes = flashes; });
      LivePainter live(kW, kH);
      // The event is drawn without a step in between, so no flare has had time to burn out before
      // it is counted.
      w.PlayEffect({c.event, {12, 0, 12}, 1, c.direction});
      live.Draw(w);
      const frontend::Effects& fx = live.painter().effects();
      const std::size_t flares = fx.Count(Kind::Flash) + fx.Count(Kind::Glow);
      if (flashes) EXPECT_GT(flares, 0u);
      else EXPECT_EQ(flares, 0u);
      EXPECT_GT(fx.particleCount(), 0u) << "sparks and smoke stay";
      if (std::string(c.event) == "explosion") {
        EXPECT_GT(fx.Count(Kind::Ring), 0u) << "the blast's ring stays";
        EXPECT_GT(fx.Count(Kind::Smoke), 0u);
        EXPECT_GT(fx.Count(Kind::Spark), 0u);
      }
    }
}

// Turning flashes off removes a splatter of either kind. Turning blood off removes only the plain
// one: the one with its own colour still shows, as in "vomit without blood".
TEST_F(OptionsRender, SplattersFollowFlashesAndBlood) {
  const engine::Color kVomit{0.3f, 0.8f, 0.2f, 1};
  struct Case {
    const char* name;
    bool flashes, blood, vomit;
    bool overlay;  // expected
  };
  const Case cases[] = {
      {"hurt", true, true, false, true},           {"hurt without flashes", false, true, false, false},
      {"hurt without blood", true, false, false, false}, {"vomit", true, true, true, true},
      {"vomit without flashes", false, true, true, false}, {"vomit without blood", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    Load(w, ReadFixture("hud_scene.json"));
    w.options().Change([&](engine::PlayerOptions& o) {
      o.flashes = c.flashes;
      o.blood = c.blood;
    });
    LivePainter live(kW, kH);
    const Picture before = live.Draw(w);
    engine::EffectEvent e{"splatter", {}, 1, {}};
    // An event with no colour set is the blood splatter; the colour marks the other kind.
    if (c.vomit) e.color = kVomit, e.intensity = 2;
    w.PlayEffect(e);
    w.Step();
    const Picture after = live.Draw(w);
    // An empty box has no inside, so the outside count covers the whole picture.
    const int changed = Compare(before, after, {0, 0, 0, 0}).outside;
    if (c.overlay) {
      EXPECT_GT(live.painter().effects().splatter(), 0.9f);
      EXPECT_GT(changed, 20000);
    } else {
      // Only the strength is checked here. A step passed between the two pictures, so a few pixels
      // may differ for other reasons.
      EXPECT_EQ(live.painter().effects().splatter(), 0.0f);
    }
  }
}

// No step runs between the two last draws, so the splatter cannot have worn off by itself: the
// painter must read the option again while the effect is still alive.
TEST_F(OptionsRender, TurningFlashesOffTakesTheSplatterAwayAtOnce) {
  LivePainter live(kW, kH);
  world.PlayEffect({"splatter", {}, 1, {}});
  Step(1);
  live.Draw(world);
  ASSERT_GT(live.painter().effects().splatter(), 0.9f);
  Change([](engine::PlayerOptions& o) { o.flashes = false; });
  live.Draw(world);
  EXPECT_EQ(live.painter().effects().splatter(), 0.0f);
}

// With blood on, the death and the blood event leave one stain each, hence two decals. With it off
// there are neither droplets nor stains, but the explosion that follows must still leave its mark
// on the ground.
TEST_F(OptionsRender, WithoutBloodADeathLeavesNoBloodButABlastStillScorches) {
  for (const bool blood : {true, false}) {
    SCOPED_TRACE(blood ? "blood on" : "blood off");
    engine::World w;
    Load(w, ReadFixture("hud_scene.json"));
    w.options().Change([&](engine::PlayerOptions& o) { o.blood = blood; });
    LivePainter live(kW, kH);
    w.PlayEffect({"death", {8, 0, 8}, 1, {1, 0, 0}});
    w.PlayEffect({"blood", {9, 0, 8}, 1, {1, 0, 0}});
    live.Draw(w);
    // This refers to the live painter's own effects, so the checks after the second draw see the
    // new state without fetching it again.
    const frontend::Effects& fx = live.painter().effects();
    if (blood) {
      EXPECT_GT(fx.Count(Kind::Droplet), 0u);
      EXPECT_EQ(fx.decals().size(), 2u);
    } else {
      EXPECT_EQ(fx.Count(Kind::Droplet), 0u);
      EXPECT_TRUE(fx.decals().empty());
    }
    w.PlayEffect({"explosion", {14, 0, 8}, 1, {}});
    w.Step();
    live.Draw(w);
    // The assertion must come before back(), which may not be called on an empty list.
    ASSERT_FALSE(fx.decals().empty()) << "the scorch of the blast";
    const frontend::Effects::Decal& scorch = fx.decals().back();
    // The newest decal has to lie at the blast's x of 14. The stains were made at 8 and 9, so one
    // of them cannot be taken for the scorch.
    EXPECT_NEAR(scorch.pos.x, 14, 1e-3);
    EXPECT_LT(scorch.color.r, 40) << "dark, not blood";
  }
}

// Both pictures of a pair use the same setting and differ only in the splatter. With flashes on it
// must change over 20000 pixels, with flashes off not a single one.
TEST_F(OptionsRender, AOneOffPictureObeysTheOptions) {
  // The same moment with and without a splatter, pictured by a painter that never drew before.
  const auto shot = [](bool flashes, bool splattered) {
    engine::World w;
    Load(w, ReadFixture("hud_scene.json"));
    w.options().Change([&](engine::PlayerOptions& o) { o.flashes = flashes; });
    if (splattered) w.PlayEffect({"splatter", {}, 1, {}});
    w.Step();
    return Render(w, kW, kH, "options_shot.png", 1.0);
  };
  EXPECT_GT(Compare(shot(true, false), shot(true, true), {0, 0, 0, 0}).outside, 20000);
  EXPECT_EQ(Compare(shot(false, false), shot(false, true), {0, 0, 0, 0}).outside, 0);
}

TEST_F(OptionsRender, ARepairedOptionsFileIsToldAtTheBottomForTheFirstSeconds) {
  testing_support::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before a world opens it.
  std::ofstream(dir.path() / "options.json") << R"({"sound": {"music": "loud"}})";
  const auto shot = [&](bool damaged, int seconds) {
    engine::World w;
    // The options are opened before any frame runs, so the steps below are the notice's age when
    // the picture is taken.
    if (damaged) w.options().Open(dir.str());
    Load(w, ReadFixture("hud_scene.json"));
    for (int f = 0; f < seconds * engine::kFramesPerSecond; ++f) w.Step();
    return Render(w, kW, kH, "options_notice.png", 1.0);
  };
  // A strip 680 pixels wide from y 640 to 710. Whole and damaged runs of equal length are compared
  // in it, so the scene's own movement cancels out and only the notice is counted.
  const SDL_Rect bottom{300, kH - 80, kW - 600, 70};
  EXPECT_GT(Compare(shot(false, 0), shot(true, 0), bottom).inside, 5000) << "no notice";
  EXPECT_EQ(Compare(shot(false, 11), shot(true, 11), bottom).inside, 0) << "the notice outstayed its seconds";
}

// ---------------------------------------------------------------- texts

// A white screen with one text on it, in a box of `w` x `h` reference pixels at the middle.
nlohmann::json TextScene(const std::string& text, float fontSize, float w, float h, bool outline) {
  // "Back" is anchored to all corners with no extra size, so it fills the canvas, and it comes
  // before "Label" so that the text lies on top. In these nested braces a list of pairs that each
  // start with a string becomes an object, other lists become arrays.
  return {{"name", "texts"},
          {"objects",
           {{{"name", "UI"},
             {"components", {{"Canvas", {{"referenceWidth", 1280}, {"referenceHeight", 720}}}}},
             {"children",
              {{{"name", "Back"},
                {"components",
                 {{"RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                  {"Image", {{"color", "#ffffff"}}}}}},
               {{"name", "Label"},
                {"components",
                 {{"RectTransform", {{"sizeDelta", {w, h}}}},
                  {"Text", {{"text", text}, {"fontSize", fontSize}, {"color", "#4080ff"}, {"outline", outline}}}}}}}}}}}};
}

// Ink compares the whole value, top byte included, so a pixel must be fully opaque white to count
// as background.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

TEST_F(OptionsRender, TextSizeScalesEveryTextAndItStillFits) {
  struct Case {
    engine::TextSize size;
    float scale;
  };
  // Normal has to come first: its ink height is the measure by which the later sizes are divided.
  // If it were 30 pixels, Large should give about 36.
  const Case cases[] = {{engine::TextSize::Normal, 1.0f}, {engine::TextSize::Large, 1.2f}, {engine::TextSize::Largest, 1.4f}};
  Load(world, TextScene("Hold the line", 40, 900, 300, false));
  const SDL_Rect screen{0, 0, kW, kH};
  int normalHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::TextScale(c.size));
    EXPECT_FLOAT_EQ(engine::TextScale(c.size), c.scale);
    Change([&](engine::PlayerOptions& o) { o.textSize = c.size; });
    const SDL_Rect ink = Ink(Render(world, kW, kH), kWhite, screen);
    ASSERT_GT(ink.h, 0);
    if (c.size == engine::TextSize::Normal) normalHeight = ink.h;
    EXPECT_NEAR(static_cast<float>(ink.h) / static_cast<float>(normalHeight), c.scale, 0.08f);
  }
  // A long text in a small box still shrinks to stay inside it at the largest size.
  Load(world, TextScene("A long line of words that cannot fit in this box at its size", 40, 300, 80, true));
  Change([](engine::PlayerOptions& o) { o.textSize = engine::TextSize::Largest; });
  // The label's rectangle in window pixels, from (490, 320) to (790, 400). The text is outlined,
  // so the outline has to fit inside as well.
  const SDL_Rect box{640 - 150, 360 - 40, 300, 80};
  const Picture p = Render(world, kW, kH);
  const SDL_Rect ink = Ink(p, kWhite, screen);
  ASSERT_GT(ink.w, 0);
  EXPECT_GE(ink.x, box.x);
  EXPECT_GE(ink.y, box.y);
  EXPECT_LE(ink.x + ink.w, box.x + box.w);
  EXPECT_LE(ink.y + ink.h, box.y + box.h);
}

// One painter draws soft, strong and soft again with no step between. The third picture must equal
// the first to the pixel, so a text drawn with one outline may not be reused for the other.
TEST_F(OptionsRender, TheStrongOutlineIsThickOpaqueBlackAndChangesAtOnce) {
  Load(world, TextScene("Wave 7", 48, 600, 200, true));
  LivePainter live(kW, kH);
  const SDL_Rect screen{0, 0, kW, kH};
  const auto black = [](const Picture& p) {
    int n = 0;
    // The mask leaves out the top byte, so a pixel counts when red, green and blue are all zero.
    for (std::uint32_t px : p.px) n += (px & 0xFFFFFF) == 0;
    return n;
  };
  const Picture soft = live.Draw(world);
  Change([](engine::PlayerOptions& o) { o.strongOutline = true; });
  const Picture strong = live.Draw(world);
  Change([](engine::PlayerOptions& o) { o.strongOutline = false; });
  const Picture softAgain = live.Draw(world);
  EXPECT_EQ(black(soft), 0) << "the soft outline is near-black and see-through";
  EXPECT_GT(black(strong), 500) << "the strong one is opaque black";
  EXPECT_EQ(Compare(soft, softAgain, screen).inside, 0) << "each look has its own cached texture";
  const SDL_Rect a = Ink(soft, kWhite, screen), b = Ink(strong, kWhite, screen);
  // Four pixels over the whole width means two more on each side.
  EXPECT_GE(b.w - a.w, 4) << "and about twice as thick";
  EXPECT_GE(b.h - a.h, 4);
  // A text without an outline keeps none.
  Load(world, TextScene("Wave 7", 48, 600, 200, false));
  EXPECT_EQ(black(live.Draw(world)), 0);
}

// ---------------------------------------------------------------- the frame-rate counter

TEST_F(OptionsRender, TheFrameRateCounterSitsInTheBottomLeftCornerOverEverything) {
  // Over a white screen that covers the world, so "over everything" is seen.
  Load(world, TextScene("", 20, 10, 10, false));
  LivePainter live(kW, kH);
  // The bottom left 180 by 60 pixels. No pixel outside it may change when the counter is turned
  // on.
  const SDL_Rect corner{0, kH - 60, 180, 60};
  frontend::FrameOptions fo;
  fo.fps = 59.6f;
  // The rate is already passed in here, so the option alone decides whether the counter shows.
  const Picture off = live.Draw(world, fo);
  Change([](engine::PlayerOptions& o) { o.fpsCounter = true; });
  const Picture sixty = live.Draw(world, fo);
  const frontend_test::Diff shown = Compare(off, sixty, corner);
  EXPECT_GT(shown.inside, 100);
  EXPECT_EQ(shown.outside, 0) << "outside the corner at " << shown.outsideExample.x << "," << shown.outsideExample.y;
  // The background is white, so a pixel with both red and green under 90 can only belong to the
  // counter.
  bool outlined = false;
  for (int y = corner.y; y < kH; ++y)
    for (int x = 0; x < corner.w; ++x) outlined = outlined || (sixty.R(x, y) < 90 && sixty.G(x, y) < 90);
  EXPECT_TRUE(outlined) << "readable on white: a dark edge";
  fo.fps = 31;
  EXPECT_GT(Compare(sixty, live.Draw(world, fo), corner).inside, 20) << "it shows the measured rate";
  // Both sizes are measured with the same rate, so the same digits are compared.
  fo.fps = 60;
  const SDL_Rect normal = Ink(live.Draw(world, fo), kWhite, corner);
  Change([](engine::PlayerOptions& o) { o.textSize = engine::TextSize::Largest; });
  const SDL_Rect largest = Ink(live.Draw(world, fo), kWhite, corner);
  EXPECT_NEAR(static_cast<float>(largest.h) / static_cast<float>(normal.h), 1.4f, 0.15f);
  // The lower edges of the two inks may differ by at most 4 pixels, so the extra height must go
  // upwards.
  EXPECT_NEAR(largest.y + largest.h, normal.y + normal.h, 4) << "it grows up from the bottom edge";
  // A one-off picture shows the world's target rate.
  const Picture shot = Render(world, kW, kH);
  // No rate is passed for this picture, yet the counter has to appear.
  EXPECT_GT(Compare(off, shot, corner).inside, 100);
}

}  // namespace
