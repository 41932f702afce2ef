#include <gtest/gtest.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/player_options.h"
#include "platform/engine/world.h"
#include "test_support.h"

namespace {

// The bindable actions the engine is tested with: a game's table of them, registered before any
// options are made, as a game registers its own.
const bool kActionsRegistered = [] {
  engine::RegisterBindableActions({
      {"move_up", "W", "", true},    {"move_down", "S", "", true}, {"move_left", "A", "", true},
      {"move_right", "D", "", true}, {"fire", "Mouse Left", "RT"}, {"reload", "R", "X"},
      {"grenade", "G", "Y"},         {"medkit", "H", "B"},         {"shop", "E", "Back"},
      {"slot1", "1", ""},            {"slot2", "2", ""},           {"slot3", "3", ""},
      {"slot4", "4", ""},            {"slot_prev", "", "LB"},      {"slot_next", "", "RB"},
  });
  return true;
}();

}  // namespace

// Options as their file holds them, in failure messages.
namespace engine {
inline void PrintTo(const PlayerOptions& o, std::ostream* os) { *os << o.ToJson().dump(); }
}  // namespace engine

namespace {

namespace fs = std::filesystem;
using engine::BindingDevice;
using engine::OptionsStore;
using engine::PlayerOptions;
using testing_support::ReadFile;
using testing_support::TempDir;
constexpr auto kKeys = BindingDevice::KeyboardMouse;
constexpr auto kPad = BindingDevice::Gamepad;

// Binary mode, so that the bytes on disk are exactly those given and the kept copy can be compared
// with them.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The files that a damaged options.json was moved or copied to, known by their name's beginning.
std::vector<fs::path> KeptAside(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("options.json.damaged-", 0) == 0) out.push_back(e.path());
  return out;
}

// No input ever holds two actions, and every action of the device has an entry.
void ExpectOneActionPerInput(const PlayerOptions& o, BindingDevice d) {
  // Maps an input back to the action that holds it. emplace refuses a second owner, which is how a
  // double binding shows up; empty inputs are skipped because several actions may be unbound at
  // once.
  std::map<std::string, std::string> owner;
  for (const auto& [action, input] : o.Bindings(d)) {
    EXPECT_TRUE(engine::IsBindableAction(action, d)) << action;
    if (input.empty()) continue;
    EXPECT_TRUE(owner.emplace(input, action).second) << input << " is bound to " << owner[input] << " and " << action;
  }
}

TEST(PlayerOptions, BindingAKeyAlreadyBoundSwapsTheTwoActionsAndAResetBringsBackTheDefaults) {
  PlayerOptions o;
  ASSERT_EQ(o.InputOf(kKeys, "reload"), "R");
  ASSERT_EQ(o.InputOf(kKeys, "grenade"), "G");

  // G belongs to grenade, so the two change places: reload gets G and grenade gets R. Neither is
  // left without a key.
  ASSERT_TRUE(o.Bind(kKeys, "reload", "G"));
  EXPECT_EQ(o.InputOf(kKeys, "reload"), "G");
  EXPECT_EQ(o.InputOf(kKeys, "grenade"), "R") << "the action that lost its key takes the other's old one";
  EXPECT_EQ(o.ActionOf(kKeys, "G"), "reload");

  // A free key moves the action and frees its old one.
  ASSERT_TRUE(o.Bind(kKeys, "fire", "Space"));
  EXPECT_EQ(o.ActionOf(kKeys, "Mouse Left"), "");
  // An action with no input of its own that takes a bound one leaves the other unbound.
  ASSERT_TRUE(o.Bind(kPad, "slot1", "X"));
  // slot1 had nothing to give in exchange for X, so reload, the former holder, ends with an empty
  // input.
  EXPECT_EQ(o.InputOf(kPad, "slot1"), "X");
  EXPECT_EQ(o.InputOf(kPad, "reload"), "");
  // Binding an action to its own input changes nothing.
  PlayerOptions before = o;
  ASSERT_TRUE(o.Bind(kKeys, "reload", "G"));
  EXPECT_EQ(o, before);
  ExpectOneActionPerInput(o, kKeys);
  ExpectOneActionPerInput(o, kPad);

  o.ResetBindings(kKeys);
  // Only the keyboard is back at its defaults here; the pad still has slot1 on X until its own
  // reset.
  EXPECT_EQ(o.keyboard, PlayerOptions{}.keyboard);
  EXPECT_NE(o.gamepad, PlayerOptions{}.gamepad) << "a reset is of one device";
  o.ResetBindings(kPad);
  EXPECT_EQ(o, PlayerOptions{});
}

