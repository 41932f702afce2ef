#pragma once
// RunStats: the counts of one game on a horde map, kept as the game is played, for the wave card
// of each rest time and the summary of the end panels (and whatever else wants a game's figures,
// such as lifetime records). One per horde map, on the horde manager's object; read it with
// RunStats::Instance(world).
//
// What is counted, and where it is told:
//   - a paid kill (the kills the horde manager pays for): its zombie kind (the character's look)
//     and what is credited with it (a weapon's weaponID, a text key such as "run.grenade" for a
//     thrown blast, or a source word of DamageSource for a barrel or a rocket): Kill();
//   - the player's shots (each projectile, each blade's swing) and hits (a shot that touched an
//     enemy, counted once per shot): Shot(), Hit();
//   - the player's health lost, by source, and what dealt the lethal blow: Hurt(), Killed();
//   - game cash earned (kills, wave money, sales, the video's cash) and spent in the shop: Earn(),
//     Spend();
//   - waves reached and cleared with each wave's time, the best kill streak (kills between two
//     hits taken), the boss met (its index in the horde manager's Bosses) and how long it lasted,
//     the game's time and whether it was won: Began(), WaveStarted(), WaveCleared(), BossMet(),
//     BossEnded(), Ended().
// Experience gained is the horde manager's own total_xp_gained_game; it is not counted twice.
// Times are seconds of game time (scaled: the pause and the end panels stop them).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace engine {
class Object;
}

namespace game {

// Where the player's damage came from. The order is the order of the card's and panel's lines.
enum class DamageSource { Zombies, Barrels, Rockets, OwnBlasts, Other };
inline constexpr int kDamageSources = 5;
// The word of each source in the counts and in the text keys ("run.source_<word>").
inline constexpr std::string_view kSourceWords[kDamageSources] = {"zombies", "barrels", "rockets", "own", "other"};

// Counts by name, in the order the names first came.
struct NamedCounts {
  std::vector<std::string> names;
  std::vector<int> counts;
  void Add(const std::string& name, int n);
  int Of(std::string_view name) const;
};

// One wave's or the whole game's counts.
struct Tally {
  NamedCounts kills;    // by zombie kind (the character's look)
  int killCount = 0;
  int shots = 0;
  int hits = 0;
  std::array<int, kDamageSources> damage{};  // health points lost, by DamageSource
  int cashEarned = 0;
  int streak = 0;      // kills since the last hit taken
  int bestStreak = 0;
  float startedAt = 0;  // game time the count began
  float seconds = 0;    // its length, once it is over

  int DamageTaken() const;
  // Whole percent of shots that hit; 0 without a shot.
  int Accuracy() const;
};

class RunStats : public engine::Component {
 public:
  static RunStats* Instance(const engine::World& world);

  Tally run;      // the whole game
  Tally wave;     // the wave under way, or the last one cleared during a rest time
  bool waveOpen = false;  // a wave is under way: counts go to its tally as well as the game's
  NamedCounts weapons;  // what is credited with kills, by its name; weapons that fired count from 0
  int cashSpent = 0;
  int wavesReached = 0;
  int wavesCleared = 0;
  int lastWaveCleared = 0;  // the wave number the wave tally belongs to once it is cleared
  int boss = -1;            // index of the boss met in the horde manager's Bosses; -1: none
  float bossMetAt = -1;     // game time of its arrival
  float bossSeconds = 0;    // how long it lasted: to its end, or to the end of the game
  bool bossEnded = false;
  bool ended = false;
  bool won = false;         // it ended in victory
  int killerSource = -1;    // DamageSource of the blow that killed the player; -1: alive
  std::string killerKind;   // the zombie kind that dealt it, when it was a zombie

  void Awake() override;

  // The game begins (the horde manager's start-up): its clock starts.
  void Began();
  void Kill(const std::string& kind, const std::string& credit);
  void Shot(const std::string& weapon);
  void Hit();
  void Hurt(DamageSource source, int amount);
  void Killed(DamageSource source, const std::string& kind);
  void Earn(int cash);
  void Spend(int cash);
  void WaveStarted(int number);
  void WaveCleared(int number);
  void BossMet(int index);
  void BossEnded();
  // The game is over, in victory or not: its time and the boss's stop here. Later calls keep them.
  void Ended(bool victory);

  // Where damage from `instigator` to the player comes from, and the zombie kind when a zombie
  // (or a boss) dealt it.
  static DamageSource SourceOf(const engine::Object* instigator, const engine::Object& player, std::string* kind);

 private:
  // The tallies a count goes to now: the game's, and the wave's while one is under way.
  std::vector<Tally*> Open();
};

void RegisterRunStats();

}  // namespace game
