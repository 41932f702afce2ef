// The main menu through its real scene (scene 0): start-up from the profile, the panel flow, the
// character chooser and the unlock screen, the map screen, the money, level and skill displays,
// the options, the music label and the rating prompt; and what each choice says of itself (the
// skills' lines, the survivors' names, skills and badge, the map cards' difficulty and waves, the
// switches' state).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_highlight.h"
#include "rules/menu/menu_music.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules_harness.h"

namespace {

using engine::Language;
using game::MainMenuManagerScript;
using game::PlayerPrefsManagerScript;
using rules_test::Game;

constexpr const char* kName = "Canvas/Mask/Map_Name";
constexpr const char* kStart = "Canvas/Mask/START_BUTTON";
constexpr const char* kSelect = "Canvas/CharacterMask/Chooser_Panel/LOCK_BUTTON";

// A menu that is ready to test: the profile is written to the store, the scene is loaded, and one
// frame runs the start-up. The helpers read the scene by object path. Each Menu owns its own Game,
// so two can stand side by side, as the language tests do.
struct Menu {
  explicit Menu(Language language = "en", const std::function<void(engine::ScrambledSettings&)>& profile = {})
      : g(language) {
    // Must come before the scene is loaded, because the managers take their starting values from
    // the store. A test that needs a value the start-up would correct sets the manager's member
    // afterwards instead.
    if (profile) profile(g.prefs());
    g.world().LoadScene(0);
    g.Run(1);
  }
  MainMenuManagerScript& m() { return g.Only<MainMenuManagerScript>(); }
  PlayerPrefsManagerScript& p() { return g.Only<PlayerPrefsManagerScript>(); }
  // Dereferences the component without a check, so the path must name an object that has a Button.
  engine::Button& ButtonAt(const std::string& path) { return *g.Object(path).Get<engine::Button>(); }
  bool Usable(const std::string& path) { return ButtonAt(path).interactable; }
  // The name of the animator's state. The tests read it straight after a call, without running a
  // frame, so it tells which animation was asked for and not whether it has finished.
  std::string State(const std::string& path) { return g.Object(path).Get<engine::Animator>()->state; }
  // A Text takes precedence over an Image, so for a label this is the colour of its words. An
  // object with neither may not be passed.
  engine::Color Colour(const std::string& path) {
    engine::Object& o = g.Object(path);
    if (auto* t = o.Get<engine::Text>()) return t->color;
    return o.Get<engine::Image>()->color;
  }
  // Gives every model shown on the stage in rising order. Comparing it with a list of one
  // therefore checks both that the right model is shown and that the other 24 are hidden.
  std::vector<int> ShownHeroes() {
    std::vector<int> shown;
    for (int n = 0; n < 25; ++n)
      if (g.Shown("Canvas/Stage/Hero_" + std::to_string(n))) shown.push_back(n);
    return shown;
  }
  // 0 is the previous arrow; any other number is the next one.
  bool Arrow(int i) { return g.Shown(i == 0 ? "Canvas/CharacterMask/Arrow_Prev" : "Canvas/CharacterMask/Arrow_Next"); }
  Game g;
};

bool IsGreen(engine::Color c) { return c.r == 0 && c.g == 1 && c.b == 0 && c.a == 1; }
bool IsRed(engine::Color c) { return c.r == 1 && c.g == 0 && c.b == 0 && c.a == 1; }
bool Same(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The sounds played since the last call, by clip, but for the buttons' own clicks.
std::vector<std::string> Sounds(Game& g) {
  // Draining empties the world's list, so a call whose result is ignored serves to discard earlier
  // sounds before the action under test.
  std::vector<std::string> out;
  for (const engine::SoundEvent& s : g.world().DrainSounds())
    if (s.clip != "button_click") out.push_back(s.clip);
  return out;
}

// Builds the Game by hand instead of through Menu, because the time scale has to be set to 0
// between the load and the first frame. That frame must bring it back to 1.
TEST(MainMenu, ANewProfileOpensOnTheTutorialAtNormalSpeed) {
  Game g;
  g.world().LoadScene(0);
  g.world().SetTimeScale(0);  // as a paused map leaves it
  g.Run(1);
  EXPECT_EQ(g.world().timeScale(), 1);
  EXPECT_EQ(g.Text(kName), "Tutorial");
  EXPECT_TRUE(g.Object(kStart).Get<engine::Button>()->interactable);
  EXPECT_FALSE(g.Shown("Canvas/Mask/LOCK_START"));
  EXPECT_EQ(g.Object("Canvas/Mask/Map_Image").Get<engine::Image>()->sprite, "map_5");
  EXPECT_EQ(g.Text("Canvas/Tabs/Tab_1/Skills"), "Skills") << "the scene's text with no points";
  EXPECT_FALSE(g.Shown("Canvas/RATED_panel"));
  EXPECT_EQ(g.Text("Canvas/Bank_Text"), "Bank: 0 $");
  EXPECT_EQ(g.Text("Canvas/Level_Text"), "Level 0:");
  EXPECT_EQ(g.Text("Canvas/CharacterPanel_1/PointsSpend"), "Points Left: 0");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.Shown("Canvas/CharacterPanel_2/Duration_" + std::to_string(i) + "/Mark"), i == 0);
  EXPECT_TRUE(g.Shown("Canvas/CharacterPanel_0"));
  EXPECT_FALSE(g.Shown("Canvas/CharacterPanel_1"));
  EXPECT_FALSE(g.Shown("Canvas/CharacterPanel_2"));
}

TEST(MainMenu, StartUpFollowsTheProfile) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> keys;
    std::function<void(Menu&)> check;
  };
  // Each case writes only its own keys over an empty store, then checks what start-up made of
  // them. ZTimes counts down to the rating prompt: 0 shows it, while -3 with ZRated set does not.
  const Case cases[] = {
      {"chosen 0: no previous arrow", {}, [](Menu& s) {
         EXPECT_FALSE(s.Arrow(0));
         EXPECT_TRUE(s.Arrow(1));
         EXPECT_EQ(s.ShownHeroes(), std::vector<int>{0});
       }},
      {"chosen 24: no next arrow", {{"PrefabIndex", 1}, {"PlayerIndex", 24}, {"Char24QV", 1}}, [](Menu& s) {
         EXPECT_TRUE(s.Arrow(0));
         EXPECT_FALSE(s.Arrow(1));
         EXPECT_EQ(s.ShownHeroes(), std::vector<int>{24});
       }},
      {"a point to spend", {{"PointsToSpend", 1}},
       [](Menu& s) { EXPECT_EQ(s.g.Text("Canvas/Tabs/Tab_1/Skills"), "Skills !"); }},
      {"five deaths, never rated: the prompt", {{"ZTimes", 0}, {"ZRated", 0}},
       [](Menu& s) { EXPECT_TRUE(s.g.Shown("Canvas/RATED_panel")); }},
      {"rated: never the prompt", {{"ZTimes", -3}, {"ZRated", 1}},
       [](Menu& s) { EXPECT_FALSE(s.g.Shown("Canvas/RATED_panel")); }},
      {"duration 2 and bought skills", {{"Duracao", 2}, {"FighterSkill", 3}, {"dealerSkill", 1}}, [](Menu& s) {
         for (int i = 0; i < 3; ++i)
           EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_2/Duration_" + std::to_string(i) + "/Mark"), i == 2);
         for (int i = 0; i < 5; ++i) {
           // A row shows as many marks as the skill has levels, filled from the left: FighterSkill
           // 3 lights marks 0 to 2, dealerSkill 1 lights only mark 0, and the unset MedicSkill
           // lights none.
           EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_1/Row_Fighters/Mark_" + std::to_string(i)), i < 3);
           EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_1/Row_Dealers/Mark_" + std::to_string(i)), i < 1);
           EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_1/Row_Medics/Mark_" + std::to_string(i)));
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu s("en", [&](engine::ScrambledSettings& st) {
      // Runs inside Menu's constructor, before the scene is loaded.
      for (auto [k, v] : c.keys) st.SetInt(k, v);
    });
    c.check(s);
  }
}

// Each handler is a toggle that drives two animators in opposite directions: the first call opens
// one side and closes the other, and the second call reverses both. The unlock screen pairs with
// the chooser in the same way, so leaving it brings the chooser back and not the main buttons.
TEST(MainMenu, PanelsOpenAndCloseInPairs) {
  Menu s;
  MainMenuManagerScript& m = s.m();
  m.HandleAnimationPlayNButtons();
  EXPECT_EQ(s.State("Canvas/Mask"), "OpenPlayMask");
  EXPECT_EQ(s.State("Canvas/Buttons"), "ClosePlayQuitButtons");
  m.HandleAnimationPlayNButtons();
  EXPECT_EQ(s.State("Canvas/Mask"), "ClosePlayMask");
  EXPECT_EQ(s.State("Canvas/Buttons"), "OpenPlayQuitButtons");
  EXPECT_FALSE(m._mask_open);

  m.HandleAnimationCharacterNButtons();
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "OpenChooseHero");
  EXPECT_EQ(s.State("CAMERA"), "CameraMenuController");
  m.HandleAnimationUnlockAndCharacter();
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "OpenUnlock");
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "CloseChooseHero");
  m.HandleAnimationUnlockAndCharacter();
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "CloseUnlock");
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "OpenChooseHero");
  m.HandleAnimationCharacterNButtons();
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "CloseChooseHero");
  EXPECT_EQ(s.State("Canvas/Buttons"), "OpenPlayQuitButtons");

  // The tabs: 2 lies over the others; any other number does nothing.
  const std::vector<std::pair<int, std::vector<bool>>> tabs = {
      {1, {false, true, false, false, false}}, {2, {false, true, true, false, false}},
      {4, {false, false, false, false, true}}, {7, {false, false, false, false, true}},
      {-1, {false, false, false, false, true}}, {0, {true, false, false, false, false}}};
  // The rows run in order on one menu, so each builds on the row before. Tab 2 keeps panel 1 shown
  // beneath it, 4 replaces both, and 7 and -1 must leave panel 4 as it was. Moving a row changes
  // what the later ones should expect.
  for (const auto& [x, shown] : tabs) {
    m.CharacterPanelAndLevel(x);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_" + std::to_string(i)), shown[i]) << x << " " << i;
  }
}

