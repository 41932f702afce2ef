// Objects and components in the running world: lifecycle, removal, references, triggers,
// random numbers and background scene loading.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "services/game_components.h"

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

void Note(const std::string& e) {
  if (g_events) g_events->push_back(e);
}

class Recorder : public Component {
 public:
  Recorder() { SetWantsUpdate(true); }
  std::string tag = "r";
  void Awake() override { Note(tag + ".Awake"); }
  void OnEnable() override { Note(tag + ".OnEnable"); }
  void Start() override { Note(tag + ".Start"); }
  void Update() override { Note(tag + ".Update"); }
  void OnDisable() override { Note(tag + ".OnDisable"); }
  void OnDestroy() override { Note(tag + ".OnDestroy"); }
  void OnTriggerEnter(Collider& c) override { Note(tag + ".Enter:" + c.object().name); }
  void OnTriggerExit(Collider& c) override { Note(tag + ".Exit:" + c.object().name); }
};

struct WorldTest : ::testing::Test {
  void SetUp() override {
    game::RegisterAllComponents();
    g_events = &events;
  }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  World world;
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

TEST_F(WorldTest, LifecycleCallbacksRunInOrderAndRemovalWaitsForTheFrameEnd) {
  Object* o = world.CreateObject("A");
  o->Add<Recorder>()->tag = "a";
  // Awake and OnEnable run at creation with the default tag, before the test renamed it.
  Take();
  world.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update"}));
  o->SetActive(false);
  world.Step();
  o->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
  ObjectRef ref = o->ref();
  world.Remove(o);
  EXPECT_TRUE(ref.Get());  // still there until the frame ends
  world.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref.Get());
  // A new object may reuse the slot; the old reference must stay empty.
  Object* b = world.CreateObject("B");
  EXPECT_FALSE(ref.Get());
  EXPECT_NE(b->ref(), ref);
}

TEST_F(WorldTest, DelayedRemovalCountsScaledTime) {
  Object* o = world.CreateObject("A");
  ObjectRef ref = o->ref();
  world.Remove(o, 0.5f);
  for (int i = 0; i < 29; ++i) world.Step();
  EXPECT_TRUE(ref.Get());
  world.Step();
  EXPECT_FALSE(ref.Get());
}

TEST_F(WorldTest, TriggersReportEnterAndExitToBothObjects) {
  Object* zone = world.CreateObject("Zone");
  auto* box = zone->Add<BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 1, 4};
  zone->Add<Recorder>()->tag = "zone";
  Object* walker = world.CreateObject("Walker");
  walker->Add<SphereCollider>()->radius = 0.5f;
  walker->Add<Recorder>()->tag = "walker";
  walker->SetPosition({10, 0, 0});
  world.Step();
  Take();
  walker->SetPosition({2.4f, 0, 0});  // sphere touches the box edge at x = 2
  world.Step();
  auto enter = Take();
  EXPECT_NE(std::find(enter.begin(), enter.end(), "zone.Enter:Walker"), enter.end());
  EXPECT_NE(std::find(enter.begin(), enter.end(), "walker.Enter:Zone"), enter.end());
  world.Step();
  auto stay = Take();
  EXPECT_EQ(std::count_if(stay.begin(), stay.end(), [](auto& e) { return e.find("Enter") != std::string::npos; }), 0);
  walker->SetPosition({3, 0, 0});
  world.Step();
  auto exit = Take();
  EXPECT_NE(std::find(exit.begin(), exit.end(), "zone.Exit:Walker"), exit.end());
}

TEST_F(WorldTest, RandomRangesKeepTheirBounds) {
  Random r(7);
  int lowSeen = 0, highSeen = 0;
  for (int i = 0; i < 20000; ++i) {
    int v = r.RangeInt(2, 25);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 25);
    lowSeen += v == 2;
    highSeen += v == 24;
    float f = r.RangeFloat(-1, 1);
    ASSERT_GE(f, -1);
    ASSERT_LE(f, 1);
  }
  EXPECT_GT(lowSeen, 0);
  EXPECT_GT(highSeen, 0);
  EXPECT_EQ(r.RangeInt(5, 5), 5);
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.RangeInt(0, 1000), b.RangeInt(0, 1000));
}

TEST_F(WorldTest, BackgroundLoadKeepsTheOldSceneUntilTheNewOneIsReady) {
  World w({std::string(WAVEBREAK_TEST_FIXTURES) + "/assets", 1, Language::English});
  w.LoadScene(1);
  w.LoadSceneAsync(2);
  EXPECT_TRUE(w.isLoading());
  int frames = 0;
  // Bounded by frames, not by a clock: the read is small and finishes within a few.
  while (w.currentScene() == 1 && frames < 100000) {
    ASSERT_NE(w.FindObject("Title"), nullptr);
    w.Step();
    ++frames;
    if (w.isLoading()) std::this_thread::yield();
  }
  EXPECT_EQ(w.currentScene(), 2);
  EXPECT_EQ(w.FindObject("Title"), nullptr);
  ASSERT_NE(w.FindObject("Other"), nullptr);
  // A missing scene is reported and changes nothing.
  w.LoadSceneAsync(9);
  for (int i = 0; i < 100000 && w.isLoading(); ++i) w.Step();
  EXPECT_EQ(w.currentScene(), 2);
}

}  // namespace
