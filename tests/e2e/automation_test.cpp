// The real game binary driven through its automation interface and its command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app_session.h"
#include "../test_support.h"

using nlohmann::json;
using testing_support::RunGame;
using testing_support::TempDir;

namespace {

// Environment for the runs that need the small fixture scenes, with objects such as "Title" and
// "Go".
const std::vector<std::string> kFixtureEnv = {"WAVEBREAK_ASSETS=" + testing_support::FixturePath("assets")};

// Replies come back one per command and in order, so the tests find an answer by its command's
// position. A stray line on standard output makes json::parse throw, which fails the test.
std::vector<json> Replies(const testing_support::ProcessResult& r) {
  std::vector<json> out;
  for (const auto& l : r.outLines()) out.push_back(json::parse(l));  // every line must be JSON
  return out;
}

// The two runs share nothing but the profile folder, so the value must have reached the disk. The
// second run gets no quit command: the end of its input has to end it with status 0 too.
TEST(Automation, ProfileSetInOneProcessIsReadByTheNext) {
  TempDir profile;
  auto first = RunGame({"--headless", "--automation", "--profile-dir", profile.str()},
                       "{\"op\":\"set_profile\",\"key\":\"Dinheiro\",\"int\":5}\n{\"op\":\"quit\"}\n");
  ASSERT_EQ(first.status, 0) << first.err;
  auto second = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, "{\"op\":\"profile\"}\n");
  ASSERT_EQ(second.status, 0) << second.err;
  auto replies = Replies(second);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["keys"]["Dinheiro"], (json{{"type", "int"}, {"value", 5}}));
}

using Refusal = std::pair<std::string, std::string>;  // a command, and a piece of its error

// Sends `first`, the commands, then `last`, a line each, to one game on the fixture assets; every
// command must be refused with its error, and the game must go on. The replies to `first` and
// `last`.
std::pair<json, json> ExpectRefused(const std::string& first, const std::vector<Refusal>& cases, const std::string& last,
                                    const std::vector<std::string>& env = kFixtureEnv) {
  TempDir profile;
  std::string input = first + "\n";
  for (auto& [cmd, _] : cases) input += cmd + "\n";
  input += last + "\n";
  auto r = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, input, env);
  EXPECT_EQ(r.status, 0) << r.err;
  auto replies = Replies(r);
  if (replies.size() != cases.size() + 2) {
    ADD_FAILURE() << replies.size() << " replies to " << cases.size() + 2 << " commands";
    return {};
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& reply = replies[i + 1];
    EXPECT_EQ(reply["ok"], false) << cases[i].first.substr(0, 80);
    EXPECT_NE(reply.value("error", "").find(cases[i].second), std::string::npos)
        << cases[i].first.substr(0, 80) << " -> " << reply.value("error", "");
  }
  return {replies.front(), replies.back()};
}

TEST(Automation, BadCommandsGetAClearErrorAndTheProcessGoesOn) {
  const std::vector<Refusal> cases = {
      {"this is not json", "malformed command"},
      {"[1,2]", "must be a JSON object"},
      {"{\"op\":\"fly\"}", "unknown op 'fly'"},
      {"{\"op\":\"run\"}", "missing argument 'seconds' or 'frames'"},
      {"{\"op\":\"run\",\"frames\":-3}", "'frames' must be"},
      {"{\"op\":\"set_profile\",\"key\":\"X\"}", "missing argument 'int' or 'float'"},
      {"{\"op\":\"load\",\"scene\":42}", "no scene number 42"},
      {"{\"op\":\"element\",\"name\":\"Nowhere\"}", "no object named 'Nowhere'"},
      {"{\"op\":\"state\",\"component\":\"Nonsense\"}", "unknown component 'Nonsense'"},
      {"{\"op\":\"teleport\",\"tag\":\"Player\",\"position\":[0,0,0]}", "no active object tagged 'Player'"},
      {"{\"op\":\"damage\",\"id\":999999,\"amount\":5}", "no object has id 999999"},
      {"{\"op\":\"spawn\",\"count\":5}", "missing argument 'template'"},
      {"{\"op\":\"spawn\",\"template\":\"Nobody\",\"count\":5}", "no template named 'Nobody'"},
  };
  // The same harmless command runs before and after the cases; the second answer shows that the
  // process still works after all the refusals.
  auto [first, last] = ExpectRefused(R"({"op":"time"})", cases, R"({"op":"time"})");
  EXPECT_EQ(first["ok"], true);
  EXPECT_EQ(last["ok"], true);
}

