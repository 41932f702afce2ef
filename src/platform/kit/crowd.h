#pragma once
// The crowd system behind the kit's components: one per world, on a hidden object. It holds
// the hot data of every controller in dense arrays (positions, velocities, radii, inputs), a
// neighbour grid with the pairs of agents that may touch (rebuilt once agents have moved far
// enough), the walls taken from the map grid, shared flow fields per target cell, and the
// shared scheduler that runs every throttled tick of the kit.
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/object_ref.h"

namespace kit {

class Character;
class TopDownController;
class Health;
class MapGrid;
class Inventory;
class Feedbacks;
class CrowdSystem;

// The repeating ticks, under the game's own names for its throttled updates.
enum class Tick : std::uint8_t {
  MyupdateZombie,      // Character with isZombie: abilities and animator
  MyupdatePlayer,      // Character without isZombie: the same
  MovementMyupdate,    // CharacterMovement: handle movement
  MyupdateZ,           // TopDownController with isZombie: move
  ControllerMyupdate,  // TopDownController without isZombie: move, then measure and ground
  BrainMyupdate,       // AIBrain: update the current state (waits before the work)
  PathfinderMyupdate,  // Pathfinder: steer towards the next waypoint
  AimMyupdate,         // AI shoot action: aim at the target
  SwitcherMyupdate,    // WeaponModelSwitcher without isZombie: show the held weapon's model
  PathMyupdate,        // WaypointPath: compute the path
  FollowerMyupdate,    // PathFollower: move along the path
  Count
};
inline constexpr std::size_t kTickKinds = static_cast<std::size_t>(Tick::Count);

// Seconds of scaled game time between two works of a tick. A wait ends on a frame, so the real
// period is this rounded up to whole 60 Hz frames (0.016 s: every frame; 0.065 s: every 4th).
float TickInterval(Tick t);
// "MyupdateZombie", "MyupdatePlayer", "Myupdate", "MyupdateZ"... with the component for the
// several "Myupdate" ("CharacterMovement.Myupdate").
const char* TickName(Tick t);

// What a component does on one of its ticks.
class TickClient {
 public:
  virtual void OnTick(Tick tick) = 0;
  // Asks for the memory the next OnTick reads (its object, its neighbour components): the
  // scheduler calls it a few ticks ahead of the work, while other works run.
  virtual void PrefetchTick(Tick) {}

 protected:
  TickClient() = default;
  TickClient(const TickClient&) = default;
  TickClient& operator=(const TickClient&) = default;
  ~TickClient() = default;
};

// One repeating tick of a component: its first work runs when it begins (the brain's after one
// interval), then one work per interval. No work while the component is disabled; ended when its
// object is deactivated or removed; begun again when the object is activated again.
class TickRunner {
 public:
  TickRunner() = default;
  // A copied component starts idle: ticks belong to live objects only.
  TickRunner(const TickRunner&) {}
  TickRunner& operator=(const TickRunner&) = delete;
  ~TickRunner() { End(); }

  void Begin(engine::Component& owner, TickClient& client, Tick tick);
  // Ends the tick; activating the object again begins it again.
  void End();
  // Ends the tick for good: only another Begin starts it (a dead character's movement).
  void Cancel();
  // Forward the component's callbacks here.
  void Enabled(engine::Component& owner, TickClient& client);
  void Disabled(engine::Component& owner);

  bool running() const;
  bool begun() const { return begun_; }
  Tick tick() const { return tick_; }
  // Works done so far and the frame of the last one (-1: none yet), for tools and tests.
  std::uint32_t works() const;
  std::int64_t lastWorkFrame() const;

