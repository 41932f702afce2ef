// The tutorial's script on the real tutorial map: any caller moves it on a step whatever the
// step expects, and a Portuguese device reads every step in Portuguese.
#include <gtest/gtest.h>

#include <string>

#include "rules/horde/horde_manager_script.h"
#include "rules_harness.h"

namespace {

using game::HordeManagerScript;
using rules_test::Game;

HordeManagerScript& OpenTutorial(Game& g) {
  g.world().LoadScene(5);
  g.RunSeconds(0.6f);
  return g.Only<HordeManagerScript>();
}

TEST(Tutorial, EveryCallerAdvancesAStepWhateverTheStepExpects) {
  Game g;
  HordeManagerScript& h = OpenTutorial(g);
  EXPECT_TRUE(g.Shown("TutorialUI/Dialog"));
  while (h._tutorial_index < 16) h.ChangeTutorialText();
  EXPECT_TRUE(g.Shown("TutorialUI/Marker_Category"));
  h.ChooseWeaponType(2);
  h.ChooseWeaponType(3);  // a second category where the step wanted item 12
  EXPECT_EQ(h._tutorial_index, 18);
  EXPECT_EQ(g.Text("TutorialUI/Dialog/TUTORIAL_TEXT"), "Well done. Now you have to buy it ! Press the 'buy' button");
  EXPECT_TRUE(g.Shown("TutorialUI/Marker_Buy"));
  EXPECT_FALSE(g.Shown("TutorialUI/Marker_Item"));
  // Past the last step nothing more happens.
  while (h._tutorial_index < 30) h.ChangeTutorialText();
  EXPECT_EQ(g.prefs().GetInt("TutorialZ"), 1);
  EXPECT_TRUE(g.Shown("TutorialUI/End"));
}

TEST(Tutorial, APortugueseDeviceReadsEveryStepInPortuguese) {
  Game g("pt");
  HordeManagerScript& h = OpenTutorial(g);
  h.ChangeTutorialText();
  EXPECT_EQ(g.Text("TutorialUI/Dialog/TUTORIAL_TEXT"),
            "Antes de ir, ouça-me.\n\nNão há nada a não ser morte por aí. Faça o que eu digo e viverá... um pouco mais");
  while (h._tutorial_index < 13) h.ChangeTutorialText();
  EXPECT_EQ(g.Text("TutorialUI/Shop_Dialog/TUTORIAL_TEXT_SHOP").rfind("Como pode ver, a sua pistola não é muito boa.", 0), 0u);
  EXPECT_EQ(g.Text("TutorialUI/Dialog/Continue/Label"), "CONTINUAR");
}

// The line under the dialog names the controls of the device used last, as the player bound
// them; on a touch screen, where the dialog's own words about joysticks are right, it says nothing.
TEST(Tutorial, TheDeviceLineFollowsTheDeviceUsedLast) {
  Game g;
  HordeManagerScript& h = OpenTutorial(g);
  h.ChangeTutorialText();
  h.ChangeTutorialText();  // step 2: moving
  const std::string line = "TutorialUI/Dialog/DeviceLine";
  struct Case {
    engine::InputDevice device;
    const char* text;
  } cases[] = {{engine::InputDevice::KeyboardMouse, "Keyboard: W A S D move, the mouse aims, fire with Mouse Left."},
               {engine::InputDevice::Gamepad, "Gamepad: the left stick moves, the right stick aims; RT or a far push fires."},
               {engine::InputDevice::Touch, ""}};
  for (const Case& c : cases) {
    g.world().device().lastInput = c.device;
    g.Run(1);
    EXPECT_EQ(g.Text(line), c.text);
  }
  g.world().device().lastInput = engine::InputDevice::KeyboardMouse;
  g.world().options().Change([](engine::PlayerOptions& o) {
    o.Bind(engine::BindingDevice::KeyboardMouse, "move_up", "I");
    o.Bind(engine::BindingDevice::KeyboardMouse, "fire", "Space");
    o.Bind(engine::BindingDevice::Gamepad, "shop", "Y");
  });
  g.Run(1);
  EXPECT_EQ(g.Text(line), "Keyboard: I A S D move, the mouse aims, fire with Space.");
  g.world().device().lastInput = engine::InputDevice::Gamepad;
  while (h._tutorial_index < 11) h.ChangeTutorialText();
  g.Run(1);
  EXPECT_EQ(g.Text(line), "Gamepad: Y opens the shop.");
  // Enter or A: the continue buttons, and at the end the way back to the menu.
  g.world().pendingInput().pressed.insert("continue");
  g.Run(1);
  EXPECT_EQ(h._tutorial_index, 11) << "step 11 hides the continue button: the shop is to be opened";
  h.ChangeTutorialText();  // 12: the shop opened, the continue button back
  g.world().pendingInput().pressed.insert("continue");
  g.Run(1);
  EXPECT_EQ(h._tutorial_index, 13);
}

}  // namespace