// The chooser and the unlock screen lie over the tab panels: a tab leaves them as their back
// buttons do, but not while an unlock is shown (its back button waits too); the options lie over
// them and leave them be.
TEST(MainMenu, ATabLeavesTheCharacterScreensUnlessAnUnlockIsShown) {
  Menu s;
  MainMenuManagerScript& m = s.m();
  m.HandleAnimationCharacterNButtons();
  m.HandleAnimationUnlockAndCharacter();
  // Puts the menu straight into the state of showing a new character, without a purchase or its
  // wait. While it holds, the tab call below must change neither the unlock screen nor the panels.
  m.BuyingCharacter(1);
  m.CharacterPanelAndLevel(1);
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "OpenUnlock");
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_1"));
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_0"));
  // Ends that state. The same tab call now closes both character screens, brings back the buttons
  // and the camera, and clears both open flags, since a flag left set would make the next toggle
  // go the wrong way.
  m.BuyingCharacter(0);
  m.CharacterPanelAndLevel(1);
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "CloseUnlock");
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "CloseChooseHero");
  EXPECT_EQ(s.State("Canvas/Buttons"), "OpenPlayQuitButtons");
  EXPECT_EQ(s.State("CAMERA"), "CloseCharacter");
  EXPECT_FALSE(m._unlock_open);
  EXPECT_FALSE(m._character_mask_open);
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_1"));
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_0"));

  // The options are the exception: opening panel 2 leaves the chooser open beneath it.
  m.HandleAnimationCharacterNButtons();
  m.CharacterPanelAndLevel(2);
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "OpenChooseHero");
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_2"));
}

// Escape, or B or Start on a gamepad, goes back from the panel on top, one panel a press.
TEST(MainMenu, BackClosesThePanelOnTop) {
  Menu s;
  // Puts one press into the input that the next frame reads, then runs that frame, so each call is
  // a single press.
  auto back = [&] {
    s.g.world().pendingInput().pressed.insert("back");
    s.g.Run(1);
  };
  s.m().HandleAnimationCharacterNButtons();
  s.m().HandleAnimationUnlockAndCharacter();
  // Leaves three layers to undo. The presses below must take them from the top: the options, then
  // the unlock screen, then the chooser. Closing two at once would fail the checks in between.
  s.m().CharacterPanelAndLevel(2);
  back();
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_2"));
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "OpenUnlock");
  back();
  EXPECT_EQ(s.State("Canvas/UnlockCharacter"), "CloseUnlock");
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "OpenChooseHero");
  back();
  EXPECT_EQ(s.State("Canvas/CharacterMask"), "CloseChooseHero");
  s.m().HandleAnimationPlayNButtons();
  back();
  EXPECT_EQ(s.State("Canvas/Mask"), "ClosePlayMask");
  EXPECT_EQ(s.State("Canvas/Buttons"), "OpenPlayQuitButtons");
  back();
  EXPECT_EQ(s.State("Canvas/Buttons"), "OpenPlayQuitButtons") << "nothing left to close";
}

