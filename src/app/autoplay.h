#pragma once
// A simple bot that plays one whole horde game through the same controls a player has: it
// moves, keeps its distance, aims at a zombie it can hit, fires and reloads. It plays at one of
// two skills: the expert sees the whole map and aims true; the novice plays as a new player
// does (autoplay_novice.h).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Component;
class Object;
class World;
struct InputState;
}  // namespace engine

namespace kit {
class CrowdWalls;
class GridData;
class MapGrid;
}  // namespace kit

namespace app {

class NoviceSenses;

enum class BotSkill { Expert, Novice };

struct BotOptions {
  BotSkill skill = BotSkill::Expert;
  std::uint64_t seed = 1;  // the game's seed; the novice draws its own chances from it
};

struct AutoplayResult {
  bool finished = false;  // victory or death reached
  bool won = false;
  int wavesCleared = 0;
  int kills = 0;
  int moneyEarned = 0;
  int weaponsBought = 0;
  int barrelsShot = 0;  // barrels it chose to shoot among a crowd
  float gameSeconds = 0;
  std::uint64_t stateHash = 0;  // a digest of the run, for determinism checks
};

// The bot's mind for one game. The caller steps the world and calls `AfterFrame` after every
// frame; the bot sets the held controls for the frames to come, as a player's hands would.
class AutoplayBot {
 public:
  explicit AutoplayBot(std::ostream& out, BotOptions options = {});
  ~AutoplayBot();
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;
  // False once the game has ended (victory or death) or the scene has no horde to play.
  bool AfterFrame(engine::World& world);
  // Prints the summary line and gives the result; call once, after the last frame.
  AutoplayResult Finish(engine::World& world);

 private:
  // What the bot remembers of one zombie between its decisions.
  struct Seen {
    engine::ObjectRef ref;
    engine::Vec3 at;
    int health = 0;
    float lastHurt = 0;    // game time it last lost health
    float aimedSince = -1;  // game time the bot began shooting at it; -1: not its target
    float ignoreUntil = -1;  // shots from here do not hurt it: walk to it instead of shooting
    float onScreenSince = -1;  // the novice: game time it came on screen; -1 while off it
  };
  // What the bot still has to do in the shop during a rest time, in order.
  enum class Errand { Weapon, Ammunition, Consumables, Close, Done };

  struct Sight;  // what it sees around it at one decision (autoplay.cpp)

  // A decision: the game's phase (menu, lesson, end, rest time), then the fight.
  void Decide(engine::World& world);
  // Hears of each zombie's death through its health's notices, from the first decision it is seen.
  void CountKills(engine::World& world, float now);
  // A decision in the fight, in order: what it sees, a barrel worth shooting, its target, what
  // it must run from, the trigger and the reload, consumables, and where it walks.
  void Fight(engine::World& world, engine::InputState& in, engine::Object& player, float now);
  Sight Look(engine::World& world, const engine::Object& player, kit::CrowdWalls& walls, float now);
  void ChooseBarrel(Sight& sight, engine::Vec3 p, kit::CrowdWalls& walls);
  // A raging clown near, or a rocket about to land on it: adds them to the threats; true to flee.
  bool Dangers(engine::World& world, engine::Vec3 p, std::vector<engine::Vec3>& threats);
  void FireAndReload(engine::InputState& in, engine::Object& player, const Sight& sight, bool newTarget, float now);
  void Walk(engine::InputState& in, const kit::MapGrid* grid, kit::CrowdWalls& walls, engine::Vec3 p, const Sight& sight, bool flee,
            float now);
  // Of sixteen ways, the one that leaves the most room from the threats and the walls.
  static engine::Vec2 RoomiestWay(const kit::MapGrid* grid, engine::Vec3 p, const Sight& sight);
  // In the main menu: opens the play panel and starts the favourite map (map 1 when that one
  // is closed), a moment apart so that a watcher sees each press; true while in the menu.
  bool FromMenu(engine::World& world);
  // On the tutorial map: does what each step's text asks (continue, walk to the spot and the
  // shop, the asked purchases), a moment apart; true while it steers. The wave of the last
  // lessons is fought as any wave.
  bool Tutorial(engine::World& world, engine::InputState& in, const engine::Component* manager, float now);
  // The shop trip of a rest time; true while it steers the bot.
  bool Shop(engine::World& world, engine::InputState& in, engine::Component* manager, float now);
  // Medkits, grenades and a change of weapon during a wave.
  void UseConsumables(engine::World& world, engine::InputState& in, float now, const std::vector<engine::Vec3>& threats);
  // The weapons carried with their rounds, and the grenades and medkits, for the per-wave line.
  std::string Holdings(engine::World& world);
  engine::Vec2 StepTo(engine::World& world, engine::Vec3 from, engine::Vec3 to);

