// Objects and components in the running world: lifecycle, removal, references, two worlds side
// by side, triggers, random numbers and background scene loading.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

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
    RegisterEngineComponents();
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

// Notices of the broad phase, counted per (receiver, other) pair: an enter adds one, an exit
// takes one away, so a pair inside reads 1 and anything else is a missed or doubled notice.
std::map<std::pair<std::string, std::string>, int>* g_inside = nullptr;

class Inside : public Component {
 public:
  void OnTriggerEnter(Collider& c) override { ++(*g_inside)[{object().name, c.object().name}]; }
  void OnTriggerExit(Collider& c) override { --(*g_inside)[{object().name, c.object().name}]; }
};

TEST_F(WorldTest, TriggerNoticesMatchTheOverlapsOfACrowdMovingAcrossCells) {
  std::map<std::pair<std::string, std::string>, int> inside;
  g_inside = &inside;
  Random rnd(11);
  std::vector<Object*> bodies, triggers;
  std::vector<Collider*> triggerColliders, bodyColliders;
  auto make = [&](const std::string& name, bool trigger, bool sphere, float size, Vec3 at) {
    Object* o = world.CreateObject(name);
    Collider* c;
    if (sphere) {
      auto* s = o->Add<SphereCollider>();
      s->radius = size;
      c = s;
    } else {
      auto* b = o->Add<BoxCollider>();
      b->size = {size, 1, size};
      c = b;
    }
    // Set after adding, as code that builds colliders does: the flag must still count.
    c->isTrigger = trigger;
    o->Add<Inside>();
    o->SetPosition(at);
    (trigger ? triggers : bodies).push_back(o);
    (trigger ? triggerColliders : bodyColliders).push_back(c);
  };
  for (int i = 0; i < 80; ++i)
    make("body" + std::to_string(i), false, true, rnd.RangeFloat(0.3f, 0.65f), {rnd.RangeFloat(0, 16), 0, rnd.RangeFloat(0, 16)});
  make("bigCrate", false, false, 7, {8, 0, 8});  // larger than a cell of the broad phase
  make("zone", true, false, 5, {4, 0, 4});
  make("blade", true, true, 0.5f, {10, 0, 10});
  make("pickup", true, true, 1.5f, {10, 0, 11});
  make("mine", true, true, 2.5f, {3, 0, 13});
  for (int frame = 0; frame < 600; ++frame) {
    for (Object* o : bodies) {
      Vec3 p = o->position();
      if (rnd.RangeInt(0, 100) == 0)
        p = {rnd.RangeFloat(0, 16), 0, rnd.RangeFloat(0, 16)};  // a teleport across many cells
      else
        p = p + Vec3{rnd.RangeFloat(-0.35f, 0.35f), 0, rnd.RangeFloat(-0.35f, 0.35f)};
      o->SetPosition(p);
    }
    triggers[1]->SetPosition({8 + 6 * std::sin(frame * 0.05f), 0, 8 + 6 * std::cos(frame * 0.07f)});
    world.Step();
    std::map<std::pair<std::string, std::string>, int> expected;
    auto expect = [&](Collider* a, Collider* b) {
      if (!a->Overlaps(*b)) return;
      expected[{a->object().name, b->object().name}] = 1;
      expected[{b->object().name, a->object().name}] = 1;
    };
    for (std::size_t t = 0; t < triggerColliders.size(); ++t) {
      for (Collider* b : bodyColliders) expect(triggerColliders[t], b);
      for (std::size_t u = t + 1; u < triggerColliders.size(); ++u) expect(triggerColliders[t], triggerColliders[u]);
    }
    std::erase_if(inside, [](const auto& e) { return e.second == 0; });
    ASSERT_EQ(inside, expected) << "frame " << frame;
  }
  g_inside = nullptr;
}

