// How the window shows what hits hard: a blast, through the kit's own explosion, reaches out to its
// radius and its ring rolls to that edge; a hit on the player flashes red at the screen's edge it
// came from, and not with flashes off; a thrown grenade shows its lobbed way, where it will rest
// and the reach of its blast there until it goes off; while the player aims in play with a
// grenade in the pocket, the way the next one would go shows, and a throw then rests there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "rules/automation_session.h"
#include "frontend/sdl/hud_painter.h"
#include "frontend_test_util.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/thrown.h"
#include "rules/shop/bombs_n_meds.h"
#include "test_support.h"

using frontend_test::LivePainter;
using frontend_test::Load;
using frontend_test::Picture;

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kPpm = 36;  // the camera's 20 m over 720 pixels
constexpr float kTau = 6.2831853f;

// Open ground under a camera at (10, 10), with a grenade of the game's kind when asked: thrown
// east from (5, 10) at 18 m/s, its fuse making a blast of 3 m.
nlohmann::json Ground(bool grenade) {
  nlohmann::json scene = {
      {"name", "impact"},
      {"templates",
       {{{"name", "Blast"}, {"children", {{{"name", "Boom"}, {"components", {{"Explosion", {{"radius", 3}, {"damage", 0}}}}}}}}}}},
      {"objects",
       {{{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {10, 20, 10}},
         {"components", {{"Camera", {{"orthographicSize", 10}, {"background", "#202830"}}}}}}}}};
  if (grenade)
    scene["objects"].push_back({{"name", "Grenade"},
                                {"position", {5, 0, 10}},
                                {"components",
                                 {{"Renderer", {{"shape", "barrel"}, {"color", "#5c7038"}, {"size", {0.4, 0.4, 0.4}}}},
                                  {"Rigidbody", {{"velocity", {18, 0, 0}}}},
                                  {"ThrownBody", {{"airTime", 0.25}, {"deceleration", 40}, {"radius", 0.15}}},
                                  {"Fuse", {{"seconds", 1.2}, {"spawn", "template:Blast"}}}}}});
  return scene;
}

SDL_Point Screen(engine::Vec2 ground) {
  return {static_cast<int>(std::lround(kW / 2 + (ground.x - 10) * kPpm)), static_cast<int>(std::lround(kH / 2 - (ground.y - 10) * kPpm))};
}

int Luma(const Picture& p, int x, int y) { return (3 * p.R(x, y) + 6 * p.G(x, y) + p.B(x, y)) / 10; }

int Change(const Picture& a, const Picture& b, int x, int y) {
  return std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) + std::abs(a.B(x, y) - b.B(x, y));
}

// ---------------------------------------------------------------- blasts

// A kit explosion of `radius` metres at the middle of the view, pictured before and `frames`
// frames after, shake off so nothing else moves.
struct Blasted {
  Picture before, after;
};
Blasted Blast(float radius, bool flashes, int frames) {
  engine::World w;
  Load(w, Ground(false));
  w.options().Change([&](engine::PlayerOptions& o) {
    o.screenShake = false;
    o.flashes = flashes;
  });
  LivePainter live(kW, kH);
  Blasted b;
  b.before = live.Draw(w);
  engine::Object* o = w.CreateObject("Blast");
  o->SetPosition({10, 0, 10});
  kit::Explosion* e = o->Add<kit::Explosion>();
  e->radius = radius;
  e->damage = 0;
  e->Explode();
  for (int f = 0; f < frames; ++f) {
    w.Step();
    b.after = live.Draw(w);
  }
  return b;
}

TEST(Blasts, ABlastReachesOutToItsRadiusInEveryDirection) {
  // Looked at along eight rays from its heart a fifth of a second in: what it changed reaches
  // its edge each way, and not far past it (its light and sparks a little), a 4 m blast twice as
  // far as a 2 m one.
  for (const float radius : {2.0f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << radius << " m");
    const Blasted b = Blast(radius, true, 12);
    const float r = radius * kPpm;
    for (int k = 0; k < 8; ++k) {
      const float a = kTau * static_cast<float>(k) / 8;
      int farthest = 0;
      for (int d = 0; d < static_cast<int>(2.2f * r); ++d) {
        const int x = kW / 2 + static_cast<int>(std::lround(std::cos(a) * static_cast<float>(d)));
        const int y = kH / 2 - static_cast<int>(std::lround(std::sin(a) * static_cast<float>(d)));
        if (Change(b.before, b.after, x, y) > 24) farthest = d;
      }
      EXPECT_GE(farthest, 0.95f * r) << "ray " << k;
      EXPECT_LE(farthest, 1.6f * r) << "ray " << k;
    }
  }
}

