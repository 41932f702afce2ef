// The menu and a map's pause panel in the window: the keyboard's and the gamepad's focus reach
// only what a press could reach (a dialog's buttons while it is up), a click on a covered button
// does nothing, and Enter presses the focused button. A tab leaves the character chooser over the
// tab panels, and the options screen hides the panel it was opened from.
#include "rules/automation_session.h"
#include "frontend/sdl/controls.h"
#include "frontend_test_util.h"
#include "test_support.h"

namespace {

constexpr int kW = 1280, kH = 720;

struct MenuWindow : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.world().device().screenWidth = kW;
    g.world().device().screenHeight = kH;
    g.Do({{"op", "set_profile"}, {"key", "ZTimes"}, {"int", 0}});
    g.Do({{"op", "load"}, {"scene", 0}});
    g.Do({{"op", "run"}, {"frames", 2}});
    Draw();
  }
  void Draw() {
    frontend::FrameOptions o;
    o.highlight = controls.highlight();
    live.Draw(g.world(), o);
  }
  void Key(SDL_Scancode sc) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.scancode = sc;
      controls.Handle(e, g.world(), live.painter().ui(), live.painter().view());
    }
  }
  void Click(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      controls.Handle(e, g.world(), live.painter().ui(), live.painter().view());
    }
  }
  std::string Focused() {
    engine::Object* o = controls.highlight().focused.Get();
    return o ? o->path() : "";
  }
  SDL_Point Centre(const std::string& path) {
    SDL_Rect r = frontend_test::PixelBox(*g.world().FindByPath(path), kW, kH);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // A quick click on the element at `path` as it is drawn, then half a second of the menu.
  void ClickOn(const std::string& path) {
    const SDL_Point at = Centre(path);
    Click(at.x, at.y);
    g.Do({{"op", "run"}, {"frames", 30}});
    Draw();
  }
  // The element a click at the middle of `path` reaches, "" for none.
  std::string Reached(const std::string& path) {
    const SDL_Point at = Centre(path);
    const frontend::UiTarget* t = live.painter().ui().Hit(static_cast<float>(at.x), static_cast<float>(at.y));
    const engine::Object* o = t ? t->object.Get() : nullptr;
    return o ? o->path() : "";
  }

  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  frontend_test::LivePainter live{kW, kH};
  frontend::Controls controls;
};

TEST_F(MenuWindow, TheFocusStaysOnTheDialogAndCoveredButtonsIgnoreClicks) {
  ASSERT_TRUE(g.world().FindByPath("Canvas/RATED_panel")->activeInHierarchy());
  for (int i = 0; i < 6; ++i) {
    Key(i % 2 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused().rfind("Canvas/RATED_panel/Dialog/", 0), 0u) << Focused();
  }
  const SDL_Point play = Centre("Canvas/Buttons/Play_Button");
  Click(play.x, play.y);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(g.Do({{"op", "state"}, {"component", "MainMenuManagerScript"}})["fields"]["_mask_open"].get<bool>())
      << "the dialog covers the play button";

  const SDL_Point never = Centre("Canvas/RATED_panel/Dialog/Never_Button");
  Click(never.x, never.y);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(g.world().FindByPath("Canvas/RATED_panel")->activeInHierarchy());
  Draw();
  // Now the menu's own buttons take the focus; Enter on the play button opens the play panel.
  Key(SDL_SCANCODE_TAB);
  for (int i = 0; i < 10 && Focused() != "Canvas/Buttons/Play_Button"; ++i) Key(SDL_SCANCODE_DOWN);
  ASSERT_EQ(Focused(), "Canvas/Buttons/Play_Button");
  Key(SDL_SCANCODE_RETURN);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_TRUE(g.Do({{"op", "state"}, {"component", "MainMenuManagerScript"}})["fields"]["_mask_open"].get<bool>());
}

// The play button's cover stands over the whole menu while a map loads: a click where a button
// lies under it does nothing.
TEST_F(MenuWindow, TheLoadingCoverTakesTheClicks) {
  g.Do({{"op", "click"}, {"path", "Canvas/RATED_panel/Dialog/Never_Button"}});
  g.Do({{"op", "run"}, {"frames", 1}});
  g.world().FindByPath("Canvas/HideScreen")->SetActive(true);
  Draw();
  const SDL_Point play = Centre("Canvas/Buttons/Play_Button");
  Click(play.x, play.y);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(g.Do({{"op", "state"}, {"component", "MainMenuManagerScript"}})["fields"]["_mask_open"].get<bool>())
      << "the cover lets a click through to the play button";
}

