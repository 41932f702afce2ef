#pragma once
// The player's records, per map and over every game: a plain file of their own in the profile
// folder (records.json), apart from the scrambled profile, whose keys they never touch. Written
// whole at the end of each game (synced, a temporary renamed into place); a damaged file is named
// on standard error, kept aside and rebuilt.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

struct MapRecord {
  int games = 0;
  int wins = 0;
  int bestWave = 0;       // the highest wave reached in one game
  int wavesCleared = 0;   // every wave cleared on the map, over all its games
  int mostKills = 0;      // in one game
  float fastestWin = 0;   // seconds of game time of the quickest victory; 0: none yet
  bool operator==(const MapRecord&) const = default;
};

struct Records {
  std::map<int, MapRecord> maps;  // by map number
  int games = 0;
  int kills = 0;
  double secondsPlayed = 0;  // game time
  std::map<std::string, int> weaponKills;   // by what a kill is credited with (a weapon's weaponID, a blast's key)
  std::map<std::string, int> bossesBeaten;  // by the boss's template name ("Boss_Clown")
  bool operator==(const Records&) const = default;

  nlohmann::json ToJson() const;
  // What `j` holds; an entry that is not what records take is left out and named in `problems`.
  static Records FromJson(const nlohmann::json& j, std::vector<std::string>& problems);
  // What most kills are credited with; "" before the first kill.
  std::string FavouriteWeapon() const;
};

// One finished game, as the records take it.
struct GameRecord {
  int map = 0;
  bool won = false;
  int waveReached = 0;
  int wavesCleared = 0;
  int kills = 0;
  float seconds = 0;  // game time
  std::map<std::string, int> weaponKills;
  std::string bossBeaten;  // the boss's template name, "" when none fell
};

void AddGame(Records& r, const GameRecord& g);

class RecordsFile {
 public:
  static constexpr const char* kFileName = "records.json";

  // Reads `folder`/records.json; a missing file reads as no records. One that cannot be read as
  // records, or had entries left out, is named on standard error with what is wrong, kept aside
  // as records.json.damaged-<time> and written again from what could be read (nothing, when
  // nothing could).
  void Open(const std::string& folder);
  const std::string& path() const { return path_; }
  const Records& get() const { return records_; }
  const std::vector<std::string>& problems() const { return problems_; }
  // Adds a game and writes the whole file; false (the error on standard error) when the disk refused.
  bool Add(const GameRecord& g);

 private:
  bool Read();
  bool Write();

  std::string path_;
  Records records_;
  std::vector<std::string> problems_;
};

// The profile folder of the world: where its options file lives; "" when it has none.
std::string ProfileFolder(const engine::World& world);

// The game that has just ended on this horde map (won or lost), as its counts (RunStats) tell
// it, added to the records of the profile folder. The tutorial keeps none.
void RecordGame(const engine::World& world, bool won);

}  // namespace game