// Starts on character 0, so 24 steps forward end on 24, the last one, and 24 steps back return to
// 0. Each arrow must vanish only at its own end.
TEST(MainMenu, BrowsingShowsEachModelOnceWithItsLockAndArrows) {
  Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("Char5QV", 1); });
  MainMenuManagerScript& m = s.m();
  m.HandleAnimationCharacterNButtons();
  std::vector<int> seen;
  for (int step = 0; step < 24; ++step) {
    m.ChangePlayerModel(1);
    const int n = m._current_model;
    seen.push_back(n);
    EXPECT_EQ(s.ShownHeroes(), std::vector<int>{n});
    EXPECT_TRUE(s.Arrow(0));
    EXPECT_EQ(s.Arrow(1), n != 24);
    // Only 5 is unlocked by this profile; 1 belongs to a new player from the start. Character 0
    // does too, but the forward walk never lands on it.
    const bool owned = n == 1 || n == 5;
    EXPECT_EQ(s.g.Text(std::string(kSelect) + "/LOCKED"), owned ? "Select" : "Locked") << n;
    EXPECT_EQ(s.Usable(kSelect), owned);
    EXPECT_EQ(s.g.Shown("Canvas/CharacterMask/_LOCKED"), !owned);
    EXPECT_FALSE(s.g.Shown("Canvas/CharacterMask/Character_Selected")) << "browsed away from the chosen one";
  }
  EXPECT_EQ(seen.back(), 24);
  EXPECT_EQ(s.g.Text("Canvas/CharacterMask/Character_defaults"), "+++medic");
  for (int step = 0; step < 24; ++step) {
    m.ChangePlayerModel(-1);
    EXPECT_EQ(s.Arrow(0), m._current_model != 0);
    EXPECT_TRUE(s.Arrow(1));
  }
  EXPECT_EQ(m._current_model, 0);
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterMask/Character_Selected")) << "back on the chosen one";
  EXPECT_EQ(s.g.Text("Canvas/CharacterMask/Character_defaults"), "");
  // A step of 0 must leave the shown model as it is.
  m.ChangePlayerModel(0);
  EXPECT_EQ(m._current_model, 0);
}

// The stored innate levels are those of the chosen survivor: 2 for medic and 1 for military
// ancestry. The other five must be written as 0, or levels from an earlier choice would linger in
// the store.
TEST(MainMenu, ChoosingCharacter23StoresItAndItsInnateLevels) {
  Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("Char23QV", 1); });
  MainMenuManagerScript& m = s.m();
  m.HandleAnimationCharacterNButtons();
  for (int i = 0; i < 23; ++i) m.ChangePlayerModel(1);
  ASSERT_TRUE(s.Usable(kSelect));
  s.ButtonAt(kSelect).Click();
  // The fallback of -1 tells a key that was never written from one stored as 0. The zeros checked
  // below depend on this.
  EXPECT_EQ(s.g.prefs().GetInt("PlayerIndex", -1), 23);
  EXPECT_EQ(s.g.prefs().GetInt("MedicSkillDef", -1), 2);
  EXPECT_EQ(s.g.prefs().GetInt("MilitaryAncestrySkillDef", -1), 1);
  for (const char* k : {"dealerSkillDef", "MarksmanSkillDef", "NinjaAncestrySkillDef", "FighterSkillDef", "ExtraPocketSkillDef"})
    EXPECT_EQ(s.g.prefs().GetInt(k, -1), 0) << k;
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterMask/Character_Selected"));
  m.HandleAnimationCharacterNButtons();
  EXPECT_EQ(s.ShownHeroes(), std::vector<int>{23}) << "the stage shows the chosen one";
}

// The profile holds exactly the price, so one purchase empties it. That shows the wait and the
// refused state of the price label in the same run.
TEST(MainMenu, TheUnlockScreenCannotBeLeftOrUsedWhileANewCharacterShows) {
  Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("Dinheiro", 5000); });
  s.m().HandleAnimationCharacterNButtons();
  s.m().HandleAnimationUnlockAndCharacter();
  EXPECT_EQ(s.g.Text("Canvas/UnlockCharacter/UnlockCharText"), "Unlock: 5000 $");
  s.ButtonAt("Canvas/UnlockCharacter/UnlockCharButton").Click();
  for (const char* b : {"Canvas/UnlockCharacter/UnlockCharButton", "Canvas/UnlockCharacter/UnlockBack"}) EXPECT_FALSE(s.Usable(b));
  // The two waits stand on either side of the 3 second display: at 2.9 s the back button is still
  // locked, and by 3.1 s it works again.
  s.g.RunSeconds(2.9f);
  EXPECT_FALSE(s.Usable("Canvas/UnlockCharacter/UnlockBack"));
  s.g.RunSeconds(0.2f);
  EXPECT_TRUE(s.Usable("Canvas/UnlockCharacter/UnlockBack"));
  // The character is drawn at random, so the test asks the profile manager which one it was. The
  // later paths and the number of browsing steps follow from n.
  const int n = s.p().last_unlocked;
  EXPECT_TRUE(s.g.Shown("Canvas/UnlockCharacter/Display/Unlocked/Hero_" + std::to_string(n)));
  EXPECT_EQ(s.g.Text("Canvas/Bank_Text"), "Bank: 0 $");
  EXPECT_EQ(s.g.Text("Canvas/UnlockCharacter/UnlockCharText"), "No Money: 5000 $");
  EXPECT_TRUE(IsRed(s.Colour("Canvas/UnlockCharacter/Round_Unlock_Color")));
  // Going back must also hide the unlocked model, or it would still stand there when the screen is
  // next opened.
  s.ButtonAt("Canvas/UnlockCharacter/UnlockBack").Click();
  EXPECT_FALSE(s.g.Shown("Canvas/UnlockCharacter/Display/Unlocked/Hero_" + std::to_string(n)));
  // The chooser now offers the new character.
  for (int i = 0; i < n; ++i) s.m().ChangePlayerModel(1);
  EXPECT_EQ(s.g.Text(std::string(kSelect) + "/LOCKED"), "Select");
}