TEST(PlayerOptions, TheMenusOwnKeysAndUnknownNamesCannotBeBound) {
  struct Case {
    BindingDevice device;
    const char* action;
    const char* input;
  };
  // The refusals are of four kinds: inputs the menu keeps for itself, names that are no input at
  // all or belong to the other device, actions the device doesn't offer, such as move_up on the
  // pad, and unknown or fixed actions such as dance and pause.
  const Case refused[] = {
      {kKeys, "reload", "Escape"}, {kKeys, "reload", "Tab"},  {kKeys, "reload", "Return"}, {kKeys, "reload", "Up"},
      {kKeys, "reload", "F11"},    {kKeys, "reload", "F3"},   {kKeys, "reload", "Banana"}, {kKeys, "reload", ""},
      {kPad, "reload", "A"},       {kPad, "reload", "Start"}, {kPad, "reload", "DPad Up"}, {kPad, "reload", "R"},
      {kPad, "move_up", "X"},      {kKeys, "dance", "R"},     {kKeys, "pause", "P"},
  };
  for (const Case& c : refused) {
    PlayerOptions o;
    EXPECT_FALSE(o.Bind(c.device, c.action, c.input)) << c.action << " <- " << c.input;
    // A refused binding must leave no half-done swap behind, so the whole value is compared and
    // not just the one action.
    EXPECT_EQ(o, PlayerOptions{}) << c.action << " <- " << c.input;
  }
  PlayerOptions o;
  // Counterparts to the refusals: a mouse button and a trigger are ordinary inputs that can be
  // bound.
  EXPECT_TRUE(o.Bind(kKeys, "medkit", "Mouse Right"));
  EXPECT_TRUE(o.Bind(kPad, "grenade", "LT"));
}

TEST(PlayerOptions, AFileReadsBackAsWrittenAndAHandEditedOneKeepsWhatItCanAndNamesWhatItDropped) {
  PlayerOptions o;
  o.musicVolume = 35;
  o.textSize = engine::TextSize::Largest;
  o.blood = false;
  o.fpsCounter = true;
  o.stickSize = engine::StickSize::Large;
  o.Bind(kKeys, "shop", "F");
  o.Bind(kPad, "medkit", "LS");
  std::vector<std::string> problems;
  EXPECT_EQ(PlayerOptions::FromJson(o.ToJson(), problems), o);
  EXPECT_TRUE(problems.empty());

  nlohmann::json edited = PlayerOptions{}.ToJson();
  edited["sound"]["music"] = "loud";
  edited["sound"]["effects"] = 40;
  edited["sound"]["interface"] = 101;
  edited["display"]["text_size"] = "huge";
  edited["display"]["blood"] = false;
  edited["display"]["shake"] = true;
  edited["controls"]["keyboard"]["reload"] = "Escape";
  edited["controls"]["keyboard"]["shop"] = "G";  // grenade keeps G: the later name is dropped
  edited["controls"]["keyboard"]["medkit"] = "Q";
  edited["controls"]["keyboard"]["jump"] = "Space";
  edited["controls"]["gamepad"] = "all of them";
  edited["controls"]["touch_sticks"] = "tiny";
  edited["window"] = {{"vsync", false}};
  edited["colour"] = 3;
  problems.clear();
  const PlayerOptions read = PlayerOptions::FromJson(edited, problems);
  EXPECT_EQ(read.effectsVolume, 40);
  EXPECT_FALSE(read.blood);
  EXPECT_FALSE(read.vsync);
  EXPECT_EQ(read.InputOf(kKeys, "medkit"), "Q");
  EXPECT_EQ(read.musicVolume, 100);
  EXPECT_EQ(read.interfaceVolume, 100);
  EXPECT_EQ(read.textSize, engine::TextSize::Normal);
  EXPECT_EQ(read.stickSize, engine::StickSize::Medium);
  EXPECT_EQ(read.InputOf(kKeys, "reload"), "R");
  EXPECT_EQ(read.InputOf(kKeys, "grenade"), "G");
  EXPECT_EQ(read.InputOf(kKeys, "shop"), "E");
  EXPECT_EQ(read.gamepad, PlayerOptions{}.gamepad);
  ExpectOneActionPerInput(read, kKeys);
  const std::vector<std::string> named = {"sound.music", "sound.interface", "display.text_size", "display.shake",
                                          "controls.keyboard.reload", "controls.keyboard.shop", "controls.keyboard.jump",
                                          "controls.gamepad", "controls.touch_sticks", "colour"};
  ASSERT_EQ(problems.size(), named.size());
  for (const std::string& n : named) {
    const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find("'" + n + "'") != std::string::npos; });
    EXPECT_TRUE(found) << n << " is not named in the problems";
  }
}

