// The game replays exactly: the same seed and the same input give the same world on every frame
// (every object's place and activity, every component's stored fields and routines, the random
// generator), and another seed gives another game.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "../rules/rules_harness.h"
#include "app/autoplay.h"
#include "platform/engine/ui.h"
#include "platform/engine/world_digest.h"

namespace {

// The bot plays the first map for `seconds` of game time, and then, when `thenLoad` is given,
// the HUD's scene changer loads that map in the background and the bot plays on; the digest of
// the world after each frame.
std::vector<std::uint64_t> DigestsOfAGame(std::uint64_t seed, float seconds, int thenLoad = 0) {
  rules_test::Game g("en", seed);
  engine::World& world = g.world();
  world.LoadScene(1);
  std::vector<std::uint64_t> digests;
  world.afterStep = [&digests](engine::World& w) { digests.push_back(engine::DigestWorld(w)); };
  std::ostringstream lines;
  app::PlayToEnd(world, lines, seconds);
  if (thenLoad) {
    world.FindObject("HUD")->Get<engine::SceneChanger>()->Load(thenLoad);
    app::PlayToEnd(world, lines, seconds);
    EXPECT_EQ(world.currentScene(), thenLoad);
  }
  world.afterStep = nullptr;
  return digests;
}

// The bot's bound in game seconds; it runs twice that many seconds' frames, here the count-down,
// the first spawns, the bot's shots and the first kills.
constexpr float kGameSeconds = 10;

TEST(Determinism, TheSameSeedAndInputGiveTheSameWorldOnEveryFrame) {
  const auto first = DigestsOfAGame(1, kGameSeconds);
  const auto second = DigestsOfAGame(1, kGameSeconds);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_GT(first.size(), 1000u);
  for (std::size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "the runs part at frame " << f + 1;

  const auto other = DigestsOfAGame(2, kGameSeconds);
  ASSERT_EQ(other.size(), first.size());
  EXPECT_NE(other.back(), first.back()) << "another seed played the same game";
}

// A load from the scene's own button, read off the main thread, lands on the same frame in both.
TEST(Determinism, TwoRunsThroughABackgroundSceneLoadReplayFrameForFrame) {
  const auto first = DigestsOfAGame(3, 3, 2);
  const auto second = DigestsOfAGame(3, 3, 2);
  ASSERT_EQ(first.size(), second.size());
  ASSERT_GT(first.size(), 700u);
  for (std::size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "the runs part at frame " << f + 1;
}

}  // namespace
