// Brains run from their states turned into numbers once: a transition that names no other state
// falls through to the next, and brains whose states differ only in their values keep their own.
#include <string>

#include "kit/kit_fixture.h"
#include "platform/kit/ai.h"

using namespace kittest;

namespace {

class BrainTest : public KitTest {};

TEST_F(BrainTest, TransitionsThatNameNoOtherStateFallThrough) {
  // Every decision holds at once; only the last transition goes anywhere: its own name, an
  // unknown one, an empty one and an untaken false branch all stay and let the next one try.
  LoadText(R"({"objects": [{"name": "Z", "components": {"Character": {"isZombie": true}, "AIBrain": {"states": [
    {"name": "A", "actions": ["Idle"], "transitions": [
      {"decision": "TimeInState", "trueState": "A"}, {"decision": "TimeInState", "trueState": "Nowhere"},
      {"decision": "TimeInState", "trueState": ""}, {"decision": "TimeInState", "falseState": "C"},
      {"decision": "TimeInState", "trueState": "B"}]},
    {"name": "B", "actions": ["Idle"], "transitions": [{"decision": "TimeInState", "value": 0.25, "trueState": "A"}]},
    {"name": "C", "actions": ["Idle"]}]}}}]})");
  auto* brain = Get<kit::AIBrain>("Z");
  ASSERT_NE(brain, nullptr);
  Frames(1);
  EXPECT_EQ(brain->currentStateName(), "A");
  // The first tick comes 0.1 s in (frame 7) and leaves A; B waits 0.25 s, so A again at 0.4 s.
  struct Step {
    int frames;
    const char* state;
  } steps[] = {{6, "B"}, {17, "B"}, {1, "A"}, {6, "B"}};
  for (const Step& s : steps) {
    Frames(s.frames);
    EXPECT_EQ(brain->currentStateName(), s.state) << "at frame " << world.frame();
  }
}

TEST_F(BrainTest, BrainsWithTheSameStatesButOtherValuesKeepTheirOwn) {
  auto brain = [](const char* name, const char* wait) {
    return std::string(R"({"name": ")") + name + R"(", "components": {"Character": {"isZombie": true}, "AIBrain": {"states": [
      {"name": "Wait", "actions": ["Idle"], "transitions": [{"decision": "TimeInState", "value": )" + wait + R"(, "trueState": "Look"}]},
      {"name": "Look", "actions": ["Idle"]}]}}})";
  };
  LoadText(R"({"objects": [)" + brain("Quick", "0.5") + "," + brain("Slow", "1.0") + "," + brain("AlsoQuick", "0.5") + "]}");
  struct Step {
    int frames;
    const char *quick, *slow;
  } steps[] = {{30, "Wait", "Wait"}, {1, "Look", "Wait"}, {29, "Look", "Wait"}, {1, "Look", "Look"}};
  for (const Step& s : steps) {
    Frames(s.frames);
    EXPECT_EQ(Get<kit::AIBrain>("Quick")->currentStateName(), s.quick) << "at frame " << world.frame();
    EXPECT_EQ(Get<kit::AIBrain>("AlsoQuick")->currentStateName(), s.quick) << "at frame " << world.frame();
    EXPECT_EQ(Get<kit::AIBrain>("Slow")->currentStateName(), s.slow) << "at frame " << world.frame();
  }
}

}  // namespace