TEST(MainMenu, TheMapScreenSaysHowToOpenAClosedMapInEitherLanguage) {
  struct Case {
    int map;
    Language language;
    const char* name;
    const char* picture;
    bool open, buy;
  };
  // The closed maps fall into kinds: some name the map or difficulty to survive, while 9 and 12
  // offer the buy button. Map 12 shows no name while it is closed, but 9 shows its own. Map 6 is
  // open in a new profile.
  const Case cases[] = {
      {2, "en", "Survive Ruined City to unlock", "map_2", false, false},
      {2, "pt", "Sobreviva 'Cidade Destruída' para desbloquear", "map_2", false, false},
      {4, "pt", "Sobreviva um cenário em dificuldade 'Médio' para desbloquear", "map_4", false, false},
      {11, "en", "Survive a 'Insane' game to unlock", "map_11", false, false},
      {12, "en", "", "map_12", false, true},
      {9, "en", "Desert City", "map_9", false, true},
      {3, "pt", "Base no Deserto", "map_3", false, false},
      {6, "en", "Woods", "map_6", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    Menu s(c.language);
    // Set on the manager after start-up, so ChangeMap must read the flag when it is called. The
    // case's open column stays false for map 3, which is why the check below adds it by hand.
    if (c.map == 3) s.m()._map3 = 1;  // opened: the name shows
    s.m().ChangeMap(c.map);
    EXPECT_EQ(s.g.prefs().GetInt("FavouriteMap"), c.map) << "stored even when closed";
    EXPECT_EQ(s.g.Text(kName), c.name);
    EXPECT_EQ(s.g.Object("Canvas/Mask/Map_Image").Get<engine::Image>()->sprite, c.picture);
    const bool open = c.open || c.map == 3;
    EXPECT_EQ(s.Usable(kStart), open);
    EXPECT_EQ(s.g.Shown("Canvas/Mask/LOCK_START"), !open);
    EXPECT_EQ(s.g.Shown("Canvas/Mask/Locked_Map_Image"), !open);
    EXPECT_EQ(s.g.Shown("Canvas/Mask/BUY_MAP_BUTTON"), c.buy);
  }
  Menu s;
  // Uses a fresh menu, whose label still reads "Tutorial", so any change made by the unknown
  // number would show.
  s.m().ChangeMap(99);
  EXPECT_EQ(s.g.Text(kName), "Tutorial") << "a map outside the table changes nothing";
}

// The two sums stand on either side of the price. With 39999 the click must leave the money, the
// map's flag and the buy button alone; with 40000 the money drops to exactly 0 and the map can be
// started at once.
TEST(MainMenu, BuyingAMapNeedsFortyThousand) {
  for (int money : {39999, 40000}) {
    SCOPED_TRACE(money);
    Menu s("en", [&](engine::ScrambledSettings& st) { st.SetInt("Dinheiro", money); });
    s.m().ChangeMap(9);
    // Press reports whether the button took the press. The buy button is already shown here, but
    // its panel is not open, so the press must be refused until the toggle below opens it.
    EXPECT_FALSE(s.ButtonAt("Canvas/Mask/BUY_MAP_BUTTON").Press()) << "the play panel is closed";
    s.m().HandleAnimationPlayNButtons();
    s.ButtonAt("Canvas/Mask/BUY_MAP_BUTTON").Click();
    const bool bought = money >= 40000;
    EXPECT_EQ(s.g.prefs().GetInt("Dinheiro"), bought ? 0 : money);
    EXPECT_EQ(s.g.prefs().GetInt("MAP9"), bought ? 1 : 0);
    EXPECT_EQ(s.g.Shown("Canvas/Mask/BUY_MAP_BUTTON"), !bought);
    EXPECT_EQ(s.Usable(kStart), bought);
    EXPECT_EQ(s.g.Text(kName), "Desert City");
  }
}

TEST(MainMenu, ThePriceLabelAndTheBankSpeakTheDevicesLanguageAlsoAfterAPurchase) {
  struct Case {
    Language language;
    int money;
    const char* bank;
    const char* price;
    bool green;
  };
  // 5000 is enough and 4999 is not, so the comparison with the price includes equality. Both
  // languages are tried on both sides of it, as the words and the colour change together.
  const Case cases[] = {{"en", 4999, "Bank: 4999 $", "No Money: 5000 $", false},
                        {"en", 5000, "Bank: 5000 $", "Unlock: 5000 $", true},
                        {"pt", 5000, "Banco: 5000 $", "Desbloquear: 5000 $", true},
                        {"pt", 4999, "Banco: 4999 $", "Sem Dinheiro: 5000 $", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    Menu s(c.language, [&](engine::ScrambledSettings& st) { st.SetInt("Dinheiro", c.money); });
    EXPECT_EQ(s.g.Text("Canvas/Bank_Text"), c.bank);
    EXPECT_EQ(s.g.Text("Canvas/UnlockCharacter/UnlockCharText"), c.price);
    EXPECT_EQ(IsGreen(s.Colour("Canvas/UnlockCharacter/UnlockCharText")), c.green);
    EXPECT_EQ(IsGreen(s.Colour("Canvas/UnlockCharacter/Round_Unlock_Color")), c.green);
    EXPECT_EQ(IsRed(s.Colour("Canvas/UnlockCharacter/Round_Unlock_Color")), !c.green);
  }
  // A Portuguese player's purchase keeps the Portuguese words.
  Menu s("pt", [](engine::ScrambledSettings& st) { st.SetInt("Dinheiro", 10000); });
  // Calls the purchase on the profile manager directly, which must still refresh the menu's
  // labels. 10000 - 5000 leaves exactly one more price, so the label keeps its "can buy" wording.
  s.p().BuyRandomCharacter();
  EXPECT_EQ(s.g.Text("Canvas/Bank_Text"), "Banco: 5000 $");
  EXPECT_EQ(s.g.Text("Canvas/UnlockCharacter/UnlockCharText"), "Desbloquear: 5000 $");
}

// Two points are spent on two different rows. Medic goes from 1 to 2, which lights mark 1, as
// marks count from 0; the extra pocket goes from 0 to 1, which lights mark 0. The "!" on the tab
// stays until the last point is gone.
TEST(MainMenu, SpendingPointsShowsMarksAndTheLabelFollowsThePointsLeft) {
  Menu s("en", [](engine::ScrambledSettings& st) {
    st.SetInt("PointsToSpend", 2);
    st.SetInt("MedicSkill", 1);
  });
  const std::string add = "Canvas/CharacterPanel_1/Row_Medics/Add";
  s.m().CharacterPanelAndLevel(1);
  s.ButtonAt(add).Click();
  EXPECT_EQ(s.g.Text("Canvas/CharacterPanel_1/PointsSpend"), "Points Left: 1");
  EXPECT_EQ(s.g.Text("Canvas/Tabs/Tab_1/Skills"), "Skills !");
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_1/Row_Medics/Mark_1"));
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_1/Row_Medics/Mark_2"));
  s.ButtonAt("Canvas/CharacterPanel_1/Row_EP/Add").Click();
  EXPECT_EQ(s.g.Text("Canvas/Tabs/Tab_1/Skills"), "Skills");
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_1/Row_EP/Mark_0"));
  EXPECT_EQ(s.g.prefs().GetInt("ExtraPocketSkill"), 1);
  s.ButtonAt(add).Click();  // no points: refused, the displays unchanged
  EXPECT_EQ(s.g.prefs().GetInt("MedicSkill"), 2);
  EXPECT_EQ(s.g.Text("Canvas/CharacterPanel_1/PointsSpend"), "Points Left: 0");
}

// Level 6 needs 4000, so 1000 fills 1000 / 4000 = 0.25 of the bar. The bar is drawn by scaling its
// width.
TEST(MainMenu, TheExperienceBarIsTheShareOfTheLevelDone) {
  Menu s("pt", [](engine::ScrambledSettings& st) {
    st.SetInt("PlayerLevel", 6);
    st.SetFloat("PlayerXP", 1000);
  });
  EXPECT_FLOAT_EQ(s.m()._xp_to_next_level, 4000);
  EXPECT_FLOAT_EQ(s.g.Object("Canvas/XP_Bar").localScale.x, 0.25f);
  EXPECT_EQ(s.g.Text("Canvas/Level_Text"), "Nível 6:");
}

// Values no game could have stored (a hand edit, a damaged file) read as the nearest ones the
// game reaches: the menu shows a real character and map, prices stay prices, a flag other than
// 0 or 1 opens and owns nothing anywhere. The store keeps what it holds.
TEST(MainMenu, DamagedProfileValuesReadAsTheNearestPlayableOnes) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> keys;
    std::function<void(Menu&)> check;
  };
  // A character outside 0 to 24 falls back to 0, not to the nearer end: 25 does not become 24. The
  // select button must work too, since character 0 is owned from the start.
  auto chosenIsZero = [](Menu& s) {
    EXPECT_EQ(s.p()._player_prefab_index, 0);
    EXPECT_EQ(s.ShownHeroes(), std::vector<int>{0});
    EXPECT_FALSE(s.Arrow(0));
    EXPECT_TRUE(s.Arrow(1));
    EXPECT_TRUE(s.Usable(kSelect));
  };
  // Builds a check for one expected map. The fallback depends on the tutorial: it is map 5 until
  // that is done and map 1 afterwards.
  auto favouriteIs = [](int map, const char* name) {
    // Captures by value, because the check runs long after favouriteIs has returned. The name
    // stays valid as the callers pass string literals.
    return [map, name](Menu& s) {
      EXPECT_EQ(s.p()._favourite_map, map);
      EXPECT_EQ(s.g.Text(kName), name);
      EXPECT_TRUE(s.Usable(kStart));
    };
  };
  const Case cases[] = {
      {"character 25", {{"PrefabIndex", 0}, {"PlayerIndex", 25}}, chosenIsZero},
      {"character -1", {{"PrefabIndex", 0}, {"PlayerIndex", -1}}, chosenIsZero},
      {"character 1000", {{"PrefabIndex", 0}, {"PlayerIndex", 1000}}, chosenIsZero},
      {"map 15, tutorial not done", {{"FavouriteMap", 15}}, favouriteIs(5, "Tutorial")},
      {"map -1, tutorial not done", {{"FavouriteMap", -1}}, favouriteIs(5, "Tutorial")},
      {"map 90 (a test scene), tutorial done", {{"FavouriteMap", 90}, {"TutorialZ", 1}}, favouriteIs(1, "Ruined City")},
      {"dealer 30, innate 99", {{"dealerSkill", 30}, {"dealerSkillDef", 99}}, [](Menu& s) {
         // Bought and innate levels are each held within 0 to 5 on their own, so 30 and 99 both
         // read as 5. Only the manager's copy is corrected.
         EXPECT_EQ(s.p().dealerSkill, 5);
         EXPECT_EQ(s.p().dealer_default, 5);
         EXPECT_EQ(s.g.prefs().GetInt("dealerSkill"), 30) << "the store keeps it until it changes";
       }},
      {"skills past 2^31", {{"FighterSkill", INT_MAX}, {"MedicSkill", INT_MIN}}, [](Menu& s) {
         // The extreme integers catch a correction that does arithmetic before it limits the
         // value, where INT_MAX + 1 would overflow.
         EXPECT_EQ(s.p().FighterSkill, 5);
         EXPECT_EQ(s.p().MedicSkill, 0);
       }},
      {"a flag of 2 owns nothing", {{"Char7QV", 2}}, [](Menu& s) {
         // Only a flag of exactly 1 counts as owned. The chooser is then walked to character 7 to
         // show that it gives the same answer as Owns.
         EXPECT_FALSE(s.p().Owns(7));
         for (int step = 0; step < 7; ++step) s.m().ChangePlayerModel(1);
         EXPECT_EQ(s.g.Text(std::string(kSelect) + "/LOCKED"), "Locked");
         EXPECT_FALSE(s.Usable(kSelect));
       }},
      {"a map flag of 2 opens nothing and the map is on sale", {{"MAP7", 2}}, [](Menu& s) {
         s.m().ChangeMap(7);
         EXPECT_FALSE(s.Usable(kStart));
         EXPECT_TRUE(s.g.Shown("Canvas/Mask/BUY_MAP_BUTTON"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Menu s("en", [&](engine::ScrambledSettings& st) {
      for (auto [k, v] : c.keys) st.SetInt(k, v);
    });
    c.check(s);
  }
}

// The play button's cover never outlives its load: a map that could not be loaded takes it down
// and says so, and the menu answers again.
TEST(MainMenu, AMapThatCannotBeLoadedLiftsTheCoverAndSaysSo) {
  Menu s;
  // Has to be set after start-up, which would have replaced 99 with a playable map.
  s.p()._favourite_map = 99;  // as no profile can hold it now: the last line of defence
  ASSERT_TRUE(s.ButtonAt("Canvas/Buttons/Play_Button").Press());
  s.g.Run(1);
  ASSERT_TRUE(s.ButtonAt(kStart).Press());
  // Gives the load the frames it needs to be tried and to fail. The menu's scene must still be the
  // current one, with the cover gone and the message in its place.
  s.g.Run(3);
  EXPECT_EQ(s.g.world().currentScene(), 0);
  EXPECT_FALSE(s.g.Shown("Canvas/HideScreen"));
  EXPECT_TRUE(s.g.Shown("Canvas/LoadFailed"));
  EXPECT_EQ(s.g.Text("Canvas/LoadFailed/LoadFailed_Label"), "This map could not be loaded. Choose another map and try again.");
  // The message takes itself down; the wait goes just past 6 seconds.
  s.g.RunSeconds(6.1f);
  EXPECT_FALSE(s.g.Shown("Canvas/LoadFailed"));

  // A playable favourite loads and replaces the menu.
  s.m().ChangeMap(1);
  ASSERT_TRUE(s.ButtonAt(kStart).Press());
  // Checked before any frame runs, so the cover must be raised by the press itself and not by a
  // later update.
  EXPECT_TRUE(s.g.Shown("Canvas/HideScreen")) << "up in the press's own frame";
  s.g.Run(3);
  EXPECT_EQ(s.g.world().currentScene(), 1);
}

TEST(MainMenu, OptionsStoreTheCapOnCloseTheDurationAtOnceAndBloomFlips) {
  Menu s;
  s.m().CharacterPanelAndLevel(2);
  // Kept as a reference through the whole test, which holds because the scene is not loaded again
  // here.
  auto& slider = *s.g.Object("Canvas/CharacterPanel_2/SliderMaxZombies").Get<engine::Slider>();
  EXPECT_EQ(slider.value, static_cast<float>(s.p().MaxZ)) << "the cap the profile loaded";
  EXPECT_EQ(s.g.Text("Canvas/CharacterPanel_2/MaxZ"), std::to_string(s.p().MaxZ));
  // The cap is a whole number, so a slider value between two steps is cut down and not rounded:
  // 9.7 gives 9.
  slider.SetValue(9.7f);
  EXPECT_EQ(s.g.Text("Canvas/CharacterPanel_2/MaxZ"), "9");
  EXPECT_NE(s.g.prefs().GetInt("MaxZ", -1), 9) << "stored only when the options close";
  // Closing is what writes the cap. The duration below is stored by its own click, with the panel
  // still open.
  s.ButtonAt("Canvas/CharacterPanel_2/Close_Options").Click();
  EXPECT_EQ(s.g.prefs().GetInt("MaxZ"), 9);
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_2"));

  s.m().CharacterPanelAndLevel(2);
  s.ButtonAt("Canvas/CharacterPanel_2/Duration_2").Click();
  EXPECT_EQ(s.g.prefs().GetInt("Duracao"), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_2/Duration_" + std::to_string(i) + "/Mark"), i == 2);

  // Reads the starting value with a fallback of 1, so the test holds whether or not the profile
  // has stored the key. 1 - bloom is then the other state, and a second click must restore the
  // first.
  const int bloom = s.g.prefs().GetInt("BloomON", 1);
  s.ButtonAt("Canvas/CharacterPanel_2/Bloom_Button").Click();
  EXPECT_EQ(s.g.prefs().GetInt("BloomON"), 1 - bloom);
  s.ButtonAt("Canvas/CharacterPanel_2/Bloom_Button").Click();
  EXPECT_EQ(s.g.prefs().GetInt("BloomON"), bloom);
}

TEST(MainMenu, TheMusicButtonMutesTheMenuMusicAndItsLabelFollows) {
  Menu s;
  const std::string label = "Canvas/CharacterPanel_2/Music_Button/MUSIC";
  auto& music = *s.g.Object("Music").Get<engine::AudioSource>();
  EXPECT_EQ(s.g.Text(label), "Música On");
  EXPECT_TRUE(IsGreen(s.Colour(label)));
  // The scene's own level for the menu music. Muting sets the source's volume to 0, and the label
  // and the stored flag must change with it.
  EXPECT_FLOAT_EQ(music.volume, 0.08f);
  s.m().CharacterPanelAndLevel(2);
  s.ButtonAt("Canvas/CharacterPanel_2/Music_Button").Click();
  EXPECT_EQ(s.g.Text(label), "Música Off");
  EXPECT_TRUE(IsRed(s.Colour(label)));
  EXPECT_EQ(music.volume, 0);
  EXPECT_EQ(s.g.prefs().GetInt("ZMainSound"), 0);
  // A second menu that starts with the flag already at 0. Here nothing is clicked, so it checks
  // that start-up itself applies the stored choice to the music and the label.
  Menu again("en", [](engine::ScrambledSettings& st) { st.SetInt("ZMainSound", 0); });
  EXPECT_EQ(again.g.Text(label), "Música Off");
  EXPECT_EQ(again.g.Object("Music").Get<engine::AudioSource>()->volume, 0);
}

TEST(MainMenu, TheRatingPromptOpensTheStorePageOnceAndNeverReturns) {
  for (bool rate : {true, false}) {
    SCOPED_TRACE(rate ? "rate" : "never");
    std::vector<std::string> opened;
    Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("ZTimes", 0); });
    // Replaces the device's opener with one that records the address, so no browser starts and the
    // test can check that the page was opened exactly once, or not at all.
    s.g.world().device().openUrl = [&](const std::string& url) { opened.push_back(url); };
    // Set after start-up, which may fill the address in from the game's settings.
    s.m().rate = "https://example.org/store";
    ASSERT_TRUE(s.g.Shown("Canvas/RATED_panel"));
    s.ButtonAt(rate ? "Canvas/RATED_panel/Dialog/Rate_Button" : "Canvas/RATED_panel/Dialog/Never_Button").Click();
    EXPECT_EQ(opened, rate ? std::vector<std::string>{"https://example.org/store"} : std::vector<std::string>{});
    EXPECT_FALSE(s.g.Shown("Canvas/RATED_panel"));
    EXPECT_EQ(s.g.prefs().GetInt("ZRated"), 1);
    // Lowers the counter below 0, then loads the menu again on the same store. The counter alone
    // would allow the prompt, so only ZRated can keep it hidden.
    s.p().DecrementRateTime();  // a later death
    s.g.world().LoadScene(0);
    s.g.Run(1);
    EXPECT_FALSE(s.g.Shown("Canvas/RATED_panel"));
  }
  // The address comes from the game's settings unless the scene names one.
  {
    Game g;
    // Has to be in place before the scene loads, since the address is picked up at start-up.
    g.world().device().gameSettings["store_page_url"] = "https://example.org/from-settings";
    g.world().LoadScene(0);
    g.Run(1);
    EXPECT_EQ(g.Only<MainMenuManagerScript>().rate, "https://example.org/from-settings");
  }
  // An address that is not plain http or https is never handed to the system.
  std::vector<std::string> opened;
  Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("ZTimes", 0); });
  s.g.world().device().openUrl = [&](const std::string& url) { opened.push_back(url); };
  s.m().rate = "file:///etc/passwd";
  // The refused address still counts as an answer: nothing is opened, but the prompt closes as it
  // does after a normal rating.
  s.m().RateGame();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(s.g.Shown("Canvas/RATED_panel"));
}

// ---- what each choice says of itself

TEST(MainMenuChoices, EachSkillSaysWhatOneMoreLevelGivesInEitherLanguage) {
  struct Case {
    const char* row;
    const char* english;
    const char* portuguese;
  };
  // Each row gives the scene's row name and the words for a single level. The numbers are part of
  // the text, so a change to a skill's effect in the rules needs its line changed here and in both
  // languages.
  const Case cases[] = {
      {"Dealers", "Shop prices 4 % lower", "Preços da loja 4 % menores"},
      {"Medics", "Medkits heal 2 more (25 at level 0)", "Kits médicos curam mais 2 (25 no nível 0)"},
      {"MarksmanExperts", "+3 % chance of a double-damage shot (bought levels)",
       "+3 % de tiros com dano dobrado (só níveis comprados)"},
      {"Militarys", "Shots do 7 % more damage", "Tiros causam 7 % mais dano"},
      {"Ninjas", "5 % less damage taken; blades do 15 % more", "5 % menos dano sofrido; lâminas causam 15 % mais"},
      {"Fighters", "+5 maximum health", "+5 de vida máxima"},
      {"EP", "Carry 1 more grenade and 1 more medkit", "Leve mais 1 granada e mais 1 kit médico"},
      {"MeleeExperts", "Blades do 20 % more damage", "Lâminas causam 20 % mais dano"},
  };
  // Both menus live at the same time, which also shows that the language belongs to each Game and
  // is not shared between them.
  Menu en, pt("pt");
  for (Menu* s : {&en, &pt}) {
    s->m().CharacterPanelAndLevel(1);  // a label takes its words as it first shows
    s->g.Run(1);
  }
  EXPECT_EQ(en.g.Text("Canvas/CharacterPanel_1/Skills_Help"), "One point buys one level of a skill, up to 5. Each level:");
  EXPECT_EQ(pt.g.Text("Canvas/CharacterPanel_1/Skills_Help"), "Um ponto compra um nível de uma habilidade, até 5. Cada nível:");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string help = std::string("Canvas/CharacterPanel_1/Row_") + c.row + "/Help";
    EXPECT_EQ(en.g.Text(help), c.english);
    EXPECT_EQ(pt.g.Text(help), c.portuguese);
  }
}

