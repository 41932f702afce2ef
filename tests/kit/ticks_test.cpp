// The throttled ticks: which frames each one works on at its interval, the brain's first wait,
// time scale 0, and what stops them (disabled component, deactivated or removed object,
// forceMovementZero), plus the zombie and player variants of the weapon-model switcher.
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/weapons.h"

using namespace kittest;

namespace {

// A zombie and a player carrying every ticking component, standing still.
constexpr const char* kScene = R"({"imports": ["templates/kit_test_weapons.json"], "objects": [
  {"name": "Z", "components": {
    "Character": {"isZombie": true}, "CharacterMovement": {}, "TopDownController": {"isZombie": true},
    "AIBrain": {"states": [{"name": "Idle", "actions": ["Idle"]}]}, "Pathfinder": {},
    "WaypointPath": {"points": [[0, 0, 5]]}, "PathFollower": {}}},
  {"name": "P", "tag": "Player", "position": [10, 0, 0], "components": {
    "Character": {"kind": "Player"}, "CharacterMovement": {}, "TopDownController": {},
    "CharacterHandleWeapon": {"initialWeapon": "template:Handgun"},
    "WeaponModelSwitcher": {"bindings": [{"weaponID": "Handgun", "model": "P/GunModel"},
                                          {"weaponID": "Machete", "model": "P/BladeModel"}]}},
   "children": [{"name": "GunModel", "active": false}, {"name": "BladeModel", "active": false}]}]})";

// Watches ticks from outside through the work counter of each runner. Probes and Record need
// kScene loaded first, because every probe dereferences a component of Z or P without a null
// check.
class TicksTest : public KitTest {
 protected:
  using Probe = std::function<const kit::TickRunner&()>;
  // Each probe looks its component up again by name when called, so it holds no pointer into a
  // scene that has since been replaced. The order here is the column order of the first and period
  // arrays in the interval test; a new tick has to go into the same place in both.
  std::vector<std::pair<std::string, Probe>> Probes() {
    return {
        {"MyupdateZombie", [this]() -> const kit::TickRunner& { return Get<kit::Character>("Z")->tickRunner(); }},
        {"MyupdatePlayer", [this]() -> const kit::TickRunner& { return Get<kit::Character>("P")->tickRunner(); }},
        {"Movement", [this]() -> const kit::TickRunner& { return Get<kit::CharacterMovement>("Z")->tickRunner(); }},
        {"MyupdateZ", [this]() -> const kit::TickRunner& { return Get<kit::TopDownController>("Z")->tickRunner(); }},
        {"Controller", [this]() -> const kit::TickRunner& { return Get<kit::TopDownController>("P")->tickRunner(); }},
        {"Brain", [this]() -> const kit::TickRunner& { return Get<kit::AIBrain>("Z")->tickRunner(); }},
        {"Pathfinder", [this]() -> const kit::TickRunner& { return Get<kit::Pathfinder>("Z")->tickRunner(); }},
        {"Path", [this]() -> const kit::TickRunner& { return Get<kit::WaypointPath>("Z")->tickRunner(); }},
        {"Follower", [this]() -> const kit::TickRunner& { return Get<kit::PathFollower>("Z")->tickRunner(); }},
        {"Switcher", [this]() -> const kit::TickRunner& { return Get<kit::WeaponModelSwitcher>("P")->tickRunner(); }},
    };
  }
  // The frames (counted from now) on which each tick worked, over `frames` frames.
  std::vector<std::vector<std::int64_t>> Record(int frames) {
    auto probes = Probes();
    std::vector<std::vector<std::int64_t>> worked(probes.size());
    std::vector<std::uint32_t> seen(probes.size());
    // Takes the counters as they stand now, so work done before the call is not reported as
    // belonging to the first recorded frame.
    for (std::size_t i = 0; i < probes.size(); ++i) seen[i] = probes[i].second().works();
    const std::int64_t start = world.frame();
    for (int f = 0; f < frames; ++f) {
      world.Step();
      for (std::size_t i = 0; i < probes.size(); ++i) {
        const kit::TickRunner& t = probes[i].second();
        // Compares for change only: a tick that worked twice within one frame would still give a
        // single entry for that frame.
        if (t.works() != seen[i]) {
          worked[i].push_back(world.frame() - start);
          seen[i] = t.works();
        }
      }
    }
    return worked;
  }
};

// Lists the frames from first to last inclusive, period apart: Every(1, 4, 10) gives 1, 5, 9. It
// is empty when first is past last, and the period must be positive or the loop would not end.
std::vector<std::int64_t> Every(std::int64_t first, std::int64_t period, std::int64_t last) {
  std::vector<std::int64_t> v;
  for (std::int64_t f = first; f <= last; f += period) v.push_back(f);
  return v;
}