// The op table is its own documentation: every op the game answers says what it takes and gives.
TEST(Automation, TheOpsOpListsEveryOpWithWhatItTakes) {
  TempDir profile;
  testing_support::AppSession s(profile.str());
  const json ops = s.Do({{"op", "ops"}})["ops"];
  for (const char* op : {"load", "run", "time", "find", "element", "click", "slide", "state", "call", "input", "options",
                         "profile", "set_profile", "sounds", "log", "quit", "teleport", "damage", "video_fail", "spawn",
                         "screenshot", "ops"}) {
    ASSERT_TRUE(ops.contains(op)) << op;
    EXPECT_FALSE(ops[op].get<std::string>().empty()) << op;
  }
  EXPECT_NE(ops["load"].get<std::string>().find("\"scene\""), std::string::npos);
}

TEST(Automation, ScenesElementsClicksAndSliders) {
  TempDir profile;
  // The order of these commands matters: "Title" is read on both sides of the click on "Go" to see
  // its animator go from Idle to Opened, and the slider's state is read last, after its move and a
  // run.
  std::string input =
      "{\"op\":\"load\",\"scene\":1}\n"
      "{\"op\":\"element\",\"name\":\"Title\"}\n"
      "{\"op\":\"click\",\"name\":\"Go\"}\n"
      "{\"op\":\"element\",\"name\":\"Title\"}\n"
      "{\"op\":\"click\",\"name\":\"Hidden\"}\n"
      "{\"op\":\"click\",\"name\":\"Locked\"}\n"
      "{\"op\":\"slide\",\"name\":\"Cap\",\"value\":12.7}\n"
      "{\"op\":\"find\",\"tag\":\"Prop\"}\n"
      "{\"op\":\"run\",\"seconds\":2}\n"
      "{\"op\":\"state\",\"component\":\"Slider\"}\n";
  auto r = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, input, kFixtureEnv);
  ASSERT_EQ(r.status, 0) << r.err;
  auto replies = Replies(r);
  ASSERT_EQ(replies.size(), 10u) << r.out;
  EXPECT_EQ(replies[0]["ok"], true) << replies[0];
  EXPECT_EQ(replies[1]["text"], "Hello");
  EXPECT_EQ(replies[1]["animator"]["state"], "Idle");
  EXPECT_EQ(replies[2]["ok"], true) << replies[2];
  EXPECT_EQ(replies[3]["animator"]["state"], "Opened");
  // The two refused clicks must give their own reasons, and the commands after them must still
  // work.
  EXPECT_NE(replies[4]["error"].get<std::string>().find("hidden"), std::string::npos);
  EXPECT_NE(replies[5]["error"].get<std::string>().find("not interactable"), std::string::npos);
  // The slider takes whole numbers here: 12.7 becomes 13, and its component still holds 13 after
  // the run.
  EXPECT_EQ(replies[6]["value"], 13);
  ASSERT_EQ(replies[7]["objects"].size(), 1u);
  EXPECT_EQ(replies[7]["objects"][0]["position"], json::array({3, 0, 4}));
  EXPECT_EQ(replies[8]["frame"], 121);
  EXPECT_EQ(replies[9]["fields"]["value"], 13);
}