TEST_F(WorldTest, TwoWorldsNeverSeeEachOthersObjects) {
  World other;
  Object* mine = world.CreateObject("Mine");
  Object* theirs = other.CreateObject("Theirs");
  // Both are the first object of their world, so they share an id, and nothing else.
  ASSERT_EQ(mine->id(), theirs->id());
  EXPECT_EQ(world.ById(mine->id()), mine);
  EXPECT_EQ(other.ById(theirs->id()), theirs);
  EXPECT_NE(mine->ref(), theirs->ref());
  EXPECT_EQ(mine->ref().Get(), mine);
  EXPECT_EQ(theirs->ref().Get(), theirs);
  EXPECT_EQ(world.FindObject("Theirs"), nullptr);

  // Each world keeps its own one component of a kind.
  auto* a = mine->Add<Recorder>();
  auto* b = theirs->Add<Recorder>();
  EXPECT_TRUE(world.ClaimUnique(*a));
  EXPECT_TRUE(other.ClaimUnique(*b));
  EXPECT_EQ(world.Unique<Recorder>(), a);
  EXPECT_EQ(other.Unique<Recorder>(), b);
  auto* second = world.CreateObject("Second")->Add<Recorder>();
  EXPECT_FALSE(world.ClaimUnique(*second)) << "a live one is already there";

  // A reference of a removed object reads empty in its world; the other world's object stays.
  const ObjectRef mineRef = mine->ref();
  const std::uint32_t id = mine->id();
  world.Remove(mine);
  world.Step();
  EXPECT_FALSE(mineRef);
  EXPECT_EQ(world.ById(id), nullptr);
  EXPECT_EQ(world.Unique<Recorder>(), nullptr) << "its object is gone";
  EXPECT_TRUE(world.ClaimUnique(*second));
  EXPECT_EQ(other.ById(theirs->id()), theirs);
  EXPECT_EQ(other.Unique<Recorder>(), b);

  // A reference that outlives its world reads empty, even once another world has come.
  ObjectRef orphan;
  {
    World gone;
    orphan = gone.CreateObject("Gone")->ref();
    ASSERT_TRUE(orphan);
  }
  EXPECT_FALSE(orphan);
  World next;
  next.CreateObject("Next");
  EXPECT_FALSE(orphan);
}

// What finding the components of a type must give: a walk of the object list and of each
// object's components, casting each one.
template <class T>
std::vector<T*> WalkedComponents(const World& w, bool includeInactive) {
  std::vector<T*> out;
  for (Object* o : w.objects())
    if (includeInactive || o->activeInHierarchy())
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

TEST_F(WorldTest, FindingComponentsOfATypeGivesTheObjectListsOrderThroughCopiesRemovalsAndDeactivation) {
  world.ReplaceScene(*ParseSceneText(world.assetsDir(), R"({
    "templates": [{"name": "Body", "components": {"SphereCollider": {}, "BoxCollider": {}}, "children": [
      {"name": "Reach", "components": {"SphereCollider": {}}}]}],
    "objects": [
      {"name": "Wall", "components": {"BoxCollider": {}}},
      {"name": "Crate", "components": {"Text": {"text": "c"}, "SphereCollider": {}}},
      {"name": "Asleep", "active": false, "components": {"SphereCollider": {}}},
      {"name": "First", "template": "Body"}
    ]})", "find.json"), 1);
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    // Colliders of two kinds for the base type, one kind, an engine type, and one the registry
    // does not know.
    EXPECT_EQ(world.FindComponents<Collider>(), WalkedComponents<Collider>(world, false));
    EXPECT_EQ(world.FindComponents<Collider>(true), WalkedComponents<Collider>(world, true));
    EXPECT_EQ(world.FindComponents<SphereCollider>(), WalkedComponents<SphereCollider>(world, false));
    EXPECT_EQ(world.FindComponents<Text>(), WalkedComponents<Text>(world, false));
    EXPECT_EQ(world.FindComponents<Recorder>(true), WalkedComponents<Recorder>(world, true));
  };
  same("as loaded");
  EXPECT_EQ(world.FindComponents<Collider>().size(), 5u);
  EXPECT_EQ(world.FindComponents<Collider>(true).size(), 6u);

  const Object* body = world.FindTemplate("Body");
  ASSERT_NE(body, nullptr);
  std::vector<Object*> copies;
  for (int i = 0; i < 12; ++i) copies.push_back(world.Instantiate(*body, Vec3{static_cast<float>(i), 0, 0}));
  // Components added at run time, one of a kind the registry does not know, one on an object
  // that already has one of its kind.
  copies[3]->Add<Recorder>();
  world.FindObject("Wall")->Add<Recorder>();
  copies[5]->Add<SphereCollider>();
  same("after copies and additions");

  // Removals reorder the object list; a deactivated object and its children drop out.
  for (int i : {0, 4, 7, 11}) world.Remove(copies[static_cast<std::size_t>(i)]);
  world.Step();
  copies[2]->SetActive(false);
  same("after removals and a deactivation");
  EXPECT_EQ(world.FindComponents<Collider>().size(), 5u + 7 * 3 + 1);

  copies[2]->SetActive(true);
  world.Remove(world.FindObject("Wall"));
  world.Instantiate(*body, Vec3{});
  world.Step();
  same("after more copies and removals");
  EXPECT_EQ(world.FindComponents<Recorder>().size(), 1u);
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
  // A window's loads finish when the read does, on whichever frame that is.
  World w({std::string(WAVEBREAK_TEST_FIXTURES) + "/assets", 1, "en", true});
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

TEST_F(WorldTest, HeadlessBackgroundLoadCompletesAtTheEndOfTheNextFrame) {
  World w({std::string(WAVEBREAK_TEST_FIXTURES) + "/assets", 1, "en"});
  w.LoadScene(1);
  w.LoadSceneAsync(2);  // between frames
  w.Step();
  EXPECT_EQ(w.currentScene(), 2);
  EXPECT_FALSE(w.isLoading());
  // A paused game's load: the new scene runs.
  w.SetTimeScale(0);
  w.LoadSceneAsync(1);
  w.Step();
  EXPECT_EQ(w.currentScene(), 1);
  EXPECT_EQ(w.timeScale(), 1.0f) << "a new scene starts at time scale 1";
  // A missing scene is reported on that frame and changes nothing.
  w.LoadSceneAsync(9);
  w.Step();
  EXPECT_FALSE(w.isLoading());
  EXPECT_EQ(w.currentScene(), 1);
}

}  // namespace

