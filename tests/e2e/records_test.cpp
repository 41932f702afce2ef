// The player's records through real games: a death and a victory on map 1, each as the game
// counted it, make the records file of the profile folder and the menu's Records page; the file
// damaged is named on the game's standard error, kept aside and rebuilt, and the profile's own
// keys never change for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_session.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "test_support.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr float kSeconds = 1e-3f;

// One game on map 1 in the profile folder, ended by the player's death after `cleared` waves, or
// won when `cleared` is every wave; what its counts (RunStats) said at the end.
json PlayMapOne(const std::string& folder, int cleared, bool win) {
  testing_support::AppSession s(folder);
  s.world().options().Open(folder);
  s.Do({{"op", "load"}, {"scene", 1}});
  auto st = [&] { return s.State(); };
  for (int i = 0; i < 6000 && !st()["GAME_ENDED"].get<bool>(); ++i) {
    const json h = st();
    if (!h["_in_wave"].get<bool>()) {
      if (!win && h["Wave_Number"].get<int>() > cleared) break;
      if (s.Do({{"op", "element"}, {"name", "SKIP"}})["activeInHierarchy"].get<bool>()) s.Do({{"op", "click"}, {"name", "SKIP"}});
    } else if (!h["_first_time"].get<bool>()) {
      s.KillAll();
    }
    s.Do({{"op", "run"}, {"seconds", 1}});
  }
  if (!win) {
    // The next wave comes, and the player falls in it.
    for (int i = 0; i < 120 && !st()["_in_wave"].get<bool>(); ++i) s.Do({{"op", "run"}, {"seconds", 1}});
    const json player = s.Do({{"op", "find"}, {"tag", "Player"}})["objects"][0];
    s.Do({{"op", "damage"}, {"id", player["id"]}, {"amount", 100000}});
  }
  s.Do({{"op", "run"}, {"seconds", 4}});
  EXPECT_TRUE(s.Do({{"op", "element"}, {"name", win ? "WinPanel" : "Death_Panel"}})["activeInHierarchy"].get<bool>());
  json stats = s.Do({{"op", "state"}, {"component", "RunStats"}})["fields"];
  // The kind of the boss met, as the records name it: its template's name in small letters.
  const auto* h = game::HordeManagerScript::Instance(s.world());
  const int boss = stats["boss"];
  std::string kind;
  if (boss >= 0 && h && static_cast<std::size_t>(boss) < h->Bosses.size() && h->Bosses[static_cast<std::size_t>(boss)].Get())
    kind = h->Bosses[static_cast<std::size_t>(boss)].Get()->name;
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  stats["boss_kind"] = kind;
  return stats;
}

json ReadJson(const fs::path& p) { return json::parse(testing_support::ReadFile(p)); }

// The profile as the game binary reads it, and what its menu's Records page says, with the game's
// standard error: a fresh process on the folder, as the player would start the game again.
struct Menu {
  json profile;
  std::string lifetime, firstRow, err;
  bool table = false;
};
Menu OpenRecordsPage(const std::string& folder) {
  const std::string input = R"({"op":"load","scene":0}
{"op":"click","path":"Canvas/Tabs/Tab_5"}
{"op":"run","frames":1}
{"op":"element","path":"Canvas/CharacterPanel_5/Lifetime"}
{"op":"element","path":"Canvas/CharacterPanel_5/Table"}
{"op":"element","path":"Canvas/CharacterPanel_5/Table/Cell_0_0"}
{"op":"element","path":"Canvas/CharacterPanel_5/Table/Cell_0_1"}
{"op":"element","path":"Canvas/CharacterPanel_5/Table/Cell_0_4"}
{"op":"profile"}
{"op":"quit"}
)";
  const testing_support::ProcessResult r = testing_support::RunGame({"--headless", "--automation", "--profile-dir", folder, "--language", "en"}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = r.outLines();
  Menu m;
  m.err = r.err;
  if (lines.size() < 9) {
    ADD_FAILURE() << "the game answered " << lines.size() << " lines:\n" << r.out << r.err;
    return m;
  }
  m.lifetime = json::parse(lines[3])["text"];
  m.table = json::parse(lines[4])["activeInHierarchy"];
  m.firstRow = json::parse(lines[5])["text"].get<std::string>() + " | " + json::parse(lines[6])["text"].get<std::string>() +
               " | " + json::parse(lines[7])["text"].get<std::string>();
  m.profile = json::parse(lines[8])["keys"];
  return m;
}

std::string Clock(double seconds) {
  const int s = static_cast<int>(seconds);
  return std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60);
}