// Survivor, Characters, an arrow, UNLOCK NEW, BACK, then Skills: the skills show, not the
// character chooser under a lit Skills tab.
TEST_F(MenuWindow, ATabLeavesTheCharacterChooserItLiesUnder) {
  ClickOn("Canvas/RATED_panel/Dialog/Never_Button");
  for (const char* path : {"Canvas/Tabs/Tab_0", "Canvas/CharacterPanel_0/Characters_Button", "Canvas/CharacterMask/Arrow_Next",
                           "Canvas/CharacterMask/Chooser_Panel/Unlock_Open", "Canvas/UnlockCharacter/UnlockBack"})
    ClickOn(path);
  ASSERT_TRUE(engine::ShownOnScreen(*g.world().FindByPath("Canvas/CharacterMask"))) << "back in the chooser";
  ClickOn("Canvas/Tabs/Tab_1");
  EXPECT_TRUE(g.world().FindByPath("Canvas/CharacterPanel_1")->activeInHierarchy());
  EXPECT_FALSE(engine::ShownOnScreen(*g.world().FindByPath("Canvas/CharacterMask"))) << "the chooser stayed over the skills";
  const std::string add = "Canvas/CharacterPanel_1/Row_EP/Add";
  EXPECT_EQ(Reached(add), add) << "the skills' buttons are under something";
  EXPECT_EQ(Reached("Canvas/Buttons/Play_Button"), "Canvas/Buttons/Play_Button") << "the play button did not come back";
}

// The pages behind "Sound, controls, display..." cover the menu's options they were opened from:
// the screen's box is drawn the same whatever lies under it.
TEST_F(MenuWindow, TheOptionsScreenHidesThePanelItWasOpenedFrom) {
  ClickOn("Canvas/RATED_panel/Dialog/Never_Button");
  ClickOn("Canvas/Tabs/Tab_2");
  ClickOn("Canvas/CharacterPanel_2/More_Options");
  ASSERT_TRUE(g.world().FindByPath("Canvas/Options/Panel")->activeInHierarchy());
  for (const char* page : {"Canvas/Options/Panel/Box/Tab_0", "Canvas/Options/Panel/Box/Tab_1", "Canvas/Options/Panel/Box/Tab_3"}) {
    SCOPED_TRACE(page);
    ClickOn(page);
    const frontend_test::Picture over = live.Draw(g.world());
    engine::Object* behind = g.world().FindByPath("Canvas/CharacterPanel_2");
    behind->SetActive(false);
    const frontend_test::Picture bare = live.Draw(g.world());
    behind->SetActive(true);
    // Within its rounded corners.
    constexpr int kCorner = 48;
    SDL_Rect box = frontend_test::PixelBox(*g.world().FindByPath("Canvas/Options/Panel/Box"), kW, kH);
    box = {box.x + kCorner, box.y + kCorner, box.w - 2 * kCorner, box.h - 2 * kCorner};
    EXPECT_EQ(frontend_test::Compare(over, bare, box).inside, 0) << "the menu's options show through the screen";
  }
}

}  // namespace

// On a map: Escape opens the pause panel, whose shade covers the whole HUD, so the focus and the
// clicks reach only its buttons; Escape again goes back to the game.
TEST_F(MenuWindow, ThePausePanelTakesTheFocusAndTheClicksAndEscapeLeavesIt) {
  g.Do({{"op", "load"}, {"scene", 1}});
  g.Do({{"op", "run"}, {"frames", 3}});
  Draw();
  Key(SDL_SCANCODE_ESCAPE);
  g.Do({{"op", "run"}, {"frames", 1}});
  ASSERT_TRUE(g.world().FindByPath("HUD/PausePanel")->activeInHierarchy());
  EXPECT_EQ(g.world().timeScale(), 0);
  Draw();
  for (int i = 0; i < 6; ++i) {
    Key(i % 2 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_TAB);
    EXPECT_EQ(Focused().rfind("HUD/PausePanel/", 0), 0u) << Focused();
  }
  const SDL_Point grenade = Centre("HUD/InventoryBar/Grenade_Use");
  Click(grenade.x, grenade.y);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_EQ(g.Do({{"op", "state"}, {"component", "BombsNMeds"}})["fields"]["_bombs"].get<int>(), 2)
      << "the shade covers the grenade button";
  Key(SDL_SCANCODE_ESCAPE);
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(g.world().FindByPath("HUD/PausePanel")->activeInHierarchy());
  EXPECT_EQ(g.world().timeScale(), 1);
}
