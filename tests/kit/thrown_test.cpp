// Thrown bodies and fuses on a small map: the flight, the slide to rest, the stop at a wall, the
// path ahead of a flight, and a fuse that makes its template where it lies and credits its owner.
#include <string>

#include "kit/kit_fixture.h"
#include "platform/engine/physics.h"
#include "platform/kit/damage.h"
#include "platform/kit/thrown.h"

using namespace kittest;

namespace {

// A 24 x 5 map walled round; `wallCol`, when not negative, is a wall column across it.
std::string Map(int wallCol) {
  std::string rows = "[";
  for (int r = 0; r < 5; ++r) {
    std::string row(24, '.');
    if (r == 0 || r == 4) row = std::string(24, '#');
    row.front() = row.back() = '#';
    if (wallCol >= 0) row[static_cast<std::size_t>(wallCol)] = '#';
    rows += std::string(r ? "," : "") + "\"" + row + "\"";
  }
  return rows + "]";
}

// A body at (2.5, 2.5) launched east at `speed`.
std::string Throw(int wallCol, float speed) {
  return R"({"objects": [
    {"name": "Map", "components": {"MapGrid": {"cells": )" + Map(wallCol) + R"(}}},
    {"name": "Ball", "position": [2.5, 0, 2.5], "components": {
      "Rigidbody": {"velocity": [)" + std::to_string(speed) + R"(, 0, 0]},
      "ThrownBody": {"airTime": 0.25, "deceleration": 40, "radius": 0.15}}}]})";
}

using ThrownTest = KitTest;

TEST_F(ThrownTest, ABodyFliesThenSlidesToRestOrStopsShortOfAWall) {
  struct Case {
    const char* what;
    int wallCol;
    float speed;
    float restX;      // where it comes to rest
    float tolerance;  // metres: a frame's step, where the frames cut the slide
  } cases[] = {
      // 18 m/s for 0.25 s, then 18^2 / (2 x 40) of sliding.
      {"open floor", -1, 18, 2.5f + 4.5f + 4.05f, 0.35f},
      {"slow on open floor", -1, 6, 2.5f + 1.5f + 0.45f, 0.12f},
      {"a wall in the flight", 5, 18, 5 - 0.15f, 1e-4f},
      {"a wall in the slide", 9, 18, 9 - 0.15f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadText(Throw(c.wallCol, c.speed));
    engine::Object* ball = Find("Ball");
    auto* body = ball->Get<engine::Rigidbody>();
    auto* thrown = ball->Get<kit::ThrownBody>();
    Frames(5);  // still in the air, short of every wall: the launch speed holds
    EXPECT_FLOAT_EQ(body->velocity.x, c.speed);
    EXPECT_FALSE(thrown->resting);
    Seconds(2);
    EXPECT_TRUE(thrown->resting);
    EXPECT_EQ(body->velocity, engine::Vec3{});
    EXPECT_NEAR(ball->position().x, c.restX, c.tolerance);
    EXPECT_FLOAT_EQ(ball->position().z, 2.5f);
  }
}

TEST_F(ThrownTest, ItsPathAheadEndsWhereItLandsAndComesToRest) {
  // What the frontends draw a throw by, asked a few frames into the flight: it begins where it
  // was thrown, the place it comes to rest is where the flight then takes it, and it lands where
  // the air time runs out (or at the wall in its flight).
  struct Case {
    const char* what;
    int wallCol;
    float speed;
    float landingX;   // where the air time ends
    float tolerance;  // metres: a frame's step, where the frames cut the air time
  } cases[] = {
      {"open floor", -1, 18, 2.5f + 4.5f, 0.31f},
      {"slow on open floor", -1, 6, 2.5f + 1.5f, 0.11f},
      {"a wall in the flight", 5, 18, 5 - 0.15f, 1e-3f},
      {"a wall in the slide", 9, 18, 2.5f + 4.5f, 0.31f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadText(Throw(c.wallCol, c.speed));
    engine::Object* ball = Find("Ball");
    auto* thrown = ball->Get<kit::ThrownBody>();
    EXPECT_EQ(thrown->Ahead(1.0f / 60).from, (engine::Vec2{2.5f, 2.5f})) << "before its flight, it begins where it is";
    Frames(3);
    const kit::ThrownBody::Path ahead = thrown->Ahead(world.deltaTime());
    EXPECT_EQ(ahead.from, (engine::Vec2{2.5f, 2.5f}));
    EXPECT_NEAR(ahead.landing.x, c.landingX, c.tolerance);
    EXPECT_FLOAT_EQ(ahead.landing.y, 2.5f);
    Seconds(2);
    ASSERT_TRUE(thrown->resting);
    EXPECT_NEAR(ahead.rest.x, ball->position().x, 1e-3f);
    EXPECT_FLOAT_EQ(ahead.rest.y, ball->position().z);
    // At rest its way is still the same: from the throw, down where it landed, to where it lies.
    const kit::ThrownBody::Path still = thrown->Ahead(world.deltaTime());
    EXPECT_EQ(still.from, ahead.from);
    EXPECT_NEAR(still.landing.x, ahead.landing.x, 1e-3f);
    EXPECT_EQ(still.rest, ball->position().Flat());
  }
}

TEST_F(ThrownTest, AFuseMakesItsTemplateWhereItLiesAndCreditsItsOwner) {
  LoadText(R"({"templates": [
      {"name": "Mark", "children": [{"name": "Blast", "components": {"Explosion": {"damage": 0}}}]}],
    "objects": [
      {"name": "Thrower", "position": [0, 0, 0]},
      {"name": "Charge", "position": [5, 0, 5], "components": {
        "Fuse": {"seconds": 1.2, "spawn": "template:Mark", "owner": "Thrower"}}},
      {"name": "Dud", "position": [7, 0, 7], "components": {"Fuse": {"seconds": 1.2}}}]})");
  const engine::ObjectRef charge = Find("Charge")->ref(), dud = Find("Dud")->ref();
  Seconds(1.15f);
  EXPECT_NE(charge.Get(), nullptr);
  EXPECT_NEAR(charge.Get()->Get<kit::Fuse>()->burnt(), 1.15f, 0.02f);
  EXPECT_EQ(world.FindObject("Mark"), nullptr);
  Seconds(0.1f);
  EXPECT_EQ(charge.Get(), nullptr);
  EXPECT_EQ(dud.Get(), nullptr);
  engine::Object* mark = world.FindObject("Mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->position(), (engine::Vec3{5, 0, 5}));
  auto* blast = mark->FindChild("Blast")->Get<kit::Explosion>();
  EXPECT_EQ(blast->owner, Find("Thrower")->ref());
  EXPECT_EQ(blast->object().position(), (engine::Vec3{5, 0, 5}));
}

}  // namespace
