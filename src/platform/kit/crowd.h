#pragma once
// The crowd system behind the kit's components: one per world, on a hidden object. It holds
// the hot data of every controller in dense arrays (positions, velocities, radii, inputs) and
// moves them all in one step a frame; its parts are the neighbour grid with the pairs of agents
// that may touch, the walls taken from the map grid, the shared flow fields per target cell,
// and the shared scheduler that runs every throttled tick of the kit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/kit/crowd_walls.h"
#include "platform/kit/flow_fields.h"
#include "platform/kit/neighbour_grid.h"
#include "platform/kit/tick_scheduler.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

class Character;
class TopDownController;
class Health;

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

class CrowdSystem : public engine::Component {
 public:
  CrowdSystem() = default;
  CrowdSystem(const CrowdSystem&) = delete;

  // The world's system, created on a hidden object when first asked for.
  static CrowdSystem& For(engine::World& world);
  // The world's system if it exists (never creates one: used while objects are being removed).
  static CrowdSystem* Find(engine::World& world);

  void Awake() override;

  // ---- the parts
  TickScheduler& ticks() { return ticks_; }
  const TickScheduler& ticks() const { return ticks_; }
  // The map's walls; shots and the map grid reach them here.
  CrowdWalls& walls() { return walls_; }
  const NeighbourGrid& grid() const { return grid_; }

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
  bool AgentEnabled(std::uint32_t index) const { return (flags_[index] & kAgentEnabled) != 0; }

  void SetInput(std::uint32_t id, engine::Vec2 velocity);
  engine::Vec2 Input(std::uint32_t id) const;
  engine::Vec2 Velocity(std::uint32_t id) const;
  void AddImpact(std::uint32_t id, engine::Vec2 velocityChange);
  // One of the kAgent flags on or off.
  void SetAgentFlag(std::uint32_t id, std::uint8_t flag, bool on);
  void Teleport(std::uint32_t id, engine::Vec3 p);

  // Candidate agents near a segment or a circle, from the neighbour grid (callers test exactly).
  void AgentsNearSegment(engine::Vec2 a, engine::Vec2 b, float pad, std::vector<std::uint32_t>& out) const {
    grid_.AgentsNearSegment(a, b, pad, maxRadius_, x_.size(), out);
  }
  void AgentsInCircle(engine::Vec2 c, float radius, std::vector<std::uint32_t>& out) const {
    grid_.AgentsInCircle(c, radius, maxRadius_, Agents(), out);
  }

  // ---- flow fields (see FlowFields)
  // `radius` is the walker's, in metres: bigger bodies keep to floor they fit through.
  engine::Vec2 Steer(engine::Vec3 from, engine::Vec3 target, engine::Vec3* waypoint = nullptr, float radius = 0) {
    return fields_.Steer(from, target, waypoint, walls_, radius);
  }
  const FlowField* FieldFor(engine::Vec3 target, int clearance = 0) { return fields_.FieldFor(target, walls_, clearance); }
  std::size_t fieldCount() const { return fields_.count(walls_); }

  CrowdStats stats() const;

  // ---- headway of the big walkers: the few pathfinders of bodies above the smallest clearance
  // class watch whether they get on (see Pathfinder); their notes live here, so the thousands of
  // small ones stay as small as they were.
  struct Headway {
    const void* owner = nullptr;  // the pathfinder it was taken for
    float radius = 0;             // the body's (metres)
    engine::Vec2 at;              // where it stood at its last headway
    std::int64_t since = 0;       // game time units of that headway
    std::int64_t detourUntil = -1;
  };
  // A note for `owner`, by a number from 1 up.
  std::uint32_t TakeHeadway(const void* owner);
  Headway& headway(std::uint32_t number) { return headways_[number - 1]; }
  const Headway& headway(std::uint32_t number) const { return headways_[number - 1]; }
  // Gives the note back if `owner` still holds it (a copy of a component carries its number).
  void GiveHeadway(std::uint32_t number, const void* owner);

  // ---- the crowd movement step (public for the benchmark, which times it on its own)
  void StepAgents(const std::vector<std::uint32_t>& dueIndices);

 private:
  static constexpr std::uint32_t kNoIndex = 0xffffffffu;
  engine::Routine Drive();
  // A frame: the next slice of a field under way, the ticks due, then the step of the agents
  // whose controllers' ticks came.
  void RunFrame();
  void ReorderAgents();
  GridAgents Agents() const { return {x_.data(), z_.data(), r_.data(), flags_.data(), x_.size()}; }

  TickScheduler ticks_;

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
  std::vector<std::uint32_t> dueStamp_;
  std::uint32_t stepStamp_ = 0;
  float maxRadius_ = 0.5f;
  std::vector<Headway> headways_;
  std::vector<std::uint32_t> freeHeadways_;
  int rebuildsSinceReorder_ = 0;
  struct ReorderTables {
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> taken;
    std::vector<std::byte> bytes;
  };
  ReorderTables reorder_;

  NeighbourGrid grid_;
  CrowdWalls walls_;
  FlowFields fields_;

  // the step's share of the stats
  std::uint64_t moveNanos_ = 0, writeNanos_ = 0, gridNanos_ = 0, separationNanos_ = 0, moves_ = 0;
};

// Registers CrowdSystem for scene files, automation and tests.
void RegisterCrowdSystem(engine::Registry& r);

}  // namespace kit