TEST(OptionsStore, AFirstStartWritesTheDefaultsAndAChangeIsWrittenOnceItHasSettled) {
  TempDir dir;
  engine::World world;
  world.options().Open(dir.str());
  const fs::path file = dir.path() / "options.json";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_TRUE(world.options().problems().empty());
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), PlayerOptions{}.ToJson());

  // The revision lets a reader notice changes. It goes up by one for the first change to 20 and
  // stays there when 20 is set again.
  const auto revision = world.options().revision();
  world.options().Change([](PlayerOptions& o) { o.effectsVolume = 20; });
  EXPECT_GT(world.options().revision(), revision);
  world.options().Change([](PlayerOptions& o) { o.effectsVolume = 20; });
  EXPECT_EQ(world.options().revision(), revision + 1) << "a change to the same value is no change";
  // A slider's drag: many changes, one write once it stops.
  for (int f = 0; f < OptionsStore::kWriteDelayFrames - 1; ++f) world.Step();
  // One frame short of the delay the file still has the default 100, though the store already
  // answers 20.
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["sound"]["effects"], 100);
  world.Step();
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["sound"]["effects"], 20);
  EXPECT_FALSE(world.options().dirty());

  // A second World on the same folder sees only what reached the disk.
  engine::World again;
  again.options().Open(dir.str());
  EXPECT_EQ(again.options().get().effectsVolume, 20);
  EXPECT_TRUE(KeptAside(dir.path()).empty());
}

TEST(OptionsStore, ADamagedFileIsKeptAsideReportedAndReplacedByWhatCouldBeRead) {
  struct Case {
    const char* name;
    std::string text;
    int music;  // what the store holds afterwards
  };
  // Text that can't be parsed loses everything, so the music of 30 in the cut file comes back as
  // 100. Where only one entry is bad, the 30 beside it is kept. The second text gives its length
  // of 10, since it starts with a zero byte that would otherwise end it.
  const Case cases[] = {
      {"cut short", R"({"sound": {"music": 30, "effects": )", 100},
      {"not JSON at all", std::string("\x00\xff\x13garbage", 10), 100},
      {"a list", "[1, 2, 3]", 100},
      {"one bad entry", R"({"sound": {"music": 30, "effects": "max"}})", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "options.json";
    WriteText(file, c.text);
    OptionsStore store;
    store.Open(dir.str());
    EXPECT_FALSE(store.problems().empty());
    EXPECT_EQ(store.get().musicVolume, c.music);
    const auto aside = KeptAside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.text) << "the player's file is kept as it was";
    // The file in place reads cleanly now.
    OptionsStore again;
    again.Open(dir.str());
    EXPECT_TRUE(again.problems().empty());
    EXPECT_EQ(again.get(), store.get());
  }
}