// Numbers are checked where they enter: none is wrapped, rounded or turned into infinity.
TEST(Automation, NumbersOutOfRangeAndDeepNestingAreRefusedByName) {
  // The brackets balance, so this is well-formed JSON and must be refused for its depth, not for
  // its syntax.
  const std::string deep = std::string(150000, '[') + std::string(150000, ']');
  // Each number would turn into something else if it were merely converted. 4294967297 is 2^32 + 1
  // and would wrap to 1 in 32 bits, a scene that exists; 18446744073709551615 is 2^64 - 1 and
  // would wrap to -1. 1e39 and 1e300 fit a double but exceed a float's largest value, about
  // 3.4e38. 1e616 is too large even for a double, so the whole line is refused as JSON.
  const std::vector<Refusal> cases = {
      {R"({"op":"run","seconds":1e18})", "at most one hour"},
      {R"({"op":"run","frames":18446744073709551615})", "at most one hour"},
      {R"({"op":"load","scene":4294967297})", "'scene' must be a scene number"},
      {R"({"op":"element","id":4294967297})", "no object has id 4294967297"},
      {R"({"op":"set_profile","key":"X","int":18446744073709551615})", "'int' must be a 32-bit whole number"},
      {R"({"op":"set_profile","key":"X","float":1e300})", "'float': number out of range"},
      {R"({"op":"teleport","name":"Title","position":[1e39,0,5]})", "'position': number out of range"},
      {R"({"op":"teleport","name":"Title","position":[5000000,0,5]})", "'position' is outside the world"},
      {R"({"op":"input","move":[1e39,0]})", "'move': number out of range"},
      {R"({"op":"call","component":"Text","method":"SetText","args":)" + deep + "}", "nests deeper than 128 levels"},
      {R"({"op":"time","x":1e616})", "malformed command: is not valid JSON"},
  };
  // Scene 1 is loaded first so that "Title" exists and the teleport cases fail on their position,
  // not on the name. The closing profile command lists the keys, to show that neither refused set
  // left "X" behind.
  auto [load, profile] = ExpectRefused(R"({"op":"load","scene":1})", cases, R"({"op":"profile"})");
  EXPECT_EQ(load["ok"], true) << load;
  EXPECT_FALSE(profile["keys"].contains("X")) << "a refused set stored something";
}