TEST(Blasts, ItsRingRollsOutToItsRadiusAndHoldsThere) {
  // The ring is the one crisp line along a ray from the blast's heart (the fire and the smoke are
  // soft): found where the light it adds stands well over that a few pixels either side, it is at
  // the radius at a quarter of a second and still at two fifths, with flashes on or off.
  constexpr int kAside = 9;  // pixels either side: past the ring's width
  for (const bool flashes : {true, false})
    for (const float radius : {2.0f, 4.0f})
      for (const int frames : {15, 24}) {
        SCOPED_TRACE(testing::Message() << radius << " m, " << frames << " frames" << (flashes ? "" : ", flashes off"));
        const Blasted b = Blast(radius, flashes, frames);
        const float r = radius * kPpm;
        const auto gain = [&](float a, int d) {
          const int x = kW / 2 + static_cast<int>(std::lround(std::cos(a) * static_cast<float>(d)));
          const int y = kH / 2 - static_cast<int>(std::lround(std::sin(a) * static_cast<float>(d)));
          return Luma(b.after, x, y) - Luma(b.before, x, y);
        };
        int onTheEdge = 0;
        for (int k = 0; k < 8; ++k) {
          const float a = kTau * (static_cast<float>(k) + 0.5f) / 8;
          int best = 0, at = -1;
          for (int d = static_cast<int>(0.5f * r); d < static_cast<int>(1.5f * r); ++d) {
            const int crisp = gain(a, d) - std::max(gain(a, d - kAside), gain(a, d + kAside));
            if (crisp > best) best = crisp, at = d;
          }
          onTheEdge += best > 12 && std::abs(static_cast<float>(at) - r) <= std::max(6.0f, 0.08f * r);
        }
        EXPECT_GE(onTheEdge, 7) << "of 8 rays, the ring at the radius";
      }
}

// ---------------------------------------------------------------- the player's hits

struct HitsOnMap1 : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.world().device().screenWidth = kW;
    g.world().device().screenHeight = kH;
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"seconds", 9}});
    ASSERT_TRUE(frontend::HordeInPlay(g.world()));
    player = g.world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const engine::Object* t = g.world().FindTemplate("Zombie_Walker");
    ASSERT_NE(t, nullptr);
    zombie = g.world().Instantiate(*t, player->position() + engine::Vec3{0, 0, 60});
    g.world().Step();
  }
  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  engine::Object* player = nullptr;
  engine::Object* zombie = nullptr;
};