// The rule's purchase stays as it is (no point: no sound, nothing changes; a full skill: its
// sound, nothing changes); the + answers with a line saying why, and with no point left with a
// refusal sound of its own.
TEST(MainMenuChoices, APlusThatBuysNothingSaysWhy) {
  struct Case {
    Language language;
    int points;
    const char* add;
    std::vector<std::string> sounds;
    const char* line;  // empty: hidden
  };
  // The three outcomes: no points gives the refusal sound and a line, a full skill gives the skill
  // sound and a line, and a real purchase gives the skill sound and no line. Fighter is set to 5,
  // its highest level, in every case.
  const Case cases[] = {
      {"en", 0, "Row_Medics", {"refusal"}, "No points to spend: each level you gain in a game gives one."},
      {"pt", 0, "Row_Medics", {"refusal"}, "Sem pontos: cada nível que você ganha num jogo dá um."},
      {"en", 2, "Row_Fighters", {"skill"}, "Fighter is at its highest level."},
      {"pt", 2, "Row_Fighters", {"skill"}, "Lutador já está no nível máximo."},
      {"en", 2, "Row_Medics", {"skill"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.add) + " with " + std::to_string(c.points) + " points in " + std::string(c.language));
    Menu s(c.language, [&](engine::ScrambledSettings& st) {
      st.SetInt("PointsToSpend", c.points);
      st.SetInt("FighterSkill", 5);
      st.SetInt("MedicSkill", 1);
    });
    s.m().CharacterPanelAndLevel(1);
    // Discards what start-up and opening the tab played. The comparison below is with the whole
    // list, so any leftover sound would fail it.
    Sounds(s.g);
    s.ButtonAt(std::string("Canvas/CharacterPanel_1/") + c.add + "/Add").Click();
    EXPECT_EQ(Sounds(s.g), c.sounds);
    // An empty line marks the one case that buys a level: the points go from 2 to 1 and medic from
    // 1 to 2. Otherwise all three stored values must stay as they were.
    const bool spent = std::string(c.line).empty();
    EXPECT_EQ(s.g.prefs().GetInt("PointsToSpend"), spent ? c.points - 1 : c.points);
    EXPECT_EQ(s.g.prefs().GetInt("FighterSkill"), 5);
    EXPECT_EQ(s.g.prefs().GetInt("MedicSkill"), spent ? 2 : 1);
    EXPECT_EQ(s.g.Shown("Canvas/CharacterPanel_1/Skill_Refused"), !spent);
    EXPECT_EQ(s.g.Text("Canvas/CharacterPanel_1/Skill_Refused"), c.line);
  }
}

