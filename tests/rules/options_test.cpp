// The options screen on the real menu and horde map: bindings captured through it (swapped, given
// up, reset), the lines that name the controls following them, the sliders and switches reaching
// the options at once and their file when the screen closes, a damaged file reported on the
// screen, Escape leaving the screen before the panel under it; and the gamepad's aim assist.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/kit/aim_assist.h"
#include "platform/kit/ai.h"
#include "platform/kit/kit.h"
#include "platform/kit/map_grid.h"
#include "horde_harness.h"
#include "rules/options/options_panel_script.h"
#include "rules_harness.h"
#include "test_support.h"

namespace {

using engine::BindingDevice;
using rules_test::Game;
// Keys and mouse buttons count as one device here: fire's Mouse Left is a binding of it just as
// reload's R is.
constexpr auto kKeys = BindingDevice::KeyboardMouse;
constexpr auto kPad = BindingDevice::Gamepad;

// A game with one scene loaded and run past its start-up, plus shorthands for working the options
// screen in it. Paths given to Press and Words start below the screen's Panel/Box.
struct Screen {
  Game g;
  std::string at;  // the options object's path
  Screen(int scene, const std::string& profile = "") {
    // The folder is opened before the scene loads, so the scene's objects start with the stored
    // options already read. With no profile given, Open is not called.
    if (!profile.empty()) g.world().options().Open(profile);
    g.world().LoadScene(scene);
    g.Run(rules_test::kStartUpFrames + 1);
    at = scene == 0 ? "Canvas/Options" : "HUD/Options";
  }
  game::OptionsPanelScript& panel() { return *g.Object(at).Get<game::OptionsPanelScript>(); }
  const engine::PlayerOptions& options() { return g.world().options().get(); }
  // Returns the button's own answer, and steps one frame either way, so texts read afterwards have
  // had a frame to follow.
  bool Press(const std::string& path) {
    const bool pressed = g.Object(at + "/Panel/Box/" + path).Get<engine::Button>()->Press();
    g.Run(1);
    return pressed;
  }
  std::string Words(const std::string& path) { return g.Text(at + "/Panel/Box/" + path); }
  // Plays the frontend's part in a capture: it puts the input in the pending input, and the frame
  // that follows lets the screen take it. An empty name stands for a cancel.
  void Hand(BindingDevice d, const std::string& name) {
    g.world().pendingInput().bound = engine::InputState::Bound{d, name};
    g.Run(1);
  }
  void Open() {
    panel().Open();
    g.Run(1);
  }
};

TEST(OptionsScreen, ABindingIsCapturedThroughItsButtonSwappedGivenUpOrResetAndTheMenuLineFollows) {
  Screen s(0);
  s.Open();
  ASSERT_TRUE(s.g.Shown(s.at + "/Panel"));
  ASSERT_TRUE(s.Press("Tab_1"));
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_reload/Key/Words"), "R");
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_fire/Key/Words"), "Mouse Left");

  ASSERT_TRUE(s.Press("Pages/Keyboard/Row_reload/Key"));
  // While a capture runs this holds the device it waits for; it tests false once the capture has
  // ended.
  EXPECT_EQ(s.g.world().device().bindingCapture, kKeys);
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_reload/Key/Words"), "Press...");
  EXPECT_NE(s.Words("Notice").find("Reload"), std::string::npos) << s.Words("Notice");
  s.Hand(kPad, "X");
  EXPECT_TRUE(s.g.world().device().bindingCapture) << "a pad button does not answer a keyboard capture";
  s.Hand(kKeys, "G");
  EXPECT_FALSE(s.g.world().device().bindingCapture);
  // G belonged to grenade, so reload takes it and grenade receives reload's old R: a swap, which
  // leaves neither action without a key.
  EXPECT_EQ(s.options().InputOf(kKeys, "reload"), "G");
  EXPECT_EQ(s.options().InputOf(kKeys, "grenade"), "R");
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_reload/Key/Words"), "G");
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_grenade/Key/Words"), "R");
  EXPECT_EQ(s.Words("Notice"), "");
  // The panel is switched on directly, not through its tab, and given one frame to write its line
  // from the bindings as they are now.
  s.g.Object("Canvas/CharacterPanel_3").SetActive(true);  // the controls tab
  s.g.Run(1);
  const std::string line = s.g.Text("Canvas/CharacterPanel_3/Line_0");
  EXPECT_NE(line.find("reload G"), std::string::npos) << line;
  EXPECT_NE(line.find("grenade R"), std::string::npos) << line;

  // Given up: by the cancel the frontend hands over for Escape, by Back, by waiting.
  ASSERT_TRUE(s.Press("Pages/Keyboard/Row_shop/Key"));
  s.Hand(kKeys, "");
  EXPECT_FALSE(s.g.world().device().bindingCapture);
  ASSERT_TRUE(s.Press("Pages/Keyboard/Row_shop/Key"));
  ASSERT_TRUE(s.Press("Back"));
  EXPECT_FALSE(s.g.world().device().bindingCapture);
  EXPECT_TRUE(s.g.Shown(s.at + "/Panel")) << "Back first ends the capture";
  ASSERT_TRUE(s.Press("Pages/Keyboard/Row_shop/Key"));
  // Press has already stepped one frame, so the capture has had kCaptureFrames + 1 frames by the
  // check below.
  s.g.Run(game::OptionsPanelScript::kCaptureFrames);
  EXPECT_FALSE(s.g.world().device().bindingCapture);
  // One check serves the three ways of giving up: had the cancel, Back or the wait changed the
  // binding, it would show here.
  EXPECT_EQ(s.options().InputOf(kKeys, "shop"), "E");

  ASSERT_TRUE(s.Press("Tab_2"));
  ASSERT_TRUE(s.Press("Pages/Gamepad/Row_slot1/Key"));
  EXPECT_EQ(s.g.world().device().bindingCapture, kPad);
  s.Hand(kPad, "Y");
  EXPECT_EQ(s.options().InputOf(kPad, "slot1"), "Y");
  EXPECT_EQ(s.Words("Pages/Gamepad/Row_grenade/Key/Words"), "—") << "grenade gave Y up and had nothing to take";
  // A reset is of the page's device.
  ASSERT_TRUE(s.Press("Reset"));
  EXPECT_EQ(s.options().gamepad, engine::PlayerOptions{}.gamepad);
  EXPECT_EQ(s.options().InputOf(kKeys, "reload"), "G");
  ASSERT_TRUE(s.Press("Tab_1"));
  ASSERT_TRUE(s.Press("Reset"));
  // With both devices reset, the whole of the options equals a freshly built set, so the captures
  // left no trace outside the bindings either.
  EXPECT_EQ(s.options(), engine::PlayerOptions{});
  EXPECT_EQ(s.Words("Pages/Keyboard/Row_reload/Key/Words"), "R");
}

TEST(OptionsScreen, SlidersAndSwitchesChangeTheOptionsAtOnceAndTheFileWhenTheScreenCloses) {
  testing_support::TempDir dir;
  // The folder is declared before the screen and so destroyed after it: the options file has a
  // place to be written for as long as the game lives.
  Screen s(1, dir.str());
  s.g.Object("HUD/PAUSE_BUTTON").Get<engine::Button>()->Press();
  s.g.Run(1);
  EXPECT_EQ(s.g.Text("HUD/PausePanel/Box/Bindings"), "Reload R   Grenade G   Medkit H   Shop E   Continue Esc");
  ASSERT_TRUE(s.g.Object("HUD/PausePanel/Box/Options_Button").Get<engine::Button>()->Press());
  s.g.Run(1);
  ASSERT_TRUE(s.g.Shown(s.at + "/Panel"));

  s.g.Object(s.at + "/Panel/Box/Pages/Sound/Row_effects/Slider").Get<engine::Slider>()->SetValue(40);
  // No frame has run since SetValue, so both the option and the words beside the slider must
  // change within that call.
  EXPECT_EQ(s.options().effectsVolume, 40);
  EXPECT_EQ(s.Words("Pages/Sound/Row_effects/Value"), "40 %");
  ASSERT_TRUE(s.Press("Tab_3"));
  ASSERT_TRUE(s.Press("Pages/Display/Row_blood/Switch"));
  ASSERT_TRUE(s.Press("Pages/Display/Row_text_size/Size_2"));
  EXPECT_FALSE(s.options().blood);
  EXPECT_EQ(s.Words("Pages/Display/Row_blood/Switch/Words"), "Off");
  EXPECT_EQ(s.options().textSize, engine::TextSize::Largest);
  ASSERT_TRUE(s.Press("Tab_4"));
  ASSERT_TRUE(s.Press("Pages/Window/Row_fps_counter/Switch"));
  EXPECT_TRUE(s.options().fpsCounter);
  ASSERT_TRUE(s.Press("Pages/Window/Row_stick_size/Size_0"));
  EXPECT_EQ(s.options().stickSize, engine::StickSize::Small);
  // Still unwritten at this point, which ties the file read at the end to the closing of the
  // screen.
  EXPECT_TRUE(s.g.world().options().dirty()) << "written once the changes settle, or when the screen closes";

  // Escape (or Start) leaves the options before the pause panel under them.
  s.g.world().pendingInput().pressed.insert("pause");
  // One press must close one layer. If the pause panel answered the same press, it would close too
  // and the time scale would leave 0.
  s.g.Run(1);
  EXPECT_FALSE(s.g.Shown(s.at + "/Panel"));
  EXPECT_TRUE(s.g.Shown("HUD/PausePanel"));
  EXPECT_EQ(s.g.world().timeScale(), 0);
  EXPECT_FALSE(s.g.world().options().dirty());
  const auto file = nlohmann::json::parse(testing_support::ReadFile(dir.path() / "options.json"));
  EXPECT_EQ(file["sound"]["effects"], 40);
  EXPECT_EQ(file["display"]["blood"], false);
  EXPECT_EQ(file["display"]["text_size"], "largest");
  EXPECT_EQ(file["window"]["fps_counter"], true);
}

TEST(OptionsScreen, TheHudsKeyHintsNameTheBindingsOfTheDeviceInUse) {
  Screen s(1);
  s.g.Object("HUD/SHOPBUTTON").SetActive(true);
  // The change is to the keyboard and mouse alone, so the gamepad case below still expects
  // grenade's default Y.
  s.g.world().options().Change([](engine::PlayerOptions& o) { o.Bind(kKeys, "grenade", "Mouse Right"); });
  s.g.Run(1);
  // The hints expected for a device; an empty string means the hint is blank. On touch the shop
  // button also drops its bracketed input.
  struct Case {
    engine::InputDevice device;
    const char *grenade, *slot1, *shop;
  } cases[] = {{engine::InputDevice::KeyboardMouse, "Mouse Right", "1", "SHOP (E)"},
               {engine::InputDevice::Gamepad, "Y", "", "SHOP (Back)"},
               {engine::InputDevice::Touch, "", "", "SHOP"}};
  for (const Case& c : cases) {
    s.g.world().device().lastInput = c.device;
    s.g.Run(1);
    EXPECT_EQ(s.g.Text("HUD/InventoryBar/Grenade_Use/Key"), c.grenade);
    EXPECT_EQ(s.g.Text("HUD/InventoryBar/Cell_1/Key"), c.slot1) << "a pad has no slot buttons unless bound";
    EXPECT_EQ(s.g.Text("HUD/SHOPBUTTON/SHOPBUTTON_Label"), c.shop);
  }
}

TEST(OptionsScreen, ADamagedFileIsNamedOnTheScreen) {
  testing_support::TempDir dir;
  // Two faults for the notice to count: a word where a volume belongs, and Escape as a binding.
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Screen opens the folder.
  std::ofstream(dir.path() / "options.json") << R"({"sound": {"music": "max"}, "controls": {"keyboard": {"reload": "Escape"}}})";
  Screen s(0, dir.str());
  s.Open();
  const std::string notice = s.Words("Notice");
  EXPECT_NE(notice.find("2 problem"), std::string::npos) << notice;
  EXPECT_NE(notice.find("sound.music"), std::string::npos) << notice;
  // Neither bad entry gets through: both options keep their defaults.
  EXPECT_EQ(s.options(), engine::PlayerOptions{});
}

TEST(OptionsScreen, EscapeInTheMenuClosesTheOptionsAndLeavesTheOptionsTabOpen) {
  Screen s(0);
  s.g.Object("Canvas/Tabs/Tab_2").Get<engine::Button>()->Press();
  s.g.Run(1);
  ASSERT_TRUE(s.g.Object("Canvas/CharacterPanel_2/More_Options").Get<engine::Button>()->Press());
  s.g.Run(1);
  ASSERT_TRUE(s.g.Shown(s.at + "/Panel"));
  s.g.world().pendingInput().pressed.insert("back");
  s.g.Run(1);
  EXPECT_FALSE(s.g.Shown(s.at + "/Panel"));
  EXPECT_TRUE(s.g.Shown("Canvas/CharacterPanel_2"));
}

TEST(AimAssist, TheAimLeansTowardTheNearestZombieInItsConeAndOnlyThere) {
  Game g;
  g.world().LoadScene(1);
  g.Run(rules_test::kStartUpFrames + 1);
  engine::Object& player = g.Object("Player_Survivor");
  const engine::Vec3 p = player.position();
  const kit::MapGrid& grid = *kit::FindMapGrid(g.world());
  // Open floor to the player's east for the zombies to stand on.
  float dir = 1;
  // With no floor 6 units east, the whole set-up is mirrored to the west: dir turns the zombies'
  // offsets, the aim and the measured angle alike, so the expected numbers hold on both sides.
  if (!grid.IsWalkable(p.x + 6, p.z)) dir = -1;
  ASSERT_TRUE(grid.IsWalkable(p.x + 6 * dir, p.z + 0.8f)) << "map 1's start has no open floor beside the player";
  auto zombie = [&](float dx, float dz) {
    engine::Object* z = g.world().Instantiate(*g.world().FindTemplate("Zombie_Walker"), {p.x + dx * dir, 0, p.z + dz});
    // With its brain off the zombie does not walk, so the angle worked out from its offset stays
    // true.
    z->Get<kit::AIBrain>()->SetBrainEnabled(false);
    return z;
  };
  const engine::Vec2 aim{dir, 0};
  // The angle off the aim, positive toward +z, which is the Vec2's y. Multiplying by dir makes a
  // westward aim of (-1, 0) read 0 instead of pi.
  auto angleOf = [&](engine::Vec2 v) { return std::atan2(v.y, v.x * dir); };
  EXPECT_NEAR(angleOf(kit::AssistedAim(g.world(), player, aim)), 0, 1e-5f) << "nobody there: the aim is the stick's";

  engine::Object* near = zombie(6, 0.8f);  // some 7.6 degrees off the aim
  g.Run(2);
  const float toward = std::atan2(0.8f, 6.0f);
  const float leaned = angleOf(kit::AssistedAim(g.world(), player, aim));
  // The zombie stands about 0.133 radians off the aim, so the lean must fall between some 0.04 and
  // 0.133, or 2.3 and 7.6 degrees.
  EXPECT_GT(leaned, 0.3f * toward);
  EXPECT_LT(leaned, toward) << "a pull, not a snap";

  // Put away first, or its pull would hide whether the next zombie has one.
  near->SetActive(false);
  // It stands 5 units away, nearer than the first one's 6.05, so distance cannot be why it is
  // passed over.
  zombie(4, -3);  // 37 degrees off: outside the cone
  g.Run(2);
  EXPECT_NEAR(angleOf(kit::AssistedAim(g.world(), player, aim)), 0, 1e-5f);
}

}  // namespace