 private:
  friend class CrowdSystem;
  engine::Ref<CrowdSystem> system_;
  std::uint32_t slot_ = 0, generation_ = 0;
  bool begun_ = false;  // Begin ran: activation begins the tick again after a deactivation
  Tick tick_ = Tick::Count;
  // Counts of ended ticks; a running tick counts in the system's dense slot table.
  std::uint32_t works_ = 0;
  std::int64_t lastWorkFrame_ = -1;
};

// Where the crowd's time goes, for tools and benchmarks (wall-clock nanoseconds, never read by
// the simulation).
struct CrowdStats {
  // moving: neighbour grid, separation, walls; writing: the new positions to the objects;
  // steering: the pathfinders' ticks, with the fields they make and the slices of fields built
  std::uint64_t moveNanos = 0, writeNanos = 0, steerNanos = 0, fieldNanos = 0;
  // the parts of moving before the walk itself: building the neighbour grid and its pairs,
  // pushing the pairs apart
  std::uint64_t gridNanos = 0, separationNanos = 0;
  std::uint64_t moves = 0, steers = 0, fields = 0;
  std::uint64_t wholeFields = 0;  // fields made at once rather than a slice a frame
  std::uint64_t pairBuilds = 0;   // builds of the neighbour grid and its pairs (it stands for a few steps)
  // Each kind of tick's works and their time (the controllers' kinds only gather their agents
  // for the crowd step, timed above).
  std::array<std::uint64_t, kTickKinds> tickNanos{}, tickWorks{};
};

// A flow field towards one target cell: from every cell, the first step of a shortest walk.
struct FlowField {
  int targetCol = -1, targetRow = -1;
  std::uint64_t lastUse = 0;
  bool ready = false;  // false while it is still being built
  // On the padded grid: the neighbour each cell is reached through (1-8, 0: none, the target or
  // no path), recorded as the walking distances are built: steering reads one byte a walker.
  std::vector<std::uint8_t> next;
};

class CrowdSystem : public engine::Component {
 public:
  CrowdSystem();
  CrowdSystem(const CrowdSystem&) = delete;
  ~CrowdSystem() override;

  // The world's system, created on a hidden object when first asked for.
  static CrowdSystem& For(engine::World& world);
  // The world's system if it exists (never creates one: used while objects are being removed).
  static CrowdSystem* Find(engine::World& world);

  void Awake() override;

  // ---- the map
  void SetMap(MapGrid* map);
  void MapGone(MapGrid* map);
  MapGrid* map() const;
  // Walls for walking and for shots, straight from the map grid (open floor without one).
  // Cells here are counted from the bottom: zi = floor(z), not the text row.
  bool Walkable(int col, int zi) const;
  bool BlocksShots(float x, float z) const;
  // The point where a shot from a to b first meets a cell that blocks shots; false if none.
  bool ShotBlocked(engine::Vec2 a, engine::Vec2 b, engine::Vec2& hit) const;

  // ---- agents (the controllers)
  std::uint32_t AddAgent(TopDownController& c);
  void RemoveAgent(std::uint32_t id);
  std::size_t agentCount() const { return x_.size(); }
  // Dense index of an agent id; ids stay valid while their agent lives.
  std::uint32_t IndexOf(std::uint32_t id) const { return indexOfId_[id]; }
  engine::Vec2 Position(std::uint32_t index) const { return {x_[index], z_[index]}; }
  float Radius(std::uint32_t index) const { return r_[index]; }
  engine::Object* AgentObject(std::uint32_t index) const { return object_[index]; }
  Health* AgentHealth(std::uint32_t index) const { return health_[index]; }
  Character* AgentCharacter(std::uint32_t index) const { return character_[index]; }
  TopDownController* AgentController(std::uint32_t index) const { return controller_[index]; }
  bool AgentEnabled(std::uint32_t index) const { return (flags_[index] & kEnabled) != 0; }

  void SetInput(std::uint32_t id, engine::Vec2 velocity);
  engine::Vec2 Input(std::uint32_t id) const;
  engine::Vec2 Velocity(std::uint32_t id) const;
  void AddImpact(std::uint32_t id, engine::Vec2 velocityChange);
  void SetAgentFlag(std::uint32_t id, std::uint8_t flag, bool on);
  void SetRadius(std::uint32_t id, float r);
  void Teleport(std::uint32_t id, engine::Vec3 p);

  // Candidate agents near a segment or a circle, from the neighbour grid (callers test exactly).
  void AgentsNearSegment(engine::Vec2 a, engine::Vec2 b, float pad, std::vector<std::uint32_t>& out) const;
  void AgentsInCircle(engine::Vec2 c, float radius, std::vector<std::uint32_t>& out) const;

