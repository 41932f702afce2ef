// AI on the kit's own small scenes: a field refreshed a slice a frame is the field made at once,
// crowd pairs are listed before they touch, brains follow their transitions and refuse unknown
// steps, and a shooter aims at its target and fires.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"

using namespace kittest;

namespace {

class AiTest : public KitTest {};

// A refreshed field comes a slice a frame while the old one serves; it must be the very field
// a whole build makes, on a map whose walls leave many cells with ties between equal walks.
TEST_F(AiTest, AFieldBuiltASliceAFrameIsTheFieldMadeAtOnce) {
  const int side = 200;
  std::string rows = "[";
  for (int r = 0; r < side; ++r) {
    std::string row(static_cast<std::size_t>(side), '.');
    for (int c = 0; c < side; ++c)
      if (r == 0 || c == 0 || r == side - 1 || c == side - 1 || (c % 7 == 3 && r % 11 != 5) || (r % 13 == 6 && c % 17 != 2))
        row[static_cast<std::size_t>(c)] = '#';
    rows += std::string(r ? "," : "") + "\"" + row + "\"";
  }
  rows += "]";
  const std::string scene = R"({"objects": [{"name": "Map", "components": {"MapGrid": {"cells": )" + rows + "}}}]}";
  const engine::Vec3 first{50.5f, 0, 40.5f}, target{51.5f, 0, 40.5f};

  LoadText(scene);
  auto* crowd = &kit::CrowdSystem::For(world);
  ASSERT_NE(crowd->FieldFor(first), nullptr);
  ASSERT_EQ(crowd->stats().wholeFields, 1u);
  const kit::FlowField* sliced = crowd->FieldFor(target);
  int frames = 0;
  for (; frames < 60 && sliced->targetCol != 51; ++frames) {
    Frames(1);
    sliced = crowd->FieldFor(target);
  }
  ASSERT_EQ(sliced->targetCol, 51) << "the refreshed field never came";
  EXPECT_GT(frames, 2) << "made at once, not a slice a frame";
  EXPECT_EQ(crowd->stats().wholeFields, 1u);
  const std::vector<std::uint8_t> slicedSteps = sliced->next;

  LoadText(scene);
  crowd = &kit::CrowdSystem::For(world);
  const kit::FlowField* whole = crowd->FieldFor(target);
  ASSERT_EQ(crowd->stats().wholeFields, 1u);
  EXPECT_TRUE(whole->next == slicedSteps);
}

// Crowd pairs are listed when they come near and the list stands for a few frames: agents far
// apart when it was made, rushing at each other or thrown by a blow, must still push apart.
TEST_F(AiTest, AgentsThatMeetFastStillPushApart) {
  std::string objects;
  const int n = 8;
  for (int i = 0; i < n; ++i)
    for (int side = 0; side < 2; ++side)
      objects += std::string(objects.empty() ? "" : ",") + R"({"name": ")" + (side ? "B" : "A") + std::to_string(i) +
                 R"(", "position": [)" + (side ? "16" : "4") + ", 0, " + std::to_string(10 + i) +
                 R"(], "components": {"TopDownController": {"radius": 0.45, "isZombie": true}}})";
  LoadText(R"({"objects": [)" + objects + "]}");
  Frames(1);
  std::vector<kit::TopDownController*> all;
  for (int i = 0; i < n; ++i) {
    auto* a = Get<kit::TopDownController>("A" + std::to_string(i));
    auto* b = Get<kit::TopDownController>("B" + std::to_string(i));
    a->SetMovement({4, 0, 0});
    b->SetMovement({-4, 0, 0});
    all.push_back(a);
    all.push_back(b);
  }
  // A blow throws one agent of the first line across the gap towards the other in a few frames.
  Get<kit::TopDownController>("A0")->AddImpact({30, 0, 0});
  float worst = 0;
  for (int f = 0; f < 180; ++f) {
    Frames(1);
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const float d = all[i]->object().position().FlatDistance(all[j]->object().position());
        worst = std::max(worst, 0.9f - d);
      }
  }
  // Two agents pushing head on settle with some overlap; one that went through would reach 0.9.
  EXPECT_LT(worst, 0.45f) << "agents went into each other";
}

