// The autoplay demo is also the soak test of the rules: a whole game on a real map, with its
// shopping, twice with the same seed, must end the same way to the last digit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../test_support.h"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

TEST(Autoplay, PlaysAWholeGameAndReplaysItExactly) {
  TempDir a, b;
  auto first = RunGame({"--headless", "--autoplay", "--scene", "1", "--seed", "1", "--profile-dir", a.str()});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  auto lines = first.outLines();
  ASSERT_FALSE(lines.empty());
  const std::string& summary = lines.back();
  EXPECT_TRUE(summary.rfind("won after", 0) == 0 || summary.rfind("died after", 0) == 0) << summary;
  EXPECT_NE(summary.find("kills"), std::string::npos);
  EXPECT_NE(summary.find("money earned"), std::string::npos);
  // The bot shops in its rest times: at least one weapon in a 4-wave game, and its per-wave
  // lines say what it carries.
  EXPECT_EQ(summary.find("weapons bought 0"), std::string::npos) << summary;
  EXPECT_NE(first.out.find("holds Service Pistol"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("grenades"), std::string::npos) << first.out;
  if (summary.rfind("won", 0) == 0) {
    // A 4-wave game clears three waves before the boss wave ends it.
    EXPECT_NE(first.out.find("wave 3 cleared"), std::string::npos) << first.out;
  }
  auto second = RunGame({"--headless", "--autoplay", "--scene", "1", "--seed", "1", "--profile-dir", b.str()});
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);
}

// The novice finds its way round walls it has not seen on the last map, plays its own game to the
// end, and replays it to the last digit.
TEST(Autoplay, TheNovicePlaysAWalledMapItsOwnWayAndReplaysItExactly) {
  TempDir a, b, c;
  const std::vector<std::string> novice = {"--headless", "--autoplay", "--bot", "novice", "--scene", "14", "--seed", "2", "--profile-dir"};
  auto with = [](std::vector<std::string> args, const TempDir& profile) {
    args.push_back(profile.str());
    return args;
  };
  auto first = RunGame(with(novice, a));
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  auto lines = first.outLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().rfind("won after", 0) == 0 || lines.back().rfind("died after", 0) == 0) << lines.back();
  EXPECT_NE(first.out.find("wave 1 cleared"), std::string::npos) << first.out;
  auto second = RunGame(with(novice, b));
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);
  auto expert = RunGame({"--headless", "--autoplay", "--scene", "14", "--seed", "2", "--profile-dir", c.str()});
  ASSERT_EQ(expert.status, 0);
  EXPECT_NE(expert.out, first.out) << "the novice played the expert's game";
}

// From the menu the bot presses play and starts the favourite map; a closed favourite gives way
// to map 1.
TEST(Autoplay, StartsFromTheMenuOnTheFavouriteMap) {
  for (auto [favourite, played] : {std::pair{6, 6}, std::pair{2, 1}}) {
    TempDir profile;
    const std::string set = "{\"op\":\"set_profile\",\"key\":\"FavouriteMap\",\"int\":" + std::to_string(favourite) + "}\n";
    ASSERT_EQ(RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, set).status, 0);
    auto run = RunGame({"--headless", "--autoplay", "--scene", "0", "--seed", "2", "--profile-dir", profile.str()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("autoplay: starting map " + std::to_string(played) + " from the menu"), std::string::npos) << run.out;
    const std::string summary = run.outLines().back();
    EXPECT_TRUE(summary.rfind("won after", 0) == 0 || summary.rfind("died after", 0) == 0) << summary;
    if (favourite != 6) continue;
    // Through the menu's background load, the same seed replays the same game.
    TempDir again;
    ASSERT_EQ(RunGame({"--headless", "--automation", "--profile-dir", again.str()}, set).status, 0);
    EXPECT_EQ(RunGame({"--headless", "--autoplay", "--scene", "0", "--seed", "2", "--profile-dir", again.str()}).out, run.out);
  }
}