// A number the JSON reader cannot hold (beyond a double) is a bad entry like any other: only it
// falls back to its default and is named with the number as written; the rest of the file is
// kept, and so is the file itself, aside.
TEST(OptionsStore, ANumberBeyondAnyDoubleCostsOnlyItsOwnEntry) {
  struct Case {
    const char* name;
    std::string entry;  // the group with the number, beside the entries every case keeps
    const char* named;  // the entry the problems name
    const char* shown;  // how they show its value
    std::function<void(PlayerOptions&)> kept;  // what the group's other entries set
  };
  const Case cases[] = {
      {"a volume", R"("sound": {"music": 1e400, "effects": 40})", "sound.music", "1e400",
       [](PlayerOptions& o) { o.effectsVolume = 40; }},
      {"a negative one in a binding", R"("controls": {"keyboard": {"reload": -1.5E+999, "shop": "F"}, "aim_assist": false})",
       "controls.keyboard.reload", "-1.5E+999", [](PlayerOptions& o) {
         o.Bind(kKeys, "shop", "F");
         o.aimAssist = false;
       }},
      {"a switch", R"("window": {"vsync": 2e308, "fullscreen": true})", "window.vsync", "2e308",
       [](PlayerOptions& o) { o.fullscreen = true; }},
      {"a whole number of 401 digits", R"("sound": {"interface": 1)" + std::string(400, '0') + R"(, "music": 30})",
       "sound.interface", "10000000000", [](PlayerOptions& o) { o.musicVolume = 30; }},
      {"a group", R"("window": [1e400, 2])", "window", "[1e400,2]", [](PlayerOptions&) {}},
      {"an unknown entry", R"("colour": 1e400)", "colour", "", [](PlayerOptions&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Beside it: entries that are kept, and a string that only looks like such a number.
    const std::string text = "{" + c.entry + R"(, "about": "1e400", "display": {"blood": false, "text_size": "large"}})";
    WriteText(dir.path() / "options.json", text);
    OptionsStore store;
    store.Open(dir.str());
    PlayerOptions expected;
    expected.blood = false;
    expected.textSize = engine::TextSize::Large;
    c.kept(expected);
    EXPECT_EQ(store.get(), expected);
    ASSERT_EQ(store.problems().size(), 1u) << (store.problems().empty() ? "" : store.problems()[0]);
    EXPECT_NE(store.problems()[0].find("'" + std::string(c.named) + "'"), std::string::npos) << store.problems()[0];
    EXPECT_NE(store.problems()[0].find(c.shown), std::string::npos) << store.problems()[0];
    const auto aside = KeptAside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), text);
    OptionsStore again;
    again.Open(dir.str());
    EXPECT_TRUE(again.problems().empty());
    EXPECT_EQ(again.get(), expected);
  }
}

// Wine makes no links on Windows' calls: POSIX only.
#if !defined(_WIN32)
// A link in place of the file that leads nowhere (dangling, or round in a loop) is a damaged file:
// it is named and moved aside as it is, and the defaults are written in its place.
TEST(OptionsStore, ALinkThatLeadsNowhereIsReportedAndMovedAside) {
  struct Case {
    const char* name;
    const char* target;  // of the link options.json
  } cases[] = {
      {"dangling", "nowhere.json"},
      {"looping", "options.json"},
      {"looping through another", "loop.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "options.json";
    fs::create_symlink(c.target, file);
    fs::create_symlink("options.json", dir.path() / "loop.json");
    OptionsStore store;
    store.Open(dir.str());
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_NE(store.problems()[0].find(c.target), std::string::npos) << store.problems()[0];
    EXPECT_EQ(store.get(), PlayerOptions{});
    const auto aside = KeptAside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(aside[0]));
    EXPECT_EQ(fs::read_symlink(aside[0]), c.target) << "the link is kept as it was";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), PlayerOptions{}.ToJson());
    OptionsStore again;
    again.Open(dir.str());
    EXPECT_TRUE(again.problems().empty());
  }
}
#endif

#if defined(_WIN32)
// options.json out of the store's reach when it writes: held by another program without leave to
// replace it. (A read-only file is replaced by Wine running as root, so that case is not shown
// here; Windows refuses it as it refuses these, through the same path.) The write fails naming the file, the file keeps what it held,
// the change waits, and once the file is free again the next write installs it.
TEST(OptionsStore, AWriteWindowsRefusesNamesTheFileAndTheChangeIsWrittenLater) {
  enum class Hold { SharedWithNoOne, SharedForReadingAndWriting };
  struct Case {
    const char* name;
    Hold hold;
  } cases[] = {
      {"held, shared with no one", Hold::SharedWithNoOne},
      {"held, shared for reading and writing", Hold::SharedForReadingAndWriting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "options.json";
    OptionsStore store;
    store.Open(dir.str());
    const std::string before = ReadFile(file);
    {
      testing_support::FileHeldOpen other(file, c.hold == Hold::SharedWithNoOne ? 0ul : FILE_SHARE_READ | FILE_SHARE_WRITE);
      ASSERT_TRUE(other.held());
      store.Change([](PlayerOptions& o) { o.effectsVolume = 20; });
      EXPECT_FALSE(store.Flush());
      EXPECT_NE(store.lastWriteError().find("options.json"), std::string::npos) << store.lastWriteError();
      EXPECT_TRUE(store.dirty());
      EXPECT_EQ(store.get().effectsVolume, 20);
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(store.Flush()) << store.lastWriteError();
    EXPECT_TRUE(store.lastWriteError().empty());
    OptionsStore again;
    again.Open(dir.str());
    EXPECT_EQ(again.get().effectsVolume, 20);
    EXPECT_TRUE(again.problems().empty());
    for (const auto& e : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(e.path().filename(), "options.json");
    }
  }
}
#endif

}  // namespace