// The pair list stands while the two agents that moved furthest could not yet have closed in on
// each other by its margin: two that rush at each other, each at under that, count together.
// Alone on an open floor, nothing else forces a new list; a pair touching at the end of a frame
// must be in the list the next frame pushes with.
TEST_F(AiTest, TwoAgentsRushingAtEachOtherAreListedBeforeTheyTouch) {
  for (int tenths = 15; tenths <= 30; ++tenths) {
    const float apart = 0.9f + 0.1f * static_cast<float>(tenths);
    SCOPED_TRACE(apart);
    LoadText(R"({"objects": [
      {"name": "A", "position": [10, 0, 10], "components": {"TopDownController": {"radius": 0.45, "isZombie": true}}},
      {"name": "B", "position": [)" + std::to_string(10 + apart) + R"(, 0, 10], "components": {"TopDownController": {"radius": 0.45, "isZombie": true}}}]})");
    Frames(1);
    auto* a = Get<kit::TopDownController>("A");
    auto* b = Get<kit::TopDownController>("B");
    a->SetMovement({6, 0, 0});
    b->SetMovement({-6, 0, 0});
    auto* crowd = kit::CrowdSystem::Find(world);
    bool touching = false;
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      if (touching) {
        ASSERT_GT(crowd->grid().pairCount(), 0u) << "touching but not listed, frame " << f;
      }
      touching = a->object().position().FlatDistance(b->object().position()) < 0.9f;
    }
  }
}

TEST_F(AiTest, BrainsFollowTheirTransitions) {
  LoadText(R"({"objects": [{"name": "Z", "components": {"Character": {"isZombie": true}, "AIBrain": {"states": [
    {"name": "Wait", "actions": ["Idle"], "transitions": [{"decision": "TimeInState", "value": 0.5, "trueState": "Look"}]},
    {"name": "Look", "actions": ["Idle"], "transitions": [{"decision": "HasTarget", "trueState": "Wait", "falseState": ""}]}]}}}]})");
  auto* brain = Get<kit::AIBrain>("Z");
  struct Step {
    int frames;
    const char* state;
  } steps[] = {{1, "Wait"}, {29, "Wait"}, {1, "Look"}, {60, "Look"}};  // 0.5 s after frame 1 is frame 31
  for (const Step& s : steps) {
    Frames(s.frames);
    EXPECT_EQ(brain->currentStateName(), s.state) << "at frame " << world.frame();
  }
  // A target tagged "Player" appears: the next tick goes back to waiting.
  world.CreateObject("Somebody")->tag = "Player";
  Frames(6);
  EXPECT_EQ(brain->currentStateName(), "Wait");
}

TEST_F(AiTest, UnknownActionsAndDecisionsAreRefusedOnLoad) {
  for (const char* bad : {R"({"name": "S", "actions": ["Dance"]})",
                          R"({"name": "S", "transitions": [{"decision": "Bored", "trueState": "S"}]})"}) {
    EXPECT_THROW(LoadText(std::string(R"({"objects": [{"name": "Z", "components": {"AIBrain": {"states": [)") + bad + "]}}}]}"),
                 engine::SceneError)
        << bad;
  }
}

TEST_F(AiTest, AShooterAimsAtItsTargetAndFires) {
  // Gun and body start pointing north; the player stands east. The aim tick turns the gun.
  LoadText(R"({"imports": ["templates/kit_test_weapons.json"], "objects": [
    {"name": "Hero", "tag": "Player", "position": [6, 0, 0], "components": {
      "Character": {"kind": "Player"}, "TopDownController": {}, "Health": {"initialHealth": 100},
      "SphereCollider": {"radius": 0.45}}},
    {"name": "Soldier", "components": {
      "Character": {"facing": [0, 1]}, "TopDownController": {}, "CharacterHandleWeapon": {"initialWeapon": "template:Handgun"},
      "AIBrain": {"states": [{"name": "Shoot", "actions": ["ShootTarget"]}]}}}]})");
  Seconds(1.5f);
  auto* gun = Get<kit::CharacterHandleWeapon>("Soldier")->weapon();
  ASSERT_NE(gun, nullptr);
  EXPECT_NEAR(gun->object().Get<kit::WeaponAim>()->currentAim.x, 1.0f, 1e-3f);
  EXPECT_LT(Get<kit::Health>("Hero")->currentHealth, 100);
}

}  // namespace