  // ---- flow fields
  // The direction to walk from `from` towards `target` (unit, or zero when there), and the
  // waypoint it heads for: the next cell on the shortest walk, or the target once in sight.
  engine::Vec2 Steer(engine::Vec3 from, engine::Vec3 target, engine::Vec3* waypoint = nullptr);
  // The field towards the cell of `target`. A field depends only on the walls and its cell, so
  // it stands until the walls change; a target in a new cell gets its own field, built a slice a
  // frame while the field of a cell nearby serves (made whole at once when none is near). Null
  // without a map grid.
  const FlowField* FieldFor(engine::Vec3 target);
  std::size_t fieldCount() const { return fields_.size(); }
  std::uint64_t fieldsComputed() const { return stats_.fields; }
  const CrowdStats& stats() const { return stats_; }
  std::size_t pairCount() const { return pairCount_; }

  // ---- the scheduler
  std::uint32_t StartTick(Tick kind, TickClient& client, engine::Component& owner, bool workAtOnce, TickRunner& runner);
  void StopTick(std::uint32_t slot, std::uint32_t generation);
  void SetTickEnabled(std::uint32_t slot, std::uint32_t generation, bool enabled);
  bool TickLive(std::uint32_t slot, std::uint32_t generation) const;
  std::size_t TicksRunning(Tick kind) const { return running_[static_cast<std::size_t>(kind)]; }
  // Runs the ticks due on this frame; the system's routine calls it once a frame.
  void RunDueTicks();

  // ---- registries that would otherwise need a walk over every object
  void AddDamageable(Health& h);
  // Health components of objects that have no controller (barrels, props): projectiles test them.
  const std::vector<engine::Ref<Health>>& damageables();
  void AddInventory(Inventory& inv);
  std::vector<Inventory*> inventories();
  void AddFeedbacks(Feedbacks& f);
  Feedbacks* sceneFeedbacks();
  // The first active object with the tag, cached: brains of a whole crowd look up one player.
  engine::Object* FindTagged(const std::string& tag);

  // ---- the crowd movement step (public for the benchmark, which times it on its own)
  void StepAgents(const std::vector<std::uint32_t>& dueIndices);

  static constexpr std::uint8_t kEnabled = 1;         // controller enabled (else it neither moves nor pushes)
  static constexpr std::uint8_t kCollisions = 2;      // collides with walls and others
  static constexpr std::uint8_t kFreeMovement = 4;    // the controller's guard
  static constexpr std::uint8_t kZombie = 8;          // zombie variant of the controller tick
  static constexpr std::uint8_t kHeavy = 16;          // not pushed around by zombies (players)
  static constexpr std::uint32_t kUnreachable = 0xffffffffu;

 private:
  friend class TickRunner;
  struct Slot {
    TickClient* client = nullptr;
    engine::Component* owner = nullptr;
    TickRunner* runner = nullptr;
    std::int64_t lastWorkFrame = -1;
    std::uint32_t works = 0;
    std::uint32_t generation = 1;
    std::uint32_t agentId = 0;
    Tick kind = Tick::Count;
    bool live = false;
    bool enabled = true;
  };
  struct Due {
    std::int64_t wake;      // game time units
    std::int64_t minFrame;  // never on the frame the wait began
    std::uint32_t slot, generation;
  };
  // Waiting ticks of one kind, in waking order: a ring that only grows at the back.
  struct DueQueue {
    std::vector<Due> items;
    std::size_t head = 0;
    bool empty() const { return head == items.size(); }
    const Due& front() const { return items[head]; }
    void PopFront();
    void PushBack(const Due& d) { items.push_back(d); }
  };

