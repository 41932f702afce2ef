// Scene files: templates and copies, references, and the one clear message for a bad file.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
  void SetUp() override { RegisterEngineComponents(); }
  World world;
  // The text is parsed before ReplaceScene is entered, so an error thrown by the parser leaves the
  // world as it was.
  void Load(const std::string& text) { world.ReplaceScene(*ParseSceneText(world.assetsDir(), text, "test.json"), 1); }
  // An empty result means the text was accepted, and its scene has then replaced the one in the
  // fixture's world. Only SceneError is caught; an exception of another type fails the test.
  std::string ErrorOf(const std::string& text) {
    try {
      Load(text);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  }
};

// The expected text is searched for inside the message, so a case may give just the part it is
// about. A child is named by its path, as in 'A/B', and the entries of a list are counted from 0.
TEST_F(SceneTest, BadFilesAreRefusedWithOneMessageNamingFileObjectAndField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"objects":[{"name":"A","components":{"Wobble":{}}}]})", "test.json: object 'A': unknown component 'Wobble'"},
      {R"({"objects":[{"name":"A","components":{"Text":{"fontSize":"big"}}}]})",
       "test.json: object 'A': field 'Text.fontSize': expected a number, got a string"},
      {R"({"objects":[{"name":"A","components":{"Text":{"colour":[1,1,1]}}}]})",
       "test.json: object 'A': field 'Text.colour': no such field"},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":{"Button":{"onClick":[{"target":"Nobody","method":"Click"}]}}}]}]})",
       "test.json: object 'A/B': field 'Button.onClick': entry 0: refers to nothing: no object 'Nobody'"},
      {R"({"objects":[{"name":"A","template":"Ghost"}]})", "no template named 'Ghost'"},
      {R"({"objects":[{"name":"A","components":{"Slider":{"onValueChanged":{"target":"A","component":"Slider","method":"Fly"}}}}]})",
       "field 'Slider.onValueChanged': Slider has no operation 'Fly'"},
      {R"({"objects":[{"name":"A","components":{"Text":{"key":"hud.nothing"}}}]})",
       "test.json: object 'A': field 'Text.key': no text 'hud.nothing' in texts/texts.json"},
      {R"({"objects":[{"name":"A","speed":3}]})", "test.json: object 'A': unknown key 'speed'"},
      {R"({"objects":[{"name":"A"}], "lights":[]})", "test.json: unknown key 'lights'"},
      {R"({"objects":[ {"name":"A",} ]})", "test.json: is not valid JSON"},
  };
  for (auto& [text, expected] : cases) {
    std::string err = ErrorOf(text);
    EXPECT_NE(err.find(expected), std::string::npos) << "got: " << err;
  }
}

// Numbers and nesting no game file needs: each is refused with the file, the object and the field.
TEST_F(SceneTest, NumbersOutOfRangeAndDeepNestingAreRefused) {
  // Each pass of the loop opens an array and an object, so 200 passes reach 404 levels together
  // with the outer ones, well past the limit of 128. The brackets are closed again in matching
  // order, which keeps the text valid JSON and leaves depth as the reason to refuse it.
  std::string deep = R"({"objects":[{"name":"A","children":)";
  for (int i = 0; i < 200; ++i) deep += R"([{"name":"A","children":)";
  deep += "[]";
  for (int i = 0; i < 200; ++i) deep += "}]";
  deep += "}]}";
  // 1e400 does not fit a double, so the JSON parser itself gives up and no object can be named.
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the message can
  // name the object. In the parent case 600000 is accepted for A, and the error names A/B, whose
  // place adds up to 1200000.
  const std::pair<std::string, const char*> cases[] = {
      // Beyond a double: the parser's own range error, not an abort.
      {R"({"objects":[{"name":"C","components":{"Camera":{"orthographicSize":1e400}}}]})", "test.json: is not valid JSON"},
      {"1e616{", "test.json: is not valid JSON"},
      // Beyond a float.
      {R"({"objects":[{"name":"C","components":{"Camera":{"orthographicSize":1e39}}}]})",
       "test.json: object 'C': field 'Camera.orthographicSize': number out of range: 1e+39"},
      {R"({"objects":[{"name":"A","position":[1e39,0,5]}]})", "test.json: object 'A': number out of range"},
      // Outside the world, alone or by a parent's offset.
      {R"({"objects":[{"name":"A","position":[9999999999,0,0]}]})", "test.json: object 'A': 'position' puts it outside the world"},
      {R"({"objects":[{"name":"A","position":[600000,0,0],"children":[{"name":"B","position":[600000,0,0]}]}]})",
       "test.json: object 'A/B': 'position' puts it outside the world"},
      {deep, "test.json: nests deeper than 128 levels"},
  };
  for (auto& [text, expected] : cases) {
    std::string err = ErrorOf(text);
    // The nested text runs to thousands of characters, so a failure prints just its start.
    EXPECT_NE(err.find(expected), std::string::npos) << text.substr(0, 80) << "\n got: " << err;
  }
  // Wholes read as unsigned do not wrap into range.
  EXPECT_NE(ErrorOf(R"({"objects":[{"name":"A","layer":18446744073709551615}]})").find("integer out of range"), std::string::npos);
}

