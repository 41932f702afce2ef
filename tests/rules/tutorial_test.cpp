// The tutorial's script on the real tutorial map: any caller moves it on a step whatever the
// step expects, and a Portuguese device reads every step in Portuguese; the line under the
// dialogs says Enter continues just where it does; the way the window's arrow shows; a retried
// tutorial's skip.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/kit/inventory.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/tutorial/tutorial_way.h"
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
  EXPECT_TRUE(g.Shown("TutorialUI/Dialog/End"));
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

// Enter (or A) moves a dialog on only where a continue button is shown, and the line under the
// dialog says so there and nowhere else: at every step, the line's promise is held to a press.
TEST(Tutorial, TheDeviceLineSaysEnterContinuesJustWhereItDoes) {
  struct Case {
    engine::InputDevice device;
    const char* continues;  // the line's words where the press moves on
    const char* mark;       // ... where a marked button is to be pressed instead
  } cases[] = {{engine::InputDevice::KeyboardMouse, "Keyboard: Enter continues; click the buttons.", "Keyboard: click the marked button."},
               {engine::InputDevice::Gamepad, "Gamepad: A continues; the d-pad chooses a button.",
                "Gamepad: the d-pad chooses the marked button, A presses it."}};
  for (const Case& c : cases) {
    Game g;
    HordeManagerScript& h = OpenTutorial(g);
    g.world().device().lastInput = c.device;
    std::set<int> moved, promised, marked;
    while (h._tutorial_index < 26) {
      const int step = h._tutorial_index;
      g.Run(1);
      const std::string line = g.Text("TutorialUI/Dialog/DeviceLine");
      EXPECT_EQ(g.Text("TutorialUI/Shop_Dialog/DeviceLine"), line) << step;
      const bool read = g.Object("TutorialUI/Dialog").activeSelf() || g.Object("TutorialUI/Shop_Dialog").activeSelf();
      if (read && line == c.continues) promised.insert(step);
      if (read && line == c.mark) marked.insert(step);
      g.world().pendingInput().pressed.insert("continue");
      g.Run(1);
      if (h._tutorial_index == step + 1) moved.insert(step);
      else h.ChangeTutorialText();  // what the step asks instead
    }
    for (int step : promised) EXPECT_TRUE(moved.count(step)) << "step " << step << ": the line says the press moves on";
    EXPECT_EQ(promised, (std::set<int>{0, 1, 5, 6, 7, 9, 10, 12, 13, 14, 19, 20}));
    EXPECT_EQ(marked, (std::set<int>{15, 16, 17, 18, 21})) << "the free purchases, the category, the item, the buy";
    // The other steps with a continue button name the controls their words are about.
    EXPECT_EQ(moved, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 9, 10, 12, 13, 14, 19, 20, 23, 24}));
  }
  Game g;
  HordeManagerScript& h = OpenTutorial(g);
  while (h._tutorial_index < 22) h.ChangeTutorialText();
  g.Run(1);
  EXPECT_EQ(g.Text("TutorialUI/Shop_Dialog/DeviceLine"), "Keyboard: E or Escape closes the shop.");
}

// The arrow at the player's feet: to the spot while it shows (step 4), to the shop while its
// waypoint does (step 8), and nowhere at any other step.
TEST(Tutorial, TheWayLeadsToTheSpotThenToTheShop) {
  Game g;
  HordeManagerScript& h = OpenTutorial(g);
  const game::TutorialWay* way = game::TutorialWay::Of(g.world());
  ASSERT_NE(way, nullptr);
  auto place = [&] {
    const engine::Object* p = way->Place();
    return p ? p->name : std::string();
  };
  while (h._tutorial_index < 26) {
    const int step = h._tutorial_index;
    EXPECT_EQ(place(), step == 4 ? "MoveToSpot" : step == 8 ? "ShopLocation" : "") << "step " << step;
    if (step == 4) {
      g.Object("MoveToSpot").SetActive(false);  // reached
      EXPECT_EQ(place(), "");
    }
    h.ChangeTutorialText();
  }
}

// A plain load of the tutorial offers no skip; one the death panel's Try again made does, on the
// first dialog only.
TEST(Tutorial, OnlyARetryOffersTheSkipAndOnlyOnTheFirstDialog) {
  Game g;
  OpenTutorial(g);
  EXPECT_FALSE(g.Object("TutorialUI/Dialog/Skip").activeInHierarchy());
  g.world().LoadScene(5, "retry");
  g.RunSeconds(0.6f);
  HordeManagerScript& h = g.Only<HordeManagerScript>();
  EXPECT_TRUE(g.Object("TutorialUI/Dialog/Skip").activeInHierarchy());
  h.ChangeTutorialText();
  g.Run(1);
  EXPECT_FALSE(g.Object("TutorialUI/Dialog/Skip").activeInHierarchy()) << "gone with the first step";
  g.world().LoadScene(5, "menu");
  g.RunSeconds(0.6f);
  EXPECT_FALSE(g.Object("TutorialUI/Dialog/Skip").activeInHierarchy()) << "another argument is no retry";
}

}  // namespace
