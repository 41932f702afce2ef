/*
 * Turns the player's records into JSON and back, folds each finished game into them and keeps the
 * result in one file. RecordsFile::Open sets the path and loads what is there; Add then folds a
 * game in through AddGame and rewrites the whole file, so Open has to come before Add. Readers do
 * not stop at a bad entry: they append a sentence to a shared list of problems and leave the
 * default in place. Open treats a list that is not empty as damage, sets the old file aside and
 * writes a fresh one.
 */
#include "rules/records/records.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/durable_file.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace game {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Far more than any records take: a bigger file is not read.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
// Most entries a count table is read with (weapons, bosses): a file with more is damaged.
constexpr std::size_t kMaxNames = 256;

// A count of the file: a whole number from 0 up.
bool ReadCount(const json& j, const std::string& where, int& out, std::vector<std::string>& problems) {
  // The range is tested as long long before narrowing to int: 2147483648 is one above INT_MAX and
  // is refused instead of wrapping. On refusal `out` is untouched, so the caller's default stands.
  if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= INT_MAX) {
    out = j.get<int>();
    return true;
  }
  problems.push_back(where + " is " + j.dump() + ", not a whole number from 0 up");
  return false;
}

bool ReadSeconds(const json& j, const std::string& where, double& out, std::vector<std::string>& problems) {
  if (j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= 0) {
    out = j.get<double>();
    return true;
  }
  problems.push_back(where + " is " + j.dump() + ", not a number of seconds from 0 up");
  return false;
}

void ReadNames(const json& j, const std::string& where, std::map<std::string, int>& out, std::vector<std::string>& problems) {
  // A table that is too large is dropped whole, while a bad count inside an accepted table costs
  // only its own entry.
  if (!j.is_object() || j.size() > kMaxNames) {
    problems.push_back(where + " is not a table of at most " + std::to_string(kMaxNames) + " names and counts");
    return;
  }
  for (const auto& [name, count] : j.items()) {
    int n = 0;
    if (!name.empty() && ReadCount(count, where + " \"" + name + "\"", n, problems)) out[name] = n;
  }
}

// The fields of a map's record, by their names in the file.
struct MapField {
  const char* name;
  int MapRecord::*count;  // null: the fastest win, in seconds
};
// ToJson and ReadMap both go through this table, so a field added here is written and read under
// the same key. A null `count` means fastestWin in both, which leaves room for one such row only.
constexpr MapField kMapFields[] = {{"games", &MapRecord::games},           {"wins", &MapRecord::wins},
                                   {"best_wave", &MapRecord::bestWave},    {"waves_cleared", &MapRecord::wavesCleared},
                                   {"most_kills", &MapRecord::mostKills},  {"fastest_win", nullptr}};

MapRecord ReadMap(const json& j, const std::string& where, std::vector<std::string>& problems) {
  MapRecord m;
  for (const auto& [key, value] : j.items()) {
    const auto* f = std::find_if(std::begin(kMapFields), std::end(kMapFields), [&](const MapField& x) { return key == x.name; });
    if (f == std::end(kMapFields)) {
      problems.push_back(where + " has \"" + key + "\", which records do not keep");
    } else if (f->count) {
      ReadCount(value, where + " " + key, m.*(f->count), problems);
    } else if (double s = 0; ReadSeconds(value, where + " " + key, s, problems)) {
      m.fastestWin = static_cast<float>(s);
    }
  }
  return m;
}

// Follows the link, unlike the symlink_status in Open, and returns "" when it ends at a regular
// file. A dangling link and a link to a folder both give the problem text.
std::string LinkProblem(const fs::path& link) {
  std::error_code followed;
  const fs::file_status target = fs::status(link, followed);
  return !followed && fs::is_regular_file(target) ? std::string() : "it is a link that leads to no file";
}

}  // namespace

json Records::ToJson() const {
  json m = json::object();
  for (const auto& [number, r] : maps) {
    json one = json::object();
    for (const MapField& f : kMapFields) one[f.name] = f.count ? json(r.*(f.count)) : json(r.fastestWin);
    // JSON keys are text, so map 7 is stored under "7"; FromJson accepts keys of one to three
    // digits with a value above 0.
    m[std::to_string(number)] = one;
  }
  return json{{"games", games}, {"kills", kills}, {"seconds_played", secondsPlayed}, {"weapon_kills", weaponKills},
              {"bosses_beaten", bossesBeaten}, {"maps", m}};
}

Records Records::FromJson(const json& j, std::vector<std::string>& problems) {
  Records r;
  if (!j.is_object()) {
    problems.push_back("it is not a table of records");
    return r;
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "games") {
      ReadCount(value, key, r.games, problems);
    } else if (key == "kills") {
      ReadCount(value, key, r.kills, problems);
    } else if (key == "seconds_played") {
      ReadSeconds(value, key, r.secondsPlayed, problems);
    } else if (key == "weapon_kills") {
      ReadNames(value, key, r.weaponKills, problems);
    } else if (key == "bosses_beaten") {
      ReadNames(value, key, r.bossesBeaten, problems);
    } else if (key == "maps") {
      if (!value.is_object()) {
        problems.push_back("maps is not a table of the maps' records");
        continue;
      }
      for (const auto& [number, record] : value.items()) {
        int n = 0;
        const bool digits = std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        // The order matters: length and digits are checked before std::stoi, which therefore
        // cannot throw. "12" gives 12, "0" fails the last test, and "1000" and "1a" never reach
        // the conversion. The empty key needs its own test because all_of is true for an empty
        // range.
        const bool named = !number.empty() && number.size() < 4 && digits && (n = std::stoi(number)) > 0;
        if (!named || !record.is_object()) problems.push_back("maps \"" + number + "\" is not a map's record");
        else r.maps[n] = ReadMap(record, "map " + number, problems);
      }
    } else {
      problems.push_back("\"" + key + "\" is not one of the records");
    }
  }
  return r;
}