// Intervals run on scaled time and are rounded up after scaling, so half speed does not simply
// double the frame count. The pathfinder goes from 8 frames to 15, not 16, which fits an interval
// between 7 and 7.5 frames: it rounds up to 8, and twice it rounds up to 15. The brain's wait of 6
// frames becomes 12, moving its first work from frame 7 to frame 13.
TEST_F(TicksTest, EachTickWorksOnItsIntervalRoundedUpToWholeFrames) {
  struct Case {
    float scale;
    // first frame and period of: zombie character, player character, movement, zombie controller,
    // player controller, brain, pathfinder, path, follower, switcher
    std::int64_t first[10], period[10];
  } cases[] = {
      {1.0f, {1, 1, 1, 1, 1, 7, 1, 1, 1, 1}, {4, 1, 9, 1, 1, 6, 8, 6, 6, 6}},
      {0.5f, {1, 1, 1, 1, 1, 13, 1, 1, 1, 1}, {8, 2, 18, 2, 2, 12, 15, 12, 12, 12}},
  };
  for (const Case& c : cases) {
    LoadText(kScene);  // a new scene starts at time scale 1
    // Has to follow the load, which would otherwise put the scale back to 1.
    world.SetTimeScale(c.scale);
    auto worked = Record(60);
    auto probes = Probes();
    for (std::size_t i = 0; i < probes.size(); ++i)
      EXPECT_EQ(worked[i], Every(c.first[i], c.period[i], 60)) << probes[i].first << " at scale " << c.scale;
  }
}

// With a first work on frame 7 and a period of 6, the brain's ticks fall on frames 7, 13, 19 and
// 25, and the frame counts below are chosen to land on them.
TEST_F(TicksTest, BrainDoesNothingInItsFirstTenthOfASecond) {
  LoadText(kScene);
  auto* brain = Get<kit::AIBrain>("Z");
  Frames(6);
  EXPECT_EQ(brain->updates(), 0u);
  Frames(1);
  EXPECT_EQ(brain->updates(), 1u);
  // An inactive brain keeps its tick and does nothing on it.
  brain->brainActive = false;
  // Passes the ticks of frames 13 and 19, neither of which may count as an update while the brain
  // is inactive.
  Frames(12);
  EXPECT_EQ(brain->updates(), 1u);
  brain->brainActive = true;
  // Reaches frame 25. The update arrives on the old rhythm, which shows that the tick kept running
  // and did not begin its wait afresh.
  Frames(6);
  EXPECT_EQ(brain->updates(), 2u);
}

TEST_F(TicksTest, NoTickRunsAtTimeScaleZeroAndAllResume) {
  LoadText(kScene);
  Frames(10);
  world.SetTimeScale(0);
  auto paused = Record(120);
  for (auto& frames : paused) EXPECT_TRUE(frames.empty());
  world.SetTimeScale(1);
  // Twelve frames are enough for every tick to come round once, the longest period at scale 1
  // being the movement's 9.
  auto resumed = Record(12);
  for (std::size_t i = 0; i < resumed.size(); ++i) EXPECT_FALSE(resumed[i].empty()) << Probes()[i].first;
}

// Separates two ways of stopping. Disabling the component leaves the runner running but idle,
// while deactivating the object ends the runner itself; undoing either one brings the work back.
TEST_F(TicksTest, StopConditions) {
  struct Case {
    const char* what;
    std::function<void(TicksTest&)> act;
    bool running;  // the zombie's character tick afterwards
    bool works;    // and whether it still does work
  } cases[] = {
      {"component disabled", [](TicksTest& t) { t.Get<kit::Character>("Z")->SetEnabled(false); }, true, false},
      {"object deactivated", [](TicksTest& t) { t.Find("Z")->SetActive(false); }, false, false},
      {"deactivated, then active again", [](TicksTest& t) {
         t.Find("Z")->SetActive(false);
         t.Find("Z")->SetActive(true);
       }, true, true},
      {"disabled, then enabled again", [](TicksTest& t) {
         t.Get<kit::Character>("Z")->SetEnabled(false);
         t.Get<kit::Character>("Z")->SetEnabled(true);
       }, true, true},
  };
  for (const Case& c : cases) {
    LoadText(kScene);
    Frames(5);
    c.act(*this);
    // Read after the act, so the work of the first five frames cannot pass for work done
    // afterwards. The 20 frames that follow hold several of the character tick's 4-frame periods.
    std::uint32_t works = Get<kit::Character>("Z")->tickRunner().works();
    Frames(20);
    const kit::TickRunner& t = Get<kit::Character>("Z")->tickRunner();
    EXPECT_EQ(t.running(), c.running) << c.what;
    EXPECT_EQ(t.works() > works, c.works) << c.what;
  }
}