namespace {

// Only a plain http or https address reaches the system's opener; anything else is logged and
// dropped, whatever the settings or a scene hand over.
TEST_F(WorldTest, OnlyPlainWebAddressesAreOpened) {
  std::vector<std::string> opened;
  world.device().openUrl = [&](const std::string& url) { opened.push_back(url); };
  const std::pair<std::string, bool> cases[] = {
      {"https://wavebreak.example.org/store", true},
      {"http://example.org/a?b=c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"; rm -rf ~", false},
      {"ftp://example.org", false},
      {"", false},
      {"https://example.org/" + std::string(3000, 'a'), false},
  };
  for (const auto& [url, ok] : cases) {
    SCOPED_TRACE(url.substr(0, 60));
    opened.clear();
    engine::DrainLog();
    EXPECT_EQ(world.OpenUrl(url), ok);
    EXPECT_EQ(opened.size(), ok ? 1u : 0u);
    const auto log = engine::DrainLog();
    if (!ok) {
      ASSERT_FALSE(log.empty());
      EXPECT_NE(log.back().find("refused to open"), std::string::npos);
    }
  }
}

}  // namespace

namespace {

// A background scene read logs from its own thread while the frame logs: every line arrives
// whole and none is lost.
TEST(Log, TakesLinesFromManyThreadsAtOnce) {
  SetLogEcho(false);
  DrainLog();
  constexpr int kThreads = 8, kLines = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) LogInfo("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  const std::vector<std::string> lines = DrainLog();
  SetLogEcho(true);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::map<int, int> perThread;
  for (const std::string& l : lines) ++perThread[std::stoi(l.substr(7))];
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(perThread[t], kLines) << t;
}

}  // namespace

namespace {

// An element is put away by the states its scene names, and only by those: a state's name
// ("Closing", "Hide") means nothing by itself.
TEST(Animator, TheSceneSaysWhichStatesPutAnElementAway) {
  World w;
  Object* panel = w.CreateObject("Panel");
  Object* button = w.CreateObject("Button", panel);
  auto* anim = panel->Add<Animator>();
  anim->hiddenStates = {"Tucked"};
  struct Case {
    const char* state;
    bool shown;
  } cases[] = {{"Idle", true}, {"Closing", true}, {"Hide", true}, {"Tucked", false}};
  for (const Case& c : cases) {
    anim->Play(c.state);
    EXPECT_EQ(ShownOnScreen(*button), c.shown) << c.state;
  }
}

}  // namespace
