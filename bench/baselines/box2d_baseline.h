#pragma once
// Outside baseline for the crowd benchmark's collision and separation: the scenario's zombies as
// rigid circles steered in a straight line at the player, no pathfinding, pushed apart and kept
// out of the walls by a 2D physics world. The library's types stay in the .cpp.
#include <cstddef>
#include <memory>

#include "crowd_scenario_data.h"

namespace crowd_bench {

class Box2dBaseline {
 public:
  // Builds the world: static boxes for the walls, one dynamic circle per zombie.
  explicit Box2dBaseline(const Scenario& scenario);
  ~Box2dBaseline();
  Box2dBaseline(const Box2dBaseline&) = delete;
  Box2dBaseline& operator=(const Box2dBaseline&) = delete;

  // One frame: `t` is the game time in seconds at the frame's start, `dt` its length in seconds.
  void Step(float t, float dt);
  // Bytes of the world, its bodies, fixtures, shapes, broad-phase nodes and live contacts, from
  // their sizes (the packaged library has no allocator hook). A floor: the library's block
  // allocator rounds each object up to its size class and keeps freed blocks, and its broad-phase
  // buffers are not counted.
  std::size_t BytesUsed() const;
  std::size_t AgentCount() const;
  // Where zombie `i` (in the scenario's order) stands now.
  Point AgentPosition(std::size_t i) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace crowd_bench