TEST(MainMenuChoices, ThePlusButtonsAreLitOnlyWhileTheyCanBuyALevel) {
  Menu s("en", [](engine::ScrambledSettings& st) {
    st.SetInt("PointsToSpend", 1);
    st.SetInt("FighterSkill", 5);
  });
  const auto& h = s.g.Only<game::MenuHighlight>();
  // Compares with the colour the highlight component itself holds, so the test does not depend on
  // the exact shade.
  auto lit = [&](const char* row) { return Same(s.Colour(std::string("Canvas/CharacterPanel_1/Row_") + row + "/Add"), h.on); };
  s.m().CharacterPanelAndLevel(1);
  s.g.Run(1);
  EXPECT_TRUE(lit("Medics"));
  EXPECT_FALSE(lit("Fighters")) << "full";
  s.ButtonAt("Canvas/CharacterPanel_1/Row_Medics/Add").Click();
  EXPECT_FALSE(s.g.Shown("Canvas/CharacterPanel_1/Skill_Refused")) << "a level was bought";
  // The highlight follows the profile on the next frame, so one has to run between the purchase
  // and reading the colour. The single point is now spent, and the rows that are not full must go
  // dark as well.
  s.g.Run(1);
  EXPECT_FALSE(lit("Medics")) << "no point left";
  EXPECT_FALSE(lit("EP"));
}