TEST_F(HitsOnMap1, AHitFlashesRedAtTheEdgeItCameFromAndNotWithFlashesOff) {
  struct Case {
    const char* what;
    engine::Vec3 dealer;  // metres from the player
    bool known;           // the hit has a dealer
    bool flashes;
    std::array<bool, 4> red;  // expected: left, right, top, bottom
  };
  const Case cases[] = {
      {"from the east", {3, 0, 0}, true, true, {false, true, false, false}},
      {"from the west", {-3, 0, 0}, true, true, {true, false, false, false}},
      {"from the north", {0, 0, 3}, true, true, {false, false, true, false}},
      {"from the south", {0, 0, -3}, true, true, {false, false, false, true}},
      {"from no known side", {}, false, true, {true, true, true, true}},
      {"from the east, flashes off", {3, 0, 0}, true, false, {false, false, false, false}},
  };
  // A spot at each edge's middle, clear of the HUD's own pieces.
  const SDL_Point edges[4] = {{4, kH / 2}, {kW - 5, kH / 2}, {kW / 2, 3}, {1150, kH - 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.world().options().Change([&](engine::PlayerOptions& o) { o.flashes = c.flashes; });
    const engine::Vec3 at = player->position() + c.dealer;
    g.Do({{"op", "teleport"}, {"id", zombie->id()}, {"position", {at.x, at.y, at.z}}});
    LivePainter live(kW, kH);
    const Picture before = live.Draw(g.world());
    player->Get<kit::Health>()->Damage(1, c.known ? zombie : nullptr, 0, 0);
    const Picture after = live.Draw(g.world());
    EXPECT_EQ(live.painter().hud().model().hits.size(), c.flashes ? 1u : 0u);
    for (int e = 0; e < 4; ++e) {
      SCOPED_TRACE(testing::Message() << "edge " << e);
      const int x = edges[e].x, y = edges[e].y, redder = after.R(x, y) - before.R(x, y);
      if (c.red[static_cast<std::size_t>(e)]) {
        EXPECT_GT(redder, 40);
        EXPECT_LE(after.G(x, y), before.G(x, y)) << "red, not lighter";
      } else {
        EXPECT_LE(Change(before, after, x, y), 6);
      }
    }
    // The flash fades within its time: the next case starts clear.
    g.Do({{"op", "teleport"}, {"id", zombie->id()}, {"position", {at.x, at.y, at.z + 60}}});
    g.Do({{"op", "run"}, {"seconds", frontend::HudPainter::kHitFlashSeconds + 0.05f}});
    live.Draw(g.world());
    EXPECT_TRUE(live.painter().hud().model().hits.empty());
  }
}

// ---------------------------------------------------------------- throws

TEST(Throws, AThrownGrenadeShowsItsLobbedWayAndTheReachOfItsBlastWhereItWillRest) {
  engine::World w;
  Load(w, Ground(true));
  LivePainter live(kW, kH);
  engine::Object* grenade = w.FindObject("Grenade");
  ASSERT_NE(grenade, nullptr);
  for (int f = 0; f < 3; ++f) w.Step();
  const Picture p = live.Draw(w);
  const kit::ThrownBody::Path way = grenade->Get<kit::ThrownBody>()->Ahead(w.deltaTime());
  // The reach where it will rest: a red ring of 3 m round that place.
  const SDL_Point rest = Screen(way.rest);
  int ring = 0;
  for (int k = 0; k < 16; ++k) {
    const float a = kTau * static_cast<float>(k) / 16;
    const int x = rest.x + static_cast<int>(std::lround(std::cos(a) * 3 * kPpm)), y = rest.y + static_cast<int>(std::lround(std::sin(a) * 3 * kPpm));
    ring += p.R(x, y) > 150 && p.R(x, y) > p.G(x, y) + 60;
  }
  EXPECT_GE(ring, 14) << "of 16 points round the reach";
  // The flight's way from the hand to where it lands, lifted above its line on the ground: light
  // dots up to a fifth of the flight above it, none below.
  const SDL_Point from = Screen(way.from), landing = Screen(way.landing);
  int lifted = 0, below = 0;
  for (int x = from.x + 6; x < landing.x - 6; ++x)
    for (int y = from.y - 60; y < from.y + 30; ++y)
      if (Luma(p, x, y) > 180) (y < from.y - 8 ? lifted : below) += 1;
  EXPECT_GT(lifted, 20);
  EXPECT_EQ(below, 0);
  // Once it goes off its way is gone and the blast takes its place.
  for (int f = 0; f < 72; ++f) w.Step();
  ASSERT_EQ(w.FindObject("Grenade"), nullptr);
  live.Draw(w);
  const Picture later = live.Draw(w);
  int still = 0;
  for (int k = 0; k < 16; ++k) {
    const float a = kTau * static_cast<float>(k) / 16;
    const int x = rest.x + static_cast<int>(std::lround(std::cos(a) * 3 * kPpm)), y = rest.y + static_cast<int>(std::lround(std::sin(a) * 3 * kPpm));
    still += later.R(x, y) > 150 && later.G(x, y) < 100;
  }
  EXPECT_LE(still, 2) << "the way's red ring is gone";
}

// ---------------------------------------------------------------- the throw being aimed

struct AimingOnMap1 : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.world().device().screenWidth = kW;
    g.world().device().screenHeight = kH;
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"seconds", 9}});
    ASSERT_TRUE(frontend::HordeInPlay(g.world()));
    pockets = g.world().FindComponent<game::BombsNMeds>();
    ASSERT_NE(pockets, nullptr);
  }
  // How many of 16 points round `centre` at `radius` pixels went redder from `a` to `b`.
  static int RedderRound(const Picture& a, const Picture& b, SDL_FPoint centre, float radius) {
    int redder = 0;
    for (int k = 0; k < 16; ++k) {
      const float t = kTau * static_cast<float>(k) / 16;
      const int x = static_cast<int>(std::lround(centre.x + std::cos(t) * radius)), y = static_cast<int>(std::lround(centre.y + std::sin(t) * radius));
      if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
      redder += b.R(x, y) - a.R(x, y) > 30 && b.R(x, y) - b.G(x, y) > a.R(x, y) - a.G(x, y) + 30;
    }
    return redder;
  }
  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  game::BombsNMeds* pockets = nullptr;
};