// The second text is valid JSON and fails on a field inside New. Looking New up among inactive
// objects too would also find one that was created and left behind switched off.
TEST_F(SceneTest, ARefusedSceneLeavesTheCurrentOneRunning) {
  Load(R"({"objects":[{"name":"Keep","components":{"Text":{"text":"still here"}}}]})");
  EXPECT_FALSE(ErrorOf(R"({"objects":[{"name":"New","components":{"Text":{"text":5}}}]})").empty());
  Object* keep = world.FindObject("Keep");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->Get<Text>()->text, "still here");
  EXPECT_EQ(world.FindObjectIncludingInactive("New"), nullptr);
}

TEST_F(SceneTest, CopiesOfATemplateReferToThemselvesNotTheTemplate) {
  // The template's Label has no Animator, though Press names one on it; the override adds it to
  // Placed alone. Overrides are keyed by the child's name.
  Load(R"({
    "templates": [{"name": "Group", "children": [
      {"name": "Label", "position": [1, 0, 0], "components": {"Text": {"text": "a"}}},
      {"name": "Press", "position": [-1, 0, 0], "components": {"Button": {"onClick": [{"target": "Label", "component": "Animator", "method": "SetTrigger", "arg": "Go"}]}}},
      {"name": "Extra", "active": false}
    ]}],
    "objects": [
      {"name": "Spawn", "position": [10, 0, 5]},
      {"name": "Placed", "template": "Group", "position": [2, 0, 2],
       "overrides": {"Label": {"components": {"Text": {"text": "b"}, "Animator": {}}}}}
    ]})");
  Object* placed = world.FindObject("Placed");
  ASSERT_NE(placed, nullptr);
  // The inactive Extra is counted too.
  EXPECT_EQ(placed->childCount(), 3);
  EXPECT_EQ(placed->FindChild("Label")->Get<Text>()->text, "b");
  // The child's offset is added to the copy's place: 2 + 1 = 3 in x.
  EXPECT_EQ(placed->FindChild("Label")->position(), (Vec3{3, 0, 2}));
  EXPECT_FALSE(placed->FindChild("Extra")->activeInHierarchy());

  // A runtime copy at a spawn point: same offsets, references remapped into the copy.
  Object* tmpl = world.FindTemplate("Group");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(world.FindObject("Label"), placed->FindChild("Label"));  // templates are not in the scene
  // Made from the template and not from Placed. Press sits at -1 from the copy's origin, so at
  // Spawn it lands on 10 - 1 = 9 in x.
  Object* copy = world.Instantiate(*tmpl, world.FindObject("Spawn")->position());
  EXPECT_EQ(copy->FindChild("Press")->position(), (Vec3{9, 0, 5}));
  auto* button = copy->FindChild("Press")->Get<Button>();
  ASSERT_EQ(button->onClick.size(), 1u);
  // Three objects are called Label by now, in the template, in Placed and in this copy, so the
  // check compares the object itself and not its name.
  EXPECT_EQ(button->onClick[0].target.Get(), copy->FindChild("Label"));
  EXPECT_TRUE(tmpl->FindChild("Label")->isTemplate());
}

}  // namespace
