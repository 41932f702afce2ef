// Timed routines against the fixed 60 Hz step: when waits end, time scale, order, ownership.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

// Records the frame number of each wake, so the tests compare whole frames instead of elapsed
// seconds.
class Waiter : public Component {
 public:
  std::vector<std::int64_t> wokeAt;
  Routine WaitOnce(float seconds) {
    co_await Wait(seconds);
    wokeAt.push_back(world().frame());
  }
  Routine Tag(float seconds, int tag, std::vector<int>* order) {
    co_await Wait(seconds);
    order->push_back(tag);
  }
  // Has no end of its own. Each new wait begins on the frame of the last wake, so the rounding to
  // whole frames is repeated every time.
  Routine Repeat(float seconds) {
    for (;;) {
      co_await Wait(seconds);
      wokeAt.push_back(world().frame());
    }
  }
};

struct RoutineTest : ::testing::Test {
  void SetUp() override { RegisterEngineComponents(); }
  World world;
  Waiter* MakeWaiter() { return world.CreateObject("w")->Add<Waiter>(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
};

// A wait takes seconds * 60 / scale frames, rounded up: 0.065 s is 3.9 frames and ends on frame 4,
// 2 s at scale 0.6 takes 200. A wait of zero still suspends until the next step, hence frame 1.
TEST_F(RoutineTest, WaitsEndOnTheFirstFrameWithEnoughScaledTime) {
  struct Case {
    float seconds;
    float scale;
    std::int64_t frame;
  } cases[] = {
      {1.0f, 1.0f, 60}, {0.065f, 1.0f, 4}, {0.016f, 1.0f, 1}, {0.01f, 1.0f, 1},
      {0.1f, 1.0f, 6},  {2.0f, 0.6f, 200}, {1.75f, 1.0f, 105}, {0.0f, 1.0f, 1},
  };
  for (const Case& c : cases) {
    World w;
    w.SetTimeScale(c.scale);
    auto* waiter = w.CreateObject("w")->Add<Waiter>();
    waiter->StartRoutine(waiter->WaitOnce(c.seconds));
    // The longest case needs 200 frames; the cap makes a wait that never ends fail below instead
    // of hanging.
    for (int i = 0; i < 400 && waiter->wokeAt.empty(); ++i) w.Step();
    ASSERT_EQ(waiter->wokeAt.size(), 1u) << c.seconds;
    EXPECT_EQ(waiter->wokeAt[0], c.frame) << "wait " << c.seconds << " at scale " << c.scale;
  }
}

// The frame count goes on while scaled time stands still. 0.5 s is 30 frames, 10 before the freeze
// and 20 after it, so the wake falls on 10 + 600 + 20 = 630.
TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndTheyResumeAfter) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->WaitOnce(0.5f));
  Run(10);
  world.SetTimeScale(0);
  Run(600);
  EXPECT_TRUE(w->wokeAt.empty());
  world.SetTimeScale(1);
  Run(19);
  EXPECT_TRUE(w->wokeAt.empty());
  Run(1);
  ASSERT_EQ(w->wokeAt.size(), 1u);
  EXPECT_EQ(w->wokeAt[0], 630);
}

TEST_F(RoutineTest, RepeatingRoutineKeepsExactCadence) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->Repeat(0.065f));
  Run(60 * 60);
  // 0.065 s rounds up to 4 frames, every time: no drift over a minute.
  ASSERT_EQ(w->wokeAt.size(), 900u);
  EXPECT_EQ(w->wokeAt.back(), 3600);
}

TEST_F(RoutineTest, RoutinesWakingTogetherResumeInTheOrderTheyBeganWaiting) {
  Waiter* w = MakeWaiter();
  std::vector<int> order;
  w->StartRoutine(w->Tag(0.05f, 1, &order));  // ends on frame 3
  Run(1);
  w->StartRoutine(w->Tag(0.02f, 2, &order));  // began later, also ends on frame 3
  w->StartRoutine(w->Tag(0.02f, 3, &order));
  Run(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// 0.1 s is 6 frames, so 12 steps give two wakes. One object is then deactivated and the other
// removed; a routine count of zero shows that both routines ended rather than paused.
TEST_F(RoutineTest, ARoutineEndsWithItsObject) {
  Waiter* a = MakeWaiter();
  a->StartRoutine(a->Repeat(0.1f));
  Waiter* b = MakeWaiter();
  b->StartRoutine(b->Repeat(0.1f));
  Run(12);
  EXPECT_EQ(a->wokeAt.size(), 2u);
  a->object().SetActive(false);
  world.Remove(&b->object());
  Run(60);
  EXPECT_EQ(a->wokeAt.size(), 2u);
  EXPECT_EQ(world.RoutineCount(), 0);
}

}  // namespace