// Counts the running ticks by kind in the crowd system, since the components of Z can no longer be
// asked once it is removed. Z is the only zombie in the scene, so each of its kinds must fall to
// 0.
TEST_F(TicksTest, RemovedObjectEndsItsTicks) {
  LoadText(kScene);
  Frames(5);
  auto* crowd = kit::CrowdSystem::Find(world);
  ASSERT_NE(crowd, nullptr);
  EXPECT_EQ(crowd->ticks().TicksRunning(kit::Tick::MyupdateZombie), 1u);
  world.Remove(Find("Z"));
  Frames(20);
  EXPECT_EQ(crowd->ticks().TicksRunning(kit::Tick::MyupdateZombie), 0u);
  EXPECT_EQ(crowd->ticks().TicksRunning(kit::Tick::BrainMyupdate), 0u);
  EXPECT_EQ(crowd->ticks().TicksRunning(kit::Tick::MyupdateZ), 0u);
  EXPECT_EQ(crowd->agentCount(), 1u);  // the player's controller is left
}

// Sets a movement first, so that the zero vectors checked afterwards are the result of the call
// and not just the starting state.
TEST_F(TicksTest, ForceMovementZeroStopsTheMovementTickForGood) {
  LoadText(kScene);
  Frames(3);
  auto* m = Get<kit::CharacterMovement>("Z");
  m->SetMovement({1, 0});
  m->forceMovementZero();
  EXPECT_FALSE(m->tickRunner().running());
  EXPECT_EQ(m->movementVector, (engine::Vec2{}));
  EXPECT_EQ(Get<kit::TopDownController>("Z")->currentMovement(), (engine::Vec3{}));
  // Switching the object off and on restarts the character's tick in StopConditions; here it must
  // not revive the movement tick.
  Find("Z")->SetActive(false);
  Find("Z")->SetActive(true);
  Frames(20);
  EXPECT_FALSE(m->tickRunner().running());
}

// A late start gets the same first wait as a brain enabled from the beginning: nothing for 6
// frames, then the first update on the 7th, however long the scene has already run.
TEST_F(TicksTest, BrainDisabledInTheSceneStartsWhenFirstEnabled) {
  LoadText(R"({"objects": [{"name": "Z", "components": {
    "Character": {"isZombie": true}, "AIBrain": {"startsEnabled": false, "states": [{"name": "Idle", "actions": ["Idle"]}]}}}]})");
  auto* brain = Get<kit::AIBrain>("Z");
  Frames(60);
  EXPECT_FALSE(brain->tickRunner().begun());
  EXPECT_EQ(brain->updates(), 0u);
  brain->SetBrainEnabled(true);
  Frames(6);  // starts on the next frame, then waits its 0.1 s
  EXPECT_EQ(brain->updates(), 0u);
  Frames(1);
  EXPECT_EQ(brain->updates(), 1u);
}

// Both models start inactive in the scene, so whichever one is active was switched on by the
// switcher.
TEST_F(TicksTest, WeaponModelSwitcherVariants) {
  LoadText(kScene);
  Frames(1);
  EXPECT_TRUE(Find("GunModel")->activeSelf());
  EXPECT_FALSE(Find("BladeModel")->activeSelf());
  Get<kit::CharacterHandleWeapon>("P")->EquipWeapon(world.FindTemplate("Machete")->ref());
  // The switcher works every 6 frames starting with frame 1, so its next look at the held weapon
  // is on frame 7, which these 6 frames just reach.
  Frames(6);
  EXPECT_FALSE(Find("GunModel")->activeSelf());
  EXPECT_TRUE(Find("BladeModel")->activeSelf());

  // A zombie's switcher shows its first model once and never looks at what is held.
  LoadText(R"({"imports": ["templates/kit_test_weapons.json"], "objects": [{"name": "Z", "components": {
    "Character": {"isZombie": true}, "CharacterHandleWeapon": {"initialWeapon": "template:Machete"},
    "WeaponModelSwitcher": {"isZombie": true, "bindings": [{"weaponID": "Claws", "model": "Z/A"},
                                                           {"weaponID": "Machete", "model": "Z/B"}]}},
    "children": [{"name": "A", "active": false}, {"name": "B", "active": false}]}]})");
  // The zombie holds the Machete, bound to B, yet A must show because it is first in the list.
  // Thirty frames would give a ticking switcher several chances to change over to B.
  Frames(30);
  EXPECT_TRUE(Find("A")->activeSelf());
  EXPECT_FALSE(Find("B")->activeSelf());
  // The model is shown without the tick ever having begun, so a zombie's switcher costs nothing
  // per frame through its runner.
  EXPECT_FALSE(Get<kit::WeaponModelSwitcher>("Z")->tickRunner().begun());
}

}  // namespace