TEST(Records, TwoGamesMakeTheRecordsFileAndPageAndADamagedFileIsRebuilt) {
  testing_support::TempDir profile;
  const fs::path file = profile.path() / "records.json";

  const json lost = PlayMapOne(profile.str(), 2, false);
  ASSERT_EQ(lost["wavesCleared"], 2);
  ASSERT_EQ(lost["wavesReached"], 3);
  const json won = PlayMapOne(profile.str(), 4, true);
  ASSERT_EQ(won["wavesCleared"], 4);
  ASSERT_FALSE(won["boss_kind"].get<std::string>().empty()) << "a victory meets a boss";

  // The file: both games, as the game counted them.
  ASSERT_TRUE(fs::exists(file));
  const json r = ReadJson(file);
  const int k1 = lost["run"]["kills"], k2 = won["run"]["kills"];
  const double s1 = lost["run"]["seconds"], s2 = won["run"]["seconds"];
  EXPECT_EQ(r["games"], 2);
  EXPECT_EQ(r["kills"], k1 + k2);
  EXPECT_NEAR(r["seconds_played"].get<double>(), s1 + s2, kSeconds);
  json weapons = json::object();
  for (const json* game : {&lost, &won})
    for (const auto& [name, n] : (*game)["kills_by_weapon"].items())
      if (n.get<int>() > 0) weapons[name] = weapons.value(name, 0) + n.get<int>();
  EXPECT_EQ(r["weapon_kills"], weapons);
  EXPECT_EQ(r["bosses_beaten"], (json{{won["boss_kind"].get<std::string>(), 1}}));
  ASSERT_TRUE(r["maps"].contains("1")) << r.dump();
  const json m = r["maps"]["1"];
  EXPECT_EQ(m["games"], 2);
  EXPECT_EQ(m["wins"], 1);
  EXPECT_EQ(m["best_wave"], 4);
  EXPECT_EQ(m["waves_cleared"], 6);
  EXPECT_EQ(m["most_kills"], std::max(k1, k2));
  EXPECT_NEAR(m["fastest_win"].get<double>(), s2, kSeconds);
  EXPECT_EQ(r["maps"].size(), 1u);

  // The menu's page says the same, read by a fresh start of the game.
  const Menu before = OpenRecordsPage(profile.str());
  EXPECT_EQ(before.lifetime.rfind("Games: 2 · Kills: " + std::to_string(k1 + k2) + " · Time played: " + Clock(s1 + s2) + "\n", 0), 0u)
      << before.lifetime;
  EXPECT_NE(before.lifetime.find("Bosses beaten: "), std::string::npos) << before.lifetime;
  EXPECT_TRUE(before.table);
  EXPECT_EQ(before.firstRow, "Ruined City | Won ×1 | " + std::to_string(std::max(k1, k2)));
  EXPECT_TRUE(before.err.find("records.json") == std::string::npos) << before.err;
  for (const auto& [key, value] : before.profile.items()) EXPECT_EQ(key.find("ecord"), std::string::npos) << key;

  // Damaged in each way a file can be: named, kept aside as it was, and written again with
  // what could be read. The profile's keys and values do not move.
  struct Case {
    const char* what;
    const char* text;
    int gamesAfter;  // what the rebuilt file keeps
    const char* named;  // in the game's complaint
  } cases[] = {{"not JSON", "{\"games\": 2, \"kills\"", 0, "not readable as records"},
               {"a list, not a table", "[1, 2, 3]", 0, "not a table of records"},
               {"one bad entry among good ones", "{\"games\": 7, \"kills\": \"many\"}", 7, "kills is \"many\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(profile.path()))
      if (e.path().filename().string().starts_with("records.json.damaged")) fs::remove(e.path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const Menu after = OpenRecordsPage(profile.str());
    EXPECT_NE(after.err.find(file.string()), std::string::npos) << after.err;
    EXPECT_NE(after.err.find(c.named), std::string::npos) << after.err;
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(profile.path()))
      if (e.path().filename().string().starts_with("records.json.damaged")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(kept[0]), c.text);
    const json rebuilt = ReadJson(file);
    EXPECT_EQ(rebuilt["games"], c.gamesAfter);
    EXPECT_EQ(rebuilt["kills"], 0);
    EXPECT_TRUE(rebuilt["maps"].empty());
    EXPECT_FALSE(after.table) << "no map has a record";
    EXPECT_EQ(after.profile, before.profile);
  }

  // The rebuilt file takes the next game: the last one kept its seven games.
  const json third = PlayMapOne(profile.str(), 1, false);
  const json next = ReadJson(file);
  EXPECT_EQ(next["games"], 8);
  EXPECT_EQ(next["kills"], third["run"]["kills"]);
  EXPECT_EQ(next["maps"]["1"]["games"], 1);
  EXPECT_EQ(next["maps"]["1"]["best_wave"], 2);
}

}  // namespace