// An object named by number in a call's arguments ("#id", or {"id": n}) is read whole: a number
// past 32 bits, or below zero, never wraps round to another object, and is refused as a bad
// 'id' is.
TEST(Automation, ObjectNumbersInACallNeverWrapRoundToAnotherObject) {
  TempDir profile;
  const std::string load = R"({"op":"load","scene":1})", findPlayer = R"({"op":"find","tag":"Player"})";
  auto found = Replies(RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, load + "\n" + findPlayer + "\n"));
  ASSERT_EQ(found.size(), 2u);
  ASSERT_EQ(found[1]["objects"].size(), 1u) << found[1];
  // Numbers that a 32-bit read turns into the player's own id, the same in every run of map 1.
  const std::uint64_t player = found[1]["objects"][0]["id"].get<std::uint64_t>();
  const std::string above = std::to_string(player + (std::uint64_t{1} << 32));
  const std::string below = "-" + std::to_string((std::uint64_t{1} << 32) - player);
  const auto equip = [](const std::string& arg) {
    return R"({"op":"call","component":"CharacterHandleWeapon","method":"EquipWeapon","args":[)" + arg + "]}";
  };
  const std::vector<Refusal> cases = {
      {R"({"op":"element","id":)" + above + "}", "no object has id " + above},
      {equip("\"#" + above + "\""), "no object has id " + above},
      {equip("\"#" + below + "\""), "no object has id " + below},
      {equip(R"({"id":)" + above + "}"), "no object has id " + above},
      {equip(R"("#99999999999999999999999")"), "no object has id 99999999999999999999999"},
      {equip(R"("#4294967295")"), "no object has id 4294967295"},
      {equip(R"("#+)" + std::to_string(player) + "\""), "no object has id +" + std::to_string(player)},
      {equip(R"("#player")"), "no object has id player"},
  };
  auto [loaded, last] = ExpectRefused(load, cases, findPlayer, {});
  EXPECT_EQ(loaded["ok"], true) << loaded;
  EXPECT_EQ(last["objects"][0]["id"], player) << "the player is still there, unharmed";
}

// A full disk (here a file-size limit on the game's process; long keys fill the store before
// the replies fill theirs): set_profile says the write failed instead of acknowledging it.
TEST(Automation, ASetTheDiskRefusesIsReportedNotAcknowledged) {
  TempDir profile;
  // 150 keys of over 400 characters make more than 60000 bytes, past the limit of 48 * 1024 =
  // 49152 set below, so the store outgrows it partway through.
  constexpr int kSets = 150;
  std::string input;
  for (int i = 0; i < kSets; ++i)
    input += R"({"op":"set_profile","key":")" + std::string(400, 'k') + std::to_string(i) + R"(","int":)" + std::to_string(i) + "}\n";
  // A write past the file-size limit raises SIGXFSZ, which by default kills the process. Ignoring
  // it, a setting that survives exec, makes the write fail with an error the game can report.
  auto r = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, input, kFixtureEnv, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit is lowered; the hard limit keeps the value just read, which is why
    // getrlimit comes first.
    small.rlim_cur = 48 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  auto replies = Replies(r);
  // Refused sets need a reply too, so the count must match exactly. On a mismatch only the last
  // 2000 characters of the error output are shown.
  ASSERT_EQ(replies.size(), static_cast<std::size_t>(kSets)) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  int acknowledged = 0, refused = 0;
  for (const json& reply : replies) {
    if (reply["ok"] == true) {
      ++acknowledged;
      // The order counts as well as the totals: after the first refusal no later set may be
      // acknowledged.
      EXPECT_EQ(refused, 0) << "a set acknowledged after the disk was full";
    } else {
      ++refused;
      EXPECT_NE(reply["error"].get<std::string>().find("the profile could not be written"), std::string::npos) << reply;
    }
  }
  // Both kinds must occur; otherwise the limit was hit at once or never, and the change from one
  // to the other went untested.
  EXPECT_GT(acknowledged, 0);
  EXPECT_GT(refused, 0);
  // The game says on its way out that values were lost, rather than failing silently.
  EXPECT_NE(r.err.find("could not be written"), std::string::npos);
}

// A profile that needs a repair (a damaged log) on a full disk: the game starts with what it
// read and says it cannot save, and the next start, with room again, still reads everything.
TEST(Automation, AProfileThatNeedsARepairStartsOnAFullDisk) {
  TempDir profile;
  constexpr int kKeys = 60;
  const auto key = [](int i) { return std::string(300, 'k') + std::to_string(i); };
  std::string sets;
  for (int i = 0; i < kKeys; ++i) sets += R"({"op":"set_profile","key":")" + key(i) + R"(","int":)" + std::to_string(i) + "}\n";
  ASSERT_EQ(RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, sets, kFixtureEnv).status, 0);
  for (const auto& e : std::filesystem::directory_iterator(profile.path()))
    if (e.path().extension() == ".log") std::ofstream(e.path(), std::ios::app | std::ios::binary) << std::string(100, '\xEE');

  // The repair's snapshot (some 25 KB) is past the limit; the replies and the log are not.
  auto full = RunGame({"--headless", "--automation", "--profile-dir", profile.str()},
                      R"({"op":"set_profile","key":"Dinheiro","int":7})" "\n" R"({"op":"time"})" "\n", kFixtureEnv, [] {
                        ::signal(SIGXFSZ, SIG_IGN);
                        rlimit small{};
                        ::getrlimit(RLIMIT_FSIZE, &small);
                        small.rlim_cur = 16 * 1024;
                        ::setrlimit(RLIMIT_FSIZE, &small);
                      });
  auto replies = Replies(full);
  ASSERT_EQ(replies.size(), 2u) << full.err;
  EXPECT_NE(replies[0].value("error", "").find("the profile could not be written"), std::string::npos) << replies[0];
  EXPECT_EQ(replies[1]["ok"], true) << replies[1];
  EXPECT_NE(full.err.find("could not be written"), std::string::npos) << full.err;
  EXPECT_EQ(full.status, 1) << "the value it could not save is said at the end";

  auto again = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, R"({"op":"profile"})" "\n", kFixtureEnv);
  ASSERT_EQ(again.status, 0) << again.err;
  replies = Replies(again);
  ASSERT_EQ(replies.size(), 1u);
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(replies[0]["keys"][key(i)]["value"], i) << i;
}

// An options change the disk refuses is kept for the run, and said at the end: one line on
// standard error naming the file and the reason, and a failed run, as for the profile.
TEST(Automation, OptionsThatCouldNotBeWrittenAreSaidAtTheEnd) {
  const auto fileSizeLimit = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 512;  // bytes: the profile's first files and the game's lines, not the options
    ::setrlimit(RLIMIT_FSIZE, &small);
  };
  struct Case {
    const char* name;
    std::string commands;
    std::vector<std::string> env;
    bool full;  // a file-size limit on a fresh profile, else a folder in the way of the options'
                // temporary once they are written
    const char* reason;
  } cases[] = {
      {"a first start's options on a full disk", R"({"op":"time"})", kFixtureEnv, true, "File too large"},
      {"a change on the options screen", R"({"op":"load","scene":0})" "\n"
                                         R"({"op":"call","component":"OptionsPanelScript","method":"Toggle","args":["blood"]})",
       {}, false, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir profile;
    if (!c.full) {
      ASSERT_EQ(RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, R"({"op":"time"})" "\n", c.env).status, 0);
      std::filesystem::create_directory(profile.path() / "options.json.tmp");
    }
    auto r = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, c.commands + "\n", c.env,
                     c.full ? std::function<void()>(fileSizeLimit) : std::function<void()>());
    for (const json& reply : Replies(r)) EXPECT_EQ(reply["ok"], true) << reply;
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string said = "wavebreak: the options could not be written to " + (profile.path() / "options.json").string() + ": ";
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string l; std::getline(err, l);)
      if (l.rfind(said, 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines.size(), 1u) << r.err;
    for (const std::string& l : lines) EXPECT_NE(l.find(c.reason), std::string::npos) << l;
  }
}

TEST(Automation, SpawnGathersACrowdOnTheFreeCellsAroundThePlayer) {
  TempDir profile;
  // This run goes without the fixture environment. The count of 0 must be refused by name, and the
  // 300 asked for next must all be placed; the run after them shows that the world still steps
  // with the crowd in it.
  const std::string input =
      "{\"op\":\"load\",\"scene\":1}\n"
      "{\"op\":\"spawn\",\"template\":\"Zombie_Walker\",\"count\":0}\n"
      "{\"op\":\"spawn\",\"template\":\"Zombie_Walker\",\"count\":300}\n"
      "{\"op\":\"run\",\"seconds\":1}\n"
      "{\"op\":\"find\",\"tag\":\"Player\"}\n";
  auto r = RunGame({"--headless", "--automation", "--profile-dir", profile.str()}, input);
  ASSERT_EQ(r.status, 0) << r.err;
  auto replies = Replies(r);
  ASSERT_EQ(replies.size(), 5u) << r.out;
  EXPECT_NE(replies[1].value("error", "").find("'count'"), std::string::npos) << replies[1];
  EXPECT_EQ(replies[2]["spawned"], 300) << replies[2];
  EXPECT_EQ(replies[3]["ok"], true) << replies[3];
  EXPECT_EQ(replies[4]["ok"], true) << replies[4];
}

TEST(CommandLine, HelpVersionAndBadArguments) {
  auto help = RunGame({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--automation"), std::string::npos);
  EXPECT_EQ(RunGame({"--version"}).status, 0);
  // In each row the option at fault comes first, because the loop looks for args[0] in the
  // message. The rows cover an unknown option, a missing value, values that are refused, and
  // --automation on its own.
  const std::vector<std::string> bad[] = {
      {"--frobnicate"}, {"--scene"}, {"--scene", "15"}, {"--scene", "x"}, {"--language", "de"},
      {"--seed", "-1"}, {"--automation"}, {"--size", "10x10"}, {"--after", "inf"},
  };
  for (const auto& args : bad) {
    auto r = RunGame(args);
    // Status 2 sets a bad command line apart from the 0 of --help and --version.
    EXPECT_EQ(r.status, 2) << args[0];
    // One clear line, naming the option.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(args[0]), std::string::npos) << r.err;
  }
}

}  // namespace