  engine::Routine Drive();
  void Queue(std::uint32_t slot, Tick kind, std::int64_t now, std::int64_t frame);
  void FreeSlot(std::uint32_t slot);
  void RefreshWalls();
  void BuildNeighbourGrid();
  void ReorderAgents();
  void ComputeField(FlowField& f);
  // Dial's algorithm over the padded grid, resumable: a refresh of a field runs a slice a frame
  // while the field it replaces keeps serving, so no frame pays for a whole map.
  // Its tables and the steps of replaced fields are reused, so once the field slots are all in use
  // a build allocates nothing.
  struct Dial {
    std::vector<std::uint32_t> distance;  // tenths of a metre; kUnreachable where no path yet
    std::vector<std::uint8_t> next;
    std::uint32_t d = 0;
    std::size_t bucketPos = 0, pending = 0;
  };
  void StartDial(Dial& dial, int col, int zi);
  bool RunDial(Dial& dial, std::size_t budget);  // true when done
  void StartBuild(std::size_t field);
  void AdvanceBuild();
  void FinishField(FlowField& f, Dial& dial);  // swaps the dial's steps into the field
  // A field to fill: a new one while there is room, else the least used, never `keep`.
  std::size_t TakeFieldSlot(const FlowField* keep);
  bool LineWalkable(engine::Vec2 a, engine::Vec2 b, float radius) const;
  void ResolveWalls(float& x, float& z, float r) const;
  // Agent i's new place after a move of (mx, mz), len long, against the walls; the second in
  // substeps, for a move that may reach one.
  void Walk(std::uint32_t i, float mx, float mz, float len);
  void WalkNearWalls(std::uint32_t i, float mx, float mz, float len);
  // The same for eight listed agents, with their moves and lengths by agent.
  void WalkNearWallsEight(const std::uint32_t* agents, const float* mxs, const float* mzs, const float* lens);
  // Whether (x, z) is on the map, and its cell, column and row there (all 0 off the map, so that
  // lookups stay in bounds without a branch). Negative places count as off the map too: a cast
  // would round them towards it. On a map only.
  struct MapPlace {
    bool onMap;
    int col, row;
    std::size_t cell;
  };
  MapPlace PlaceOnMap(float x, float z) const {
    const bool onMap = (x >= 0) & (z >= 0) & (x < static_cast<float>(mapW_)) & (z < static_cast<float>(mapH_));
    const int col = static_cast<int>(onMap ? x : 0.0f), row = static_cast<int>(onMap ? z : 0.0f);
    return {onMap, col, row, static_cast<std::size_t>(row * mapW_ + col)};
  }
  // True when no wall is nearer to (x, z), at p on the map, than reach: a move that short needs
  // no wall test. First by the whole rings of open floor round the cell (off the map counts as
  // walled), then by its walled neighbours.
  bool ClearOfWalls(const MapPlace& p, float x, float z, float reach) const {
    return (p.onMap ? clearance_[p.cell] : 0.0f) >= reach || NoWallWithin(p, x, z, reach);
  }
  bool ClearOfWalls(float x, float z, float reach) const { return ClearOfWalls(PlaceOnMap(x, z), x, z, reach); }
  // The same by the walled neighbours of the cell alone, for a reach under a cell's side; without
  // a branch, as the step runs it over a list of places near walls.
  bool NoWallWithin(const MapPlace& p, float x, float z, float reach) const {
    return p.onMap & (reach < 1) & (walk_[p.cell] != 0) &
           ((WallsWithin(x - static_cast<float>(p.col), z - static_cast<float>(p.row), reach) & wallsAround_[p.cell]) == 0);
  }
  bool NoWallWithin(float x, float z, float reach) const { return NoWallWithin(PlaceOnMap(x, z), x, z, reach); }
  // The neighbours of a cell (bits as the flow field's steps, minus one) that come nearer than
  // reach to the place (fx, fz) inside it.
  static std::uint8_t WallsWithin(float fx, float fz, float reach) {
    const float gx = 1 - fx, gz = 1 - fz, r2 = reach * reach;
    return static_cast<std::uint8_t>((fx * fx + fz * fz < r2) | (fz < reach) << 1 | (gx * gx + fz * fz < r2) << 2 | (fx < reach) << 3 |
                                     (gx < reach) << 4 | (fx * fx + gz * gz < r2) << 5 | (gz < reach) << 6 |
                                     (gx * gx + gz * gz < r2) << 7);
  }

  // scheduler
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::array<DueQueue, kTickKinds> queues_;
  std::array<std::size_t, kTickKinds> running_{};
  std::array<std::int64_t, kTickKinds> intervalUnits_{};
  std::vector<std::uint32_t> batch_;
  std::vector<Due> due_;  // of the kind being run

