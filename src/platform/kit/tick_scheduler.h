#pragma once
// The shared scheduler that runs every throttled tick of the kit: a slot a running tick, and per
// kind of tick a queue of the ticks waiting for their next work. It is part of the world's crowd
// system, which runs it once a frame and moves the agents its controllers' ticks gather.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace kit {

class TickScheduler;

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
  // The component's enable and disable callbacks, forwarded (see TickedComponent).
  void Enabled(engine::Component& owner, TickClient& client);
  void Disabled(engine::Component& owner);

  bool running() const;
  bool begun() const { return begun_; }
  Tick tick() const { return tick_; }
  // Works done so far and the frame of the last one (-1: none yet), for tools and tests.
  std::uint32_t works() const;
  std::int64_t lastWorkFrame() const;

 private:
  friend class TickScheduler;
  // The scheduler is a part of the world's crowd system, whose object guards it.
  engine::Ref<TickScheduler> scheduler_;
  std::uint32_t slot_ = 0, generation_ = 0;
  bool begun_ = false;  // Begin ran: activation begins the tick again after a deactivation
  Tick tick_ = Tick::Count;
  // Counts of ended ticks; a running tick counts in the scheduler's dense slot table.
  std::uint32_t works_ = 0;
  std::int64_t lastWorkFrame_ = -1;
};

// A tick's state for tools and tests: whether it runs, its works so far and the frame of the last.
nlohmann::json DescribeTick(const TickRunner& t);

// Where the scheduler's time goes, for tools and benchmarks (wall-clock nanoseconds, never read
// by the simulation).
struct TickStats {
  // Each kind of tick's works and their time (the controllers' kinds only gather their agents
  // for the crowd step, timed by the crowd).
  std::array<std::uint64_t, kTickKinds> tickNanos{}, tickWorks{};
};

class TickScheduler {
 public:
  TickScheduler();
  TickScheduler(const TickScheduler&) = delete;
  TickScheduler& operator=(const TickScheduler&) = delete;

  std::uint32_t StartTick(Tick kind, TickClient& client, engine::Component& owner, bool workAtOnce, TickRunner& runner);
  void StopTick(std::uint32_t slot, std::uint32_t generation);
  void SetTickEnabled(std::uint32_t slot, std::uint32_t generation, bool enabled);
  bool TickLive(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots_.size() && slots_[slot].live && slots_[slot].generation == generation;
  }
  std::size_t TicksRunning(Tick kind) const { return running_[static_cast<std::size_t>(kind)]; }
  // Runs the ticks due on this frame, kind by kind in the frame's order, and answers the agent
  // ids of the controllers whose tick came, for the crowd step that moves them. `steerField`
  // is the field the pathfinders steer by: a crowd's steers read it all over, so it is asked
  // for as a whole before their works.
  const std::vector<std::uint32_t>& RunDueTicks(engine::World& world, std::span<const std::uint8_t> steerField);

  const TickStats& stats() const { return stats_; }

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

  void Queue(std::uint32_t slot, Tick kind, std::int64_t now, std::int64_t frame);
  void FreeSlot(std::uint32_t slot);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::array<DueQueue, kTickKinds> queues_;
  std::array<std::size_t, kTickKinds> running_{};
  std::array<std::int64_t, kTickKinds> intervalUnits_{};
  std::vector<std::uint32_t> batch_;  // the controllers' agents of this frame
  std::vector<Due> due_;              // of the kind being run
  TickStats stats_;
};

}  // namespace kit
