// The kit's AI played by the game's own characters (templates/characters.json, which brings the
// game's weapons) on the kit's test ground and small floors: a zombie goes round the wall to the
// player and hits it, a big zombie goes round a gap too narrow for it while a small one takes it,
// one flow field serves a whole crowd, a zombie follows a moving target while its field is
// refreshed, a crowd settles without overlapping or jittering, a dying zombie stops thinking, and
// a body flung past the world breaks nothing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"
#include "game_kit_fixture.h"

using namespace kittest;

namespace {

class AiTest : public GameKitTest {};

TEST_F(AiTest, ZombieWalksRoundTheWallToThePlayerAndHitsIt) {
  LoadScene(90);
  Frames(2);  // the level manager makes the player on the first frame, which starts on the second
  engine::Object* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name, "Player_Default");
  // Only the walker plays here; the others would reach the player first.
  for (const char* other : {"Runner", "Brute"}) world.Remove(Find(other));
  engine::Object* walker = Find("Walker");
  auto* map = Get<kit::MapGrid>("Map");
  auto* hp = player->Get<kit::Health>();
  bool wentBelowTheWall = false;
  int frames = 0;
  for (; frames < 60 * 60 && hp->currentHealth == hp->initialHealth; ++frames) {
    Frames(1);
    engine::Vec3 p = walker->position();
    ASSERT_TRUE(map->IsWalkable(p.x, p.z)) << "inside a wall at " << p.x << ", " << p.z;
    if (std::abs(p.x - 20.5f) < 0.5f) {
      EXPECT_LT(p.z, 5.0f) << "crossed the wall's column above its end";
      wentBelowTheWall = true;
    }
  }
  EXPECT_TRUE(wentBelowTheWall);
  EXPECT_LT(hp->currentHealth, hp->initialHealth) << "not hit within a minute";
  EXPECT_EQ(walker->Get<kit::AIBrain>()->currentStateName(), "Attack");
  EXPECT_LT(walker->position().FlatDistance(player->position()), 1.5f);
}

// A 40 x 30 floor split down column 20 by a wall with a 1 m gap level with the player; the
// wall's lower end leaves a way round, 26 m longer. A zombie of each size starts level with the
// gap on the other side.
TEST_F(AiTest, ABigZombieGoesRoundAGapTooNarrowForItAndASmallOneTakesIt) {
  struct Case {
    const char* zombie;
    bool throughTheGap;
  };
  for (const Case& c : {Case{"Zombie_Brute", false}, Case{"Zombie_Walker", true}}) {
    SCOPED_TRACE(c.zombie);
    std::string rows = "[";
    for (int r = 0; r < 30; ++r) {
      std::string row(40, '.');
      if (r == 0 || r == 29) row = std::string(40, '#');
      row.front() = row.back() = '#';
      if (r < 25 && r != 12) row[20] = '#';  // text row 12 is z 17 to 18; rows 25 to 28 are the way round
      rows += std::string(r ? "," : "") + "\"" + row + "\"";
    }
    rows += "]";
    LoadText(R"({"imports": ["templates/characters.json"], "objects": [
      {"name": "Map", "components": {"MapGrid": {"cells": )" + rows + R"(}}},
      {"name": "Hero", "template": "Player_Default", "position": [30.5, 0, 17.5], "components": {"Health": {"invulnerable": true}}},
      {"name": "Z", "template": ")" + std::string(c.zombie) + R"(", "position": [9.5, 0, 17.5]}]})");
    engine::Object* hero = Find("Hero");
    engine::Object* z = Find("Z");
    auto* map = Get<kit::MapGrid>("Map");
    bool reached = false, gap = false, round = false;
    for (int f = 0; f < 60 * 40 && !reached; ++f) {
      Frames(1);
      const engine::Vec3 p = z->position();
      ASSERT_TRUE(map->IsWalkable(p.x, p.z)) << "inside a wall at " << p.x << ", " << p.z;
      if (std::abs(p.x - 20.5f) < 0.5f) (p.z > 15 ? gap : round) = true;
      reached = p.FlatDistance(hero->position()) < 2.0f;
    }
    EXPECT_TRUE(reached) << "stuck at " << z->position().x << ", " << z->position().z;
    EXPECT_EQ(gap, c.throughTheGap);
    EXPECT_EQ(round, !c.throughTheGap);
  }
}