  // The walk's grid search, with its buffers kept from one search to the next.
  class PathSearch {
   public:
    // `known`: the cells the bot has seen (by row, then column), or null when it knows the whole map.
    engine::Vec2 FirstStep(const kit::MapGrid* grid, engine::Vec3 from, engine::Vec3 to,
                           const std::vector<std::uint8_t>* known);

   private:
    void Restart(const kit::MapGrid& grid, int root, const std::vector<std::uint8_t>* known);
    void Reach(int cell, int toward);
    int Parent(int cell) const;  // -1 where this search has not reached
    bool Open(std::size_t cell) const;  // walkable, or not seen: the bot takes that for open floor
    bool Grow(const kit::GridData& g);  // expands the next cell; false when none is left

    const kit::MapGrid* map_ = nullptr;  // the grid, its cells and their revision the tree was grown on
    const kit::GridData* cells_ = nullptr;
    std::uint32_t revision_ = 0;
    int root_ = -1;                          // the target's cell
    std::vector<int> parent_, order_;        // by cell: the next cell toward the target, its place in the queue
    std::vector<int> queue_;                 // the cells in the order reached
    std::size_t head_ = 0;                   // the next cell of the queue to expand
    std::vector<std::uint32_t> reachedIn_;  // by cell: the search that last reached it
    std::vector<char> walkable_;             // by cell, read once per revision of the grid
    bool withKnown_ = false;                 // the tree was grown on the cells in `known_` alone
    std::vector<std::uint8_t> known_;
    std::uint32_t search_ = 0;
  };

  std::ostream& out_;
  PathSearch path_;
  std::unique_ptr<NoviceSenses> novice_;  // null for the expert
  AutoplayResult result_;
  // The health components' death notices outlive the bot, so the count is shared with them.
  std::shared_ptr<int> kills_ = std::make_shared<int>(0);
  std::unordered_map<std::uint64_t, Seen> seen_;  // by the zombie's object reference
  std::uint64_t target_ = 0;
  int lastWave_ = 1;
  float restStarted_ = -1;
  Errand shopping_ = Errand::Done;
  bool leavingZone_ = false;
  float nextAction_ = 0;
  float menuPressAt_ = -1;  // game time of the menu's next press
  float lastShot_ = 0;
  bool tapDown_ = false;
  bool reloadDown_ = false;
  bool noHorde_ = false;
  bool bossMet_ = false;  // the last wave's boss has been named in the output
  std::int64_t frame_ = 0;
};

// A whole-number field of a component as the registry describes it; 0 without one. The bot reads
// the game's state this way, through the same names a tool would use.
int IntField(const engine::Component* c, const char* name);
// Presses the button at a path as a tap does; false when it is missing, hidden or not usable.
bool Press(engine::World& world, const std::string& path);

// Seconds of game time after which a bot's game that has not ended is stopped.
inline constexpr float kBotGameSeconds = 1800;

// Plays the scene already loaded in `world` to its end panel (or `maxGameSeconds`), printing a
// line per cleared wave and a summary to `out`.
AutoplayResult PlayToEnd(engine::World& world, std::ostream& out, float maxGameSeconds = kBotGameSeconds, BotOptions bot = {});

}  // namespace app
