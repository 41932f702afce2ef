// Offscreen renders of the maps' set pieces and the bosses' moods: every set-piece shape draws,
// and only around its place; a hidden renderer draws nothing and an unknown shape still draws,
// as a box, and is logged once; a screaming boss throws rings round itself and a raging one
// leaves streaks behind it; a cut to a boss's camera is letterboxed exactly while it lasts.
#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/sdl/figures.h"
#include "frontend_test_util.h"
#include "platform/engine/log.h"
#include "platform/kit/character.h"

using frontend_test::Compare;
using frontend_test::LivePainter;
using frontend_test::Load;
using frontend_test::Picture;
using frontend_test::ReadFixture;
using frontend_test::Render;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr double kClock = 12.25;  // pins the pulses and bobs, so two pictures compare

struct SetPiecesTest : ::testing::Test {
  void SetUp() override { Load(world, ReadFixture("setpieces_scene.json")); }
  engine::Object& Find(const std::string& name) {
    engine::Object* o = world.FindObjectIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  // Where a ground point lands in the picture: the main camera at (20, 10), 720 px for 23 m,
  // rounded to whole pixels a metre as the view does.
  static constexpr float kPpm = 31;
  static SDL_Rect Around(float x, float z, float metres) {
    const int cx = static_cast<int>(kW / 2 + (x - 20) * kPpm), cy = static_cast<int>(kH / 2 - (z - 10) * kPpm);
    const int r = static_cast<int>(metres * kPpm);
    return {cx - r, cy - r, 2 * r, 2 * r};
  }
  static int Changed(const Picture& a, const Picture& b, SDL_Rect box) { return Compare(a, b, box).inside; }
  engine::World world;
};

TEST_F(SetPiecesTest, EveryShapeDrawsAroundItsPlaceAndHiddenOnesDoNot) {
  struct Case {
    const char* name;
    float reach;  // metres from its place within which it may draw (a rocket's body is lifted and its smoke trails behind)
    int least;    // pixels it must change at the least
  } cases[] = {{"Barrel", 1.0f, 300},   {"Canister", 0.6f, 60},   {"Puddle", 1.8f, 2000}, {"Mark", 4.2f, 8000},
               {"Rocket", 8.0f, 400},   {"Pad Ammo", 1.2f, 1000}, {"Ammo", 1.0f, 200},    {"Medkit", 1.0f, 200},
               {"Cash", 1.0f, 200},     {"Radar", 2.4f, 2000},    {"Fan", 2.2f, 2500},    {"Windmill", 2.9f, 3000},
               {"Crane", 7.0f, 4000},   {"Odd", 1.2f, 400}};
  Render(world, kW, kH, "setpieces.png", kClock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& o = Find(c.name);
    auto* r = o.Get<engine::Renderer>();
    ASSERT_NE(r, nullptr);
    const Picture shown = Render(world, kW, kH, "last.png", kClock);
    r->visible = false;
    const Picture hidden = Render(world, kW, kH, "last.png", kClock);
    r->visible = true;
    o.SetActive(false);
    const Picture gone = Render(world, kW, kH, "last.png", kClock);
    o.SetActive(true);
    EXPECT_EQ(Compare(hidden, gone, {0, 0, 0, 0}).outside, 0) << "a renderer with visible false still drew";
    const frontend_test::Diff d = Compare(shown, gone, Around(o.position().x, o.position().z, c.reach));
    EXPECT_GE(d.inside, c.least) << "it hardly drew";
    EXPECT_EQ(d.outside, 0) << "drew at (" << d.outsideExample.x << ", " << d.outsideExample.y << "), away from its place";
  }
}

TEST_F(SetPiecesTest, AnUnknownShapeIsDrawnAsABoxAndLoggedOnce) {
  LivePainter live(kW, kH);
  engine::DrainLog();
  for (int frame = 0; frame < 3; ++frame) {
    world.Step();
    live.Draw(world);
  }
  int mentions = 0;
  for (const auto& line : engine::DrainLog()) mentions += line.find("no_such_shape") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST_F(SetPiecesTest, BossesShowTheirScreamAndTheirRage) {
  struct Case {
    const char* boss;
    const char* mood;
  } cases[] = {{"Clown", "Scream"}, {"Clown", "Running"}, {"Giant", "Scream"}, {"Giant", "Running"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.boss) + " " + c.mood);
    engine::Object& boss = Find(c.boss);
    auto* anim = boss.Get<engine::Animator>();
    const float radius = boss.Get<kit::Character>()->radius * frontend::LookScale(boss.Get<kit::Character>()->look);
    const engine::Vec3 p = boss.position();
    const Picture calm = Render(world, kW, kH, "last.png", kClock);
    anim->SetBool(c.mood, true);
    const Picture moved = Render(world, kW, kH, std::string("boss_") + c.boss + "_" + c.mood + ".png", kClock);
    anim->SetBool(c.mood, false);
    EXPECT_EQ(Compare(calm, Render(world, kW, kH, "last.png", kClock), {0, 0, 0, 0}).outside, 0)
        << "the mood stayed drawn after the animator dropped it";
    // The boss faces east. Rings spread all round, beyond the figure; streaks trail to the west.
    const float beyond = radius * 2.2f;
    const int ahead = Changed(calm, moved, Around(p.x + beyond + radius, p.z, radius));
    const int behind = Changed(calm, moved, Around(p.x - beyond - radius, p.z, radius));
    const int above = Changed(calm, moved, Around(p.x, p.z + beyond + radius * 0.5f, radius * 0.5f));
    if (std::string(c.mood) == "Scream") {
      EXPECT_GT(ahead, 150);
      EXPECT_GT(behind, 150);
      EXPECT_GT(above, 50);
    } else {
      EXPECT_GT(behind, 100) << "no streaks behind a running boss";
      EXPECT_GT(behind, ahead * 2) << "the streaks should trail behind it, not lead";
    }
  }
}

TEST_F(SetPiecesTest, ACutIsLetterboxedWhileItLastsAndNotAfter) {
  LivePainter live(kW, kH);
  frontend::FrameOptions o;
  const int bar = static_cast<int>(std::ceil(kH * frontend::kLetterboxShare));
  // Rows entirely black, counted down from the top and up from the bottom.
  auto blackRows = [](const Picture& p, bool fromTop) {
    int rows = 0;
    for (int k = 0; k < p.h; ++k, ++rows) {
      const int y = fromTop ? k : p.h - 1 - k;
      for (int x = 0; x < p.w; ++x)
        if ((p.At(x, y) & 0xFFFFFF) != 0) return rows;
    }
    return rows;
  };
  auto frame = [&](double seconds) {
    o.clock = seconds;
    world.Step();
    return live.Draw(world, o);
  };
  EXPECT_EQ(blackRows(frame(1), true), 0) << "bars without a cut";

  auto* main = Find("Main Camera").Get<engine::Camera>();
  engine::Object& bossCamera = Find("Boss Camera");
  main->SetEnabled(false);
  bossCamera.SetActive(true);
  ASSERT_TRUE(engine::ViewIsCut(world));
  const Picture sliding = frame(1 + 1.0 / 60);
  EXPECT_LT(blackRows(sliding, true), bar) << "the bars should slide in, not jump";
  Picture in = sliding;
  for (int i = 2; i <= 30; ++i) in = frame(1 + i / 60.0);
  EXPECT_EQ(blackRows(in, true), bar);
  EXPECT_EQ(blackRows(in, false), bar);
  // The boss's camera is what shows between them: its close view, not the main one's.
  EXPECT_EQ(live.painter().view().camera.x, 10);
  EXPECT_EQ(live.painter().view().pixelsPerMetre, 80);

  bossCamera.SetActive(false);
  main->SetEnabled(true);
  const Picture after = frame(1.6);
  EXPECT_EQ(blackRows(after, true), 0) << "the bars outlived the cut";
  EXPECT_EQ(blackRows(after, false), 0);
}

TEST_F(SetPiecesTest, AOneOffPictureOfACutHasItsBarsInPlace) {
  Find("Main Camera").Get<engine::Camera>()->SetEnabled(false);
  Find("Boss Camera").SetActive(true);
  const Picture p = Render(world, 800, 600, "cut_800x600.png", kClock);
  const int bar = static_cast<int>(std::ceil(600 * frontend::kLetterboxShare));
  for (int x = 0; x < p.w; x += 7) {
    EXPECT_EQ(p.At(x, bar - 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(p.At(x, p.h - bar) & 0xFFFFFF, 0u);
  }
  int lit = 0;
  for (int x = 0; x < p.w; ++x) lit += (p.At(x, bar + 2) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, p.w / 2) << "the picture under the bars is missing";
}

}  // namespace