  // agents, one entry per controller, in dense arrays
  std::vector<float> x_, z_, vx_, vz_, ix_, iz_, kx_, kz_, r_;
  std::vector<std::uint8_t> flags_;
  std::vector<std::int64_t> lastMove_;       // game time units of the last controller tick
  std::vector<engine::Vec3> written_;        // the position last written to the object
  std::vector<engine::Object*> object_;      // valid while registered: controllers leave before their object goes
  std::vector<TopDownController*> controller_;
  std::vector<Health*> health_;
  std::vector<Character*> character_;
  std::vector<std::uint32_t> idOfIndex_, indexOfId_, freeIds_;
  std::vector<float> nx_, nz_;  // scratch: positions after a step
  std::vector<float> mx_, mz_, len_;       // scratch: the moves of a step, four agents at a time
  // Scratch: the fours that moved together (kMovedTogether), with a bit for each lane that may
  // reach a wall.
  std::vector<std::uint8_t> plainGroup_;
  std::vector<std::uint32_t> nearWalls_;  // scratch: of those, the agents that may reach a wall
  static constexpr std::uint8_t kMovedTogether = 16;

  // neighbour grid (counting sort of agents into square cells)
  float cellSize_ = 1, gridX0_ = 0, gridZ0_ = 0;
  int gridW_ = 0, gridH_ = 0;
  std::vector<std::uint32_t> cellStart_, cellItems_, cellOf_;
  struct Push {
    float x, z;
  };
  // Cell-ordered copies of what the pair search reads: places, the radius (negative for agents
  // that push no one), 1 for heavy agents and 0 for the rest; three spare lanes at the end.
  std::vector<float> sx_, sz_, sr_, sh_;
  // Pairs of agents closer than their radii plus the margin at the last build, four lanes at a
  // time (padded with pairs that never push): their dense indices, their radii together, and
  // the share of an overlap that moves the first (players are not shoved by zombies; equals
  // share it). The arrays only grow; the first pairCount_ entries are this build's.
  std::vector<std::uint32_t> pairA_, pairB_;
  std::vector<float> pairRadii_, pairShareA_;
  std::size_t pairCount_ = 0;
  std::size_t equalPairs_ = 0;  // the first pairs, whose agents share an overlap equally
  struct UnequalPair {
    std::uint32_t a, b;
    float radii, shareA;
  };
  std::vector<UnequalPair> unequal_;  // scratch of the pair search
  std::vector<float> builtX_, builtZ_;  // places at the last build
  bool pairsStale_ = true;              // agents came, went, jumped or changed since
  int rebuildsSinceReorder_ = 0;
  struct ReorderTables {
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> taken;
    std::vector<std::byte> bytes;
  };
  ReorderTables reorder_;
  std::vector<Push> push_;  // separation of each agent on this step
  void FindPairs();
  void Separate();
  // Whether agents may have moved far enough since the last build to touch unlisted.
  bool PairsOutrun() const;
  std::vector<std::uint32_t> dueStamp_;
  std::uint32_t stepStamp_ = 0;
  float maxRadius_ = 0.5f;

  // walls
  engine::Ref<MapGrid> map_;
  std::uint32_t wallsRevision_ = 0;
  const MapGrid* wallsOf_ = nullptr;
  int mapW_ = 0, mapH_ = 0;
  std::vector<std::uint8_t> walk_, shotBlock_;  // indexed [zi * mapW_ + col], zi = floor(z)
  std::vector<std::uint8_t> walkPad_;           // walk_ with a wall border: [(zi + 1) * padW_ + col + 1]
  std::vector<std::uint8_t> clearance_;         // rings of open floor round a cell, 0 to 3
  std::vector<std::uint8_t> wallsAround_;       // of the eight neighbours, the walled ones (off the map too)
  int padW_ = 0;

  // flow fields
  std::vector<FlowField> fields_;
  std::uint64_t fieldUse_ = 0;
  CrowdStats stats_;
  std::array<std::vector<std::uint32_t>, 16> buckets_;  // of the one dial running at a time
  Dial build_;
  std::ptrdiff_t building_ = -1;  // the field being built; a change of the walls drops it with the fields
  // FieldFor's last answer, until the fields change: the cell asked for, the field given and
  // whether it was the cell's own (a use to count) or a nearby one serving while it is built.
  struct LastAsk {
    int col = -1, row = -1;
    std::size_t field = SIZE_MAX;
    bool own = false;
  };
  LastAsk lastAsk_;

  // registries
  std::vector<engine::Ref<Health>> damageables_;
  std::vector<engine::Ref<Inventory>> inventories_;
  std::vector<engine::Ref<Feedbacks>> feedbacks_;
  struct TagCache {
    std::string tag;
    engine::ObjectRef object;
    std::int64_t missFrame = -1;
  };
  std::vector<TagCache> tags_;
};

}  // namespace kit