TEST(MainMenuChoices, EverySurvivorHasANameItsInnateSkillsInWordsAndABadge) {
  struct Case {
    int character;
    Language language;
    const char* name;
    const char* innate;
  };
  const Case cases[] = {
      {0, "en", "Alex Dunn", "No innate skills"},
      {0, "pt", "Alex Dunn", "Sem habilidades inatas"},
      {2, "en", "Sergeant Hale", "Innate: Military ancestry +3"},
      {2, "pt", "Sargento Hale", "Inatas: Ascendência militar +3"},
      {3, "en", "Nadia Volkova", "Innate: Fighter +1, Ninja ancestry +1, Military ancestry +1"},
      // The levels themselves, where the rules' words show two pluses for one.
      {11, "en", "Lina Swift", "Innate: Faster walk, Extra pocket +1"},
      {23, "pt", "Dra. Imani Reed", "Inatas: Ascendência militar +1, Médico +2"},
      {24, "en", "Paramedic Ana", "Innate: Medic +3"},
  };
  // Browsed to in the chooser, as a player sees them.
  auto browse = [](Menu& s, int n) {
    // Counts its steps from character 0, so it is only right for a menu whose chosen survivor is 0
    // and whose chooser is still closed. It returns the path of the survivor it stops at.
    s.m().HandleAnimationCharacterNButtons();
    for (int i = 0; i < n; ++i) s.m().ChangePlayerModel(1);
    s.g.Run(1);
    return "Canvas/Stage/Hero_" + std::to_string(n);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.character) + " " + std::string(c.language));
    Menu s(c.language);
    const std::string hero = browse(s, c.character);
    EXPECT_EQ(s.g.Text(hero + "/Name"), c.name);
    EXPECT_EQ(s.g.Text(hero + "/Innate"), c.innate);
  }
  for (Language language : {"en", "pt"}) {
    Menu s(language);
    browse(s, 24);
    // Goes back over the whole row, so that every survivor has been shown once before its name is
    // read.
    for (int n = 23; n >= 0; --n) s.m().ChangePlayerModel(-1);
    std::set<std::string> names;
    for (int n = 0; n < 25; ++n) {
      const std::string name = s.g.Text("Canvas/Stage/Hero_" + std::to_string(n) + "/Name");
      EXPECT_FALSE(name.empty()) << n;
      // insert reports false for a name already in the set, so two survivors sharing a name fail
      // here, with the name printed.
      EXPECT_TRUE(names.insert(name).second) << name;
    }
  }

  // The badge follows the survivor shown: the chosen one's, each browsed one's, and the chosen
  // one's again when the chooser closes. The rules' words stay beside it.
  Menu s("pt", [](engine::ScrambledSettings& st) { st.SetInt("Char3QV", 1); });
  // Checks on every call that exactly one of the two marks is shown, then returns whether it is
  // the owned one.
  auto badge = [&] {
    const bool owned = s.g.Shown("Canvas/Stage/Ownership/Owned_Mark");
    EXPECT_NE(owned, s.g.Shown("Canvas/Stage/Ownership/Locked_Mark"));
    return owned;
  };
  EXPECT_TRUE(badge());
  EXPECT_EQ(s.g.Text("Canvas/Stage/Ownership/Owned_Mark/Label"), "Desbloqueado");
  s.m().HandleAnimationCharacterNButtons();
  // Character 1 is owned from the start and 3 through this profile, so the badge has to switch on
  // every step: owned, locked, owned, locked.
  const bool owned[] = {true, false, true, false};  // characters 1 to 4
  for (bool o : owned) {
    s.m().ChangePlayerModel(1);
    EXPECT_EQ(badge(), o) << s.m()._current_model;
  }
  EXPECT_EQ(s.g.Text("Canvas/Stage/Ownership/Locked_Mark/Label"), "Bloqueado");
  // The browsing stopped at character 4. These words keep their short English form even in a
  // Portuguese menu, while the badge's label is translated.
  EXPECT_EQ(s.g.Text("Canvas/CharacterMask/Character_defaults"), "+++military");
  s.m().HandleAnimationCharacterNButtons();
  EXPECT_TRUE(badge()) << "back on the chosen survivor";
}