// An open 40 x 40 floor with a player in the middle and `n` walkers in a ring around it.
std::string Ring(int n, float radius) {
  std::string rows = "[";
  for (int r = 0; r < 40; ++r) {
    std::string row(40, '.');
    if (r == 0 || r == 39) row = std::string(40, '#');
    row.front() = row.back() = '#';
    rows += std::string(r ? "," : "") + "\"" + row + "\"";
  }
  rows += "]";
  std::string zombies;
  for (int i = 0; i < n; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    zombies += R"(,{"name": "Z)" + std::to_string(i) + R"(", "template": "Zombie_Walker", "position": [)" +
               std::to_string(20 + radius * std::cos(a)) + ", 0, " + std::to_string(20 + radius * std::sin(a)) + "]}";
  }
  return R"({"imports": ["templates/characters.json"], "objects": [
    {"name": "Map", "components": {"MapGrid": {"cells": )" + rows + R"(}}},
    {"name": "Hero", "template": "Player_Default", "position": [20, 0, 20], "components": {"Health": {"invulnerable": true}}})" +
         zombies + "]}";
}

TEST_F(AiTest, OneFlowFieldServesAWholeCrowd) {
  std::uint64_t computed[2];
  int sizes[2] = {1, 60};
  for (int k = 0; k < 2; ++k) {
    LoadText(Ring(sizes[k], 12));
    Seconds(3);
    auto* crowd = kit::CrowdSystem::Find(world);
    computed[k] = crowd->stats().fields;
    EXPECT_EQ(crowd->fieldCount(), 1u);
  }
  // The player stands still: the field is redone on the pathfinders' cadence, however many walk.
  EXPECT_EQ(computed[0], computed[1]);
  EXPECT_LE(computed[1], 3u * 60u / 8u + 1u);
}

// A long floor split by a wall with one gap at its foot: refreshing a field this size takes
// several frames, during which the old field serves.
TEST_F(AiTest, AZombieFollowsAMovingTargetWhileItsFieldIsRefreshedOverSeveralFrames) {
  const int w = 240, h = 40;
  std::string rows = "[";
  for (int r = 0; r < h; ++r) {
    std::string row(static_cast<std::size_t>(w), '.');
    if (r == 0 || r == h - 1) row = std::string(static_cast<std::size_t>(w), '#');
    row.front() = row.back() = '#';
    if (r < h - 4) row[120] = '#';  // the gap is near the bottom of the map (low z)
    rows += std::string(r ? "," : "") + "\"" + row + "\"";
  }
  rows += "]";
  LoadText(R"({"imports": ["templates/characters.json"], "objects": [
    {"name": "Map", "components": {"MapGrid": {"cells": )" + rows + R"(}}},
    {"name": "Hero", "template": "Player_Default", "position": [110, 0, 30], "components": {"Health": {"initialHealth": 100000, "maximumHealth": 100000}}},
    {"name": "Z", "template": "Zombie_Runner", "position": [100, 0, 30]}]})");
  engine::Object* hero = Find("Hero");
  engine::Object* z = Find("Z");
  auto* map = Get<kit::MapGrid>("Map");
  auto* crowd = kit::CrowdSystem::Find(world);
  Frames(30);
  // The target jumps across the wall (a field made at once: none is near), then walks on along
  // it, up and away from the gap.
  hero->SetPosition({130.5f, 0, 20});
  Frames(10);  // past the pathfinder's next look
  const std::uint64_t first = crowd->stats().fields, whole = crowd->stats().wholeFields;
  bool reached = false, throughTheGap = false;
  for (int f = 0; f < 60 * 40 && !reached; ++f) {
    hero->SetPosition({130.5f + std::min(f, 600) * 0.01f, 0, 20 + 15 * std::sin(f * 0.01f)});
    Frames(1);
    engine::Vec3 p = z->position();
    ASSERT_TRUE(map->IsWalkable(p.x, p.z)) << "inside a wall at " << p.x << ", " << p.z;
    if (std::abs(p.x - 120.5f) < 0.5f) throughTheGap = throughTheGap || p.z < 4.0f;
    reached = p.FlatDistance(hero->position()) < 1.5f;
  }
  EXPECT_TRUE(reached) << "the zombie never caught the walking target";
  EXPECT_TRUE(throughTheGap);
  EXPECT_GT(crowd->stats().fields, first + 10) << "fields were not refreshed as the target walked";
  // Walking, the target never outran the fields near it: each new one came a slice a frame.
  EXPECT_EQ(crowd->stats().wholeFields, whole);
}