TEST_F(AimingOnMap1, TheNextThrowShowsWhereItWillRestWithItsReachAndAThrowRestsThere) {
  // Aimed four ways with a zombie in view and a grenade in the pocket: a red ring of the blast's
  // reach stands round the place the next throw would rest and a lobbed line of dots leads there
  // from the player, and the throw then made comes to rest at that place. With no grenade, or with
  // no one in view to throw at, nothing shows.
  struct Case {
    engine::Vec2 aim;
    int grenades;
    bool foe;  // a zombie in view
  };
  const Case cases[] = {
      {{1, 0}, 2, true}, {{0, 1}, 2, true}, {{-1, 0}, 1, true}, {{0.6f, -0.8f}, 2, true}, {{1, 0}, 0, true}, {{0, 1}, 2, false},
  };
  const engine::Object* t = g.world().FindTemplate("Zombie_Walker");
  ASSERT_NE(t, nullptr);
  engine::Object* zombie = g.world().Instantiate(*t, {});
  const engine::Object* player = g.world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "aimed " << c.aim.x << ", " << c.aim.y << ", " << c.grenades << " grenades"
                                    << (c.foe ? "" : ", no one in view"));
    // Behind the player, coming on: in view, clear of the throw's way.
    const engine::Vec3 at = player->position() + engine::Vec3{-c.aim.x, 0, -c.aim.y} * (c.foe ? 5.0f : 60.0f);
    g.Do({{"op", "teleport"}, {"id", zombie->id()}, {"position", {at.x, at.y, at.z}}});
    g.Do({{"op", "input"}, {"aim", {c.aim.x, c.aim.y}}});
    g.Do({{"op", "run"}, {"seconds", 0.5}});
    pockets->_bombs = std::max(1, c.grenades);
    const std::optional<game::UseBombPlayerScript::Aim> next = pockets->NextThrow();
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(next->velocity.Flat().Normalized().Dot(c.aim.Normalized()), 0.98f) << "thrown the way it is aimed";
    const auto* body = next->grenade->Get<kit::ThrownBody>();
    const auto* fuse = next->grenade->Get<kit::Fuse>();
    ASSERT_TRUE(body && fuse && fuse->spawn.Get());
    const float reach = fuse->spawn.Get()->GetInChildren<kit::Explosion>()->radius;
    const kit::ThrownBody::Path path = body->Throw(next->at.Flat(), next->velocity.Flat(), g.world().deltaTime());

    LivePainter live(kW, kH);
    pockets->_bombs = 0;
    const Picture none = live.Draw(g.world());
    pockets->_bombs = c.grenades;
    const Picture aimed = live.Draw(g.world());
    const frontend::View& v = live.painter().view();
    const SDL_FPoint rest = v.ToScreen({path.rest.x, 0, path.rest.y});
    const bool shown = c.grenades > 0 && c.foe;
    if (shown) {
      EXPECT_GE(RedderRound(none, aimed, rest, reach * v.pixelsPerMetre), 12) << "of 16 points round the reach";
    } else {
      EXPECT_LE(RedderRound(none, aimed, rest, reach * v.pixelsPerMetre), 1) << "of 16 points round the reach";
    }
    // The lob: light dots above the line from the hand to where it lands, halfway along.
    const engine::Vec2 mid = (path.from + path.landing) * 0.5f;
    const SDL_FPoint m = v.ToScreen({mid.x, 0, mid.y});
    int lit = 0;
    for (int y = static_cast<int>(m.y) - 60; y < static_cast<int>(m.y); ++y)
      for (int x = static_cast<int>(m.x) - 10; x <= static_cast<int>(m.x) + 10; ++x)
        lit += Luma(aimed, x, y) > Luma(none, x, y) + 60;
    EXPECT_EQ(lit > 4, shown) << "dots of the arc over its middle: " << lit;
    if (!shown) continue;

    g.Do({{"op", "click"}, {"path", "HUD/InventoryBar/Grenade_Use"}});
    EXPECT_EQ(pockets->_bombs, c.grenades - 1);
    engine::Object* thrown = nullptr;
    for (int f = 0; f < 60 && !(thrown && thrown->Get<kit::ThrownBody>()->resting); ++f) {
      g.world().Step();
      for (kit::ThrownBody* b : g.world().FindComponents<kit::ThrownBody>()) thrown = &b->object();
    }
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(thrown->Get<kit::ThrownBody>()->resting);
    EXPECT_LT((thrown->position().Flat() - path.rest).Length(), 0.3f) << "rests where it was shown";
    g.Do({{"op", "run"}, {"seconds", 2}});  // it goes off before the next case
  }
}

}  // namespace