TEST(MainMenuChoices, MapCardsTellTheirDifficultyAndTheWavesOfTheChosenDuration) {
  // Reads the same map table as the game's default assets, so a map added there is checked without
  // a change here. Only the facts line of map 3 is spelled out in the cases.
  std::ifstream in(std::filesystem::path(WAVEBREAK_DEFAULT_ASSETS) / "config/maps.json");
  const nlohmann::json maps = nlohmann::json::parse(in)["maps"];
  struct Case {
    Language language;
    int duration;
    const char* waves;
    const char* lesson;
    const char* facts;  // of map 3, hard
  };
  const Case cases[] = {
      {"en", 0, "4 waves", "Lesson", "Difficulty: Hard · 4 waves"},
      {"en", 2, "8 waves", "Lesson", "Difficulty: Hard · 8 waves"},
      {"pt", 1, "6 ondas", "Lição", "Dificuldade: Difícil · 6 ondas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.duration));
    Menu s(c.language);
    s.m().CharacterPanelAndLevel(2);
    s.ButtonAt("Canvas/CharacterPanel_2/Duration_" + std::to_string(c.duration)).Click();
    for (const auto& m : maps) {
      const int n = m["number"];
      const std::string card = "Canvas/Mask/Map_" + std::to_string(n);
      // Map 5 is the tutorial and shows a lesson whatever the duration; the other cards show the
      // chosen number of waves.
      EXPECT_EQ(s.g.Text(card + "/Waves"), n == 5 ? c.lesson : c.waves) << n;
      const int difficulty = m["difficulty"];
      // Looks for the skull objects themselves and not for their visibility: a map of difficulty 2
      // must have Skull_0 and Skull_1, and no Skull_2 or Skull_3.
      for (int k = 0; k < 4; ++k) EXPECT_EQ(s.g.world().FindByPath(card + "/Skull_" + std::to_string(k)) != nullptr, k < difficulty);
    }
    s.m().ChangeMap(3);
    EXPECT_EQ(s.g.Text("Canvas/Mask/Map_Facts"), c.facts);
  }
  // A stored duration of 7 matches no choice, so the card's line stays empty instead of showing a
  // wrong number. The tutorial's facts do not depend on the duration and are still complete.
  Menu s("en", [](engine::ScrambledSettings& st) { st.SetInt("Duracao", 7); });
  EXPECT_EQ(s.g.Text("Canvas/Mask/Map_1/Waves"), "") << "a duration outside the table names no waves";
  EXPECT_EQ(s.g.Text("Canvas/Mask/Map_Facts"), "Difficulty: Easy · Lesson") << "the tutorial, a new profile's map";
}

TEST(MainMenuChoices, TheSwitchesShowTheirStateByColourAndMarkAndKeepTheirWords) {
  Menu s("en", [](engine::ScrambledSettings& st) {
    st.SetInt("BloomON", 1);
    st.SetInt("ZMainSound", 1);
  });
  const auto& h = s.g.Only<game::MenuHighlight>();
  s.m().CharacterPanelAndLevel(2);
  struct Switch {
    const char* button;
    const char* words;
    const char* wordsOn;
    const char* wordsOff;
  };
  // The bloom button's words are the same in both states, so only its colour and mark tell whether
  // it is on. The music label changes its words as well.
  const Switch switches[] = {{"Canvas/CharacterPanel_2/Bloom_Button", "Canvas/CharacterPanel_2/Bloom_Button/Bloom_Button_Label",
                              "ON / OFF", "ON / OFF"},
                             {"Canvas/CharacterPanel_2/Music_Button", "Canvas/CharacterPanel_2/Music_Button/MUSIC",
                              "Música On", "Música Off"}};
  for (const Switch& w : switches) {
    SCOPED_TRACE(w.button);
    // Reads the sprite again on each call, because it is expected to change after every click.
    auto mark = [&] { return s.g.Object(std::string(w.button) + "/Mark").Get<engine::Image>()->sprite; };
    s.g.Run(1);
    EXPECT_TRUE(Same(s.Colour(w.button), h.on));
    EXPECT_EQ(mark(), "check");
    EXPECT_EQ(s.g.Text(w.words), w.wordsOn);
    s.ButtonAt(w.button).Click();
    // The colour and the mark are brought up to date by a frame and not by the click, so reading
    // them earlier could still give the old state.
    s.g.Run(1);
    EXPECT_TRUE(Same(s.Colour(w.button), h.off));
    EXPECT_EQ(mark(), "close");
    EXPECT_EQ(s.g.Text(w.words), w.wordsOff);
    s.ButtonAt(w.button).Click();
    s.g.Run(1);
    EXPECT_EQ(mark(), "check");
  }
  // Two clicks on each switch must end where they began, in the store as well as on the screen.
  EXPECT_EQ(s.g.prefs().GetInt("BloomON"), 1);
  EXPECT_EQ(s.g.prefs().GetInt("ZMainSound"), 1);
}

}  // namespace
