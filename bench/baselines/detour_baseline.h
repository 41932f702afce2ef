#pragma once
// Outside baseline for the crowd benchmark: the scenario's zombies as a navmesh crowd (paths,
// obstacle avoidance, separation), retargeted at the moving player the way games usually drive
// one. The library's types stay in the .cpp, so the benchmark needs only this header.
#include <cstddef>
#include <memory>

#include "crowd_scenario_data.h"

namespace crowd_bench {

class DetourBaseline {
 public:
  static constexpr std::size_t kMaxAgents = 16383;

  // Builds the navmesh from the floor and walls and adds every zombie, aimed at the player's
  // start. Slow (navmesh build): keep it out of the timed part. Throws std::invalid_argument past
  // kMaxAgents zombies, the most the library's crowd can hold.
  explicit DetourBaseline(const Scenario& scenario);
  ~DetourBaseline();
  DetourBaseline(const DetourBaseline&) = delete;
  DetourBaseline& operator=(const DetourBaseline&) = delete;

  // One frame: `t` is the game time in seconds at the frame's start, `dt` its length in seconds.
  void Step(float t, float dt);
  // Bytes the navmesh and the crowd hold now, as asked of the library's allocator.
  std::size_t BytesUsed() const;
  std::size_t AgentCount() const;
  // Where zombie `i` (in the scenario's order) stands now.
  Point AgentPosition(std::size_t i) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace crowd_bench