std::string Records::FavouriteWeapon() const {
  // max_element keeps the first of equals and the map is sorted by name, so with "axe" 5 and "bat"
  // 5 the answer is "axe". Zero counts can come from the file, hence the second test below.
  auto best = std::max_element(weaponKills.begin(), weaponKills.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return best == weaponKills.end() || best->second == 0 ? std::string() : best->first;
}

void AddGame(Records& r, const GameRecord& g) {
  // Stops at INT_MAX instead of overflowing. With `to` at INT_MAX - 1 and n = 5, the test is 5 > 1
  // and the total becomes INT_MAX.
  auto add = [](int& to, int n) { to = n > INT_MAX - to ? INT_MAX : to + n; };
  add(r.games, 1);
  add(r.kills, g.kills);
  r.secondsPlayed += std::max(0.0f, g.seconds);
  for (const auto& [name, n] : g.weaponKills) add(r.weaponKills[name], n);
  if (!g.bossBeaten.empty()) add(r.bossesBeaten[g.bossBeaten], 1);
  // Creates the map's record with zeros at its first game. Below, totals are summed while bests
  // take the larger value.
  MapRecord& m = r.maps[g.map];
  add(m.games, 1);
  add(m.wavesCleared, g.wavesCleared);
  m.bestWave = std::max(m.bestWave, g.waveReached);
  m.mostKills = std::max(m.mostKills, g.kills);
  if (g.won) {
    add(m.wins, 1);
    // 0 stands for no win yet, so the first win is taken whatever its time. After a win in 300
    // seconds, one in 280 replaces it and one in 320 does not.
    if (m.fastestWin <= 0 || g.seconds < m.fastestWin) m.fastestWin = g.seconds;
  }
}

void RecordsFile::Open(const std::string& folder) {
  path_ = (fs::path(folder) / kFileName).string();
  records_ = {};
  problems_.clear();
  std::error_code ec;
  // Looks at the entry itself, not at what a link leads to. A dangling link thus counts as present
  // and is handled below, where following it would make it look like a missing file.
  const fs::file_status entry = fs::symlink_status(path_, ec);
  if (!fs::exists(entry)) return;
  const std::string link = fs::is_symlink(entry) ? LinkProblem(path_) : "";
  if (!link.empty()) problems_.push_back(link);
  const bool readable = link.empty() && Read();
  if (problems_.empty()) return;
  std::string aside;
  // This has to happen before Write(), which puts new contents at path_. When nothing could be set
  // aside the name stays empty and the log line leaves it out.
  if (auto kept = link.empty() ? engine::KeepAside(path_) : engine::MoveAside(path_)) aside = kept->filename().string();
  engine::LogWarning(path_ + " is damaged" + (aside.empty() ? "" : "; it is kept as " + aside) +
                     (readable ? ", and written again without what is wrong:" : ", and the records start again empty:"));
  for (const std::string& p : problems_) engine::LogWarning("  " + p);
  if (!readable) records_ = {};
  Write();
}

bool RecordsFile::Read() {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path_, ec);
  if (ec || size > kMaxFileBytes) {
    problems_.push_back(ec ? "it cannot be read (" + ec.message() + ")" : "it is " + std::to_string(size) + " bytes, far more than records take");
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  try {
    const json j = engine::ParseJsonText(buf.str());
    // FromJson makes the same test but would return empty records, and Read would then report
    // success. Returning false here makes Open log that the records start again empty.
    if (!j.is_object()) {
      problems_.push_back("it is not a table of records");
      return false;
    }
    // Entries left out here add to problems_ without making Read fail, so Open keeps the good ones
    // and writes them back.
    records_ = Records::FromJson(j, problems_);
  } catch (const engine::JsonTextError& e) {
    problems_.push_back(std::string("it is not readable as records: ") + e.what());
    return false;
  }
  return true;
}

// The game joins the records in memory first, so get() includes it even when the write fails and
// false is returned.
bool RecordsFile::Add(const GameRecord& g) {
  AddGame(records_, g);
  return Write();
}

bool RecordsFile::Write() {
  if (path_.empty()) return false;
  const std::string text = records_.ToJson().dump(1) + "\n";
  try {
    engine::ReplaceFileDurably(path_, std::vector<unsigned char>(text.begin(), text.end()));
    return true;
  } catch (const std::exception& e) {
    engine::LogError(path_ + " could not be written, the records of this game are lost: " + e.what());
    return false;
  }
}

std::string ProfileFolder(const engine::World& world) {
  const std::string& options = world.options().path();
  return options.empty() ? std::string() : fs::path(options).parent_path().string();
}

}  // namespace game