TEST_F(AiTest, ACrowdSettlesAroundItsTargetWithoutOverlapOrJitter) {
  const int n = 40;
  LoadText(Ring(n, 10));
  Seconds(15);
  std::vector<engine::Object*> zs;
  for (int i = 0; i < n; ++i) zs.push_back(Find("Z" + std::to_string(i)));
  std::vector<engine::Vec3> before;
  for (auto* z : zs) before.push_back(z->position());
  float worstStep = 0;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    for (int i = 0; i < n; ++i) {
      worstStep = std::max(worstStep, zs[static_cast<std::size_t>(i)]->position().FlatDistance(before[static_cast<std::size_t>(i)]));
      before[static_cast<std::size_t>(i)] = zs[static_cast<std::size_t>(i)]->position();
    }
  }
  // Settled: nobody moves more than a centimetre a frame, and nobody stands inside another.
  EXPECT_LT(worstStep, 0.01f);
  float worstOverlap = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      float d = zs[static_cast<std::size_t>(i)]->position().FlatDistance(zs[static_cast<std::size_t>(j)]->position());
      worstOverlap = std::max(worstOverlap, 0.9f - d);
    }
  EXPECT_LT(worstOverlap, 0.9f * 0.25f) << "two walkers (radius 0.45) overlap by more than a quarter";
  int close = 0;
  for (auto* z : zs) close += z->position().FlatDistance({20, 0, 20}) < 4 ? 1 : 0;
  EXPECT_GT(close, n / 2) << "the crowd did not gather round the player";
}

TEST_F(AiTest, ADyingZombieStopsThinkingAtOnce) {
  LoadText(R"({"imports": ["templates/characters.json"], "objects": [
    {"name": "Hero", "template": "Player_Default", "position": [10, 0, 0]},
    {"name": "Z", "template": "Zombie_Walker", "components": {"Health": {"destroyOnDeath": true, "delayBeforeDestruction": 2}}}]})");
  Seconds(1);
  auto* brain = Get<kit::AIBrain>("Z");
  std::uint32_t before = brain->updates();
  EXPECT_GT(before, 0u);
  Get<kit::Health>("Z")->Damage(1000, nullptr, 0, 0);
  EXPECT_FALSE(brain->enabled());
  Seconds(1);
  EXPECT_TRUE(Find("Z")->activeSelf());  // still there for its delay
  EXPECT_EQ(brain->updates(), before);
  EXPECT_EQ(Get<kit::Character>("Z")->condition, kit::CharacterCondition::Dead);
}

// A body flung to the far edge of the floats (a huge force, a tool's teleport) costs nothing but
// itself: walls, shots and steering take the place as off every map, with no overflow on the
// way (the sanitizer build stops at any).
TEST_F(AiTest, ABodyFlungPastTheWorldBreaksNothing) {
  LoadText(R"({"imports": ["templates/characters.json"], "objects": [
    {"name": "Map", "components": {"MapGrid": {"cells": ["#####", "#...#", "#...#", "#...#", "#####"]}}},
    {"name": "Hero", "template": "Player_Default", "position": [2.5, 0, 2.5], "components": {"Health": {"invulnerable": true}}},
    {"name": "Z", "template": "Zombie_Brute", "position": [1.5, 0, 1.5]},
    {"name": "W", "template": "Zombie_Walker", "position": [3.5, 0, 3.5]}]})");
  Frames(5);
  const float inf = std::numeric_limits<float>::infinity();
  for (const engine::Vec3 far : {engine::Vec3{1e30f, 0, 5}, engine::Vec3{-3e38f, 0, -3e38f}, engine::Vec3{2e9f, 0, 1},
                                 engine::Vec3{inf, 0, 5}, engine::Vec3{-inf, 0, inf}}) {
    kit::Teleport(*Find("Z"), far);
    kit::Teleport(*Find("W"), engine::Vec3{far.z, 0, far.x});
    Frames(10);
  }
  kit::Teleport(*Find("Z"), engine::Vec3{1.5f, 0, 1.5f});
  Frames(10);
  EXPECT_NE(Find("Hero"), nullptr);
}

}  // namespace