// A fresh profile's favourite is the tutorial: the bot follows its lessons to the end.
TEST(Autoplay, PlaysTheTutorialFromAFreshProfile) {
  TempDir profile;
  auto run = RunGame({"--headless", "--autoplay", "--scene", "0", "--profile-dir", profile.str()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("autoplay: starting map 5 from the menu"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("tutorial finished"), std::string::npos) << run.out;
  auto profileKeys = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, "{\"op\":\"profile\"}\n");
  EXPECT_NE(profileKeys.out.find("\"TutorialZ\":{\"type\":\"int\",\"value\":1}"), std::string::npos) << profileKeys.out;
}

// Standard output holds only the game's own lines; what stops a bot's game is said on standard
// error: a scene that cannot load, or one with no horde to play.
TEST(Autoplay, WhatStopsTheBotIsSaidOnStandardError) {
  const std::vector<std::string> fixture = {"WAVEBREAK_ASSETS=" + testing_support::FixturePath("assets")};
  struct Case {
    const char* scene;
    const char* said;  // on standard error, never on standard output
  } cases[] = {
      {"7", "cannot start: there is no scene number 7"},
      {"1", "this scene has no horde manager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir profile;
    auto run = RunGame({"--headless", "--autoplay", "--scene", c.scene, "--profile-dir", profile.str()}, "", fixture);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(c.said), std::string::npos) << run.out;
    for (const std::string& line : run.outLines())
      EXPECT_EQ(line.rfind("stopped after", 0), 0u) << "not a line of the game's own: " << line;
  }
}

// Every file of a folder (none when it is missing), with its bytes.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) files[e.path().string()] = testing_support::ReadFile(e.path());
  return files;
}

// The files that differ between two readings of FilesIn, by name.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, bytes] : after)
    if (auto it = before.find(name); it == before.end() || it->second != bytes) names += " " + name;
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names += " " + name + " (gone)";
  return names;
}

// A bot's game never touches the player's own profile: without --profile-dir it plays in a fresh
// folder of its own, removed at the end (the fallback without a display says so); with one, it
// plays there.
TEST(Autoplay, ABotPlaysInAThrowawayProfileUnlessOneIsNamed) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* said;   // on standard error
    bool named;         // the bot's profile is the one --profile-dir names
  } cases[] = {
      {"a headless bot", {"--headless", "--autoplay", "--scene", "1"}, {}, "", false},
      {"the fallback without a display", {"--scene", "1"}, {"SDL_VIDEODRIVER=dummy"},
       "running --headless --autoplay instead, in a throwaway profile", false},
      {"a bot with a profile of its own", {"--headless", "--autoplay", "--scene", "1", "--profile-dir"}, {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home, temp, named;
    const std::filesystem::path own = home.path() / "data" / "wavebreak";
    std::vector<std::string> env = {"HOME=" + home.str(), "XDG_DATA_HOME=" + (home.path() / "data").string(), "TMPDIR=" + temp.str()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    // The player's own profile, with money of their own.
    ASSERT_EQ(RunGame({"--headless", "--automation"}, R"({"op":"set_profile","key":"Dinheiro","int":12345})" "\n", env).status, 0);
    const auto before = FilesIn(own);
    ASSERT_FALSE(before.empty());

    std::vector<std::string> args = c.args;
    if (c.named) args.push_back(named.str());
    auto run = RunGame(args, "", env);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string summary = run.outLines().empty() ? "" : run.outLines().back();
    EXPECT_TRUE(summary.rfind("won after", 0) == 0 || summary.rfind("died after", 0) == 0) << summary;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(Changed(before, FilesIn(own)), "") << "the bot's game changed the player's profile";
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the throwaway profile is left behind";
    if (!c.named) continue;
    auto kept = RunGame({"--headless", "--automation", "--profile-dir", named.str()}, R"({"op":"profile"})" "\n", env);
    EXPECT_NE(kept.out.find(R"("PlayerXP":{"type":"float")"), std::string::npos) << "the bot's game is kept in the folder named";
  }
}

// With a display the bot plays in the window, at real speed, and a timed screenshot ends it; the
// sound and video libraries' own complaints about missing devices stay off the terminal.
TEST(Autoplay, PlaysInTheWindowWhenThereIsADisplay) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir profile, shots;
  const std::string png = (shots.path() / "bot.png").string();
  // The display's GL driver is unloaded at exit with a few blocks of its own still held, which
  // the leak checker can no longer name to suppress; the in-process window tests cover ours.
  auto run = RunGame({"--autoplay", "--scene", "1", "--profile-dir", profile.str(), "--screenshot", png, "--after", "1.5"},
                     "", {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(std::filesystem::exists(png)) << run.err;
  ASSERT_FALSE(run.outLines().empty());
  EXPECT_EQ(run.outLines().back().rfind("stopped after 0:01 of game time", 0), 0u) << run.out;
  for (const char* noise : {"ALSA lib", "XDG_RUNTIME_DIR"}) EXPECT_EQ(run.err.find(noise), std::string::npos) << run.err;
}

}  // namespace
