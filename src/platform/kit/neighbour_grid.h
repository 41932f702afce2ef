#pragma once
// The crowd's neighbour grid: its agents sorted into square cells (a counting sort), the pairs
// of agents that may touch, listed when it is built and standing while no two agents could have
// closed in on each other unlisted, and the separation that pushes those pairs apart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace kit {

// An agent's flags in the crowd's arrays.
inline constexpr std::uint8_t kAgentEnabled = 1;       // controller enabled (else it neither moves nor pushes)
inline constexpr std::uint8_t kAgentCollisions = 2;    // collides with walls and others
inline constexpr std::uint8_t kAgentFreeMovement = 4;  // the controller's guard
inline constexpr std::uint8_t kAgentZombie = 8;        // zombie variant of the controller tick
inline constexpr std::uint8_t kAgentHeavy = 16;        // not pushed around by zombies (players)

// The crowd's agents as the grid reads them: the dense arrays, one entry an agent.
struct GridAgents {
  const float *x, *z, *r;
  const std::uint8_t* flags;
  std::size_t count;
};

class NeighbourGrid {
 public:
  struct Push {
    float x, z;
  };

  // Whether the grid is to be built again before a step: agents came, went, jumped or changed,
  // the walls it covers changed, or two agents may have closed in on each other unlisted.
  bool NeedsBuild(const GridAgents& agents, std::uint32_t wallsVersion) const {
    return stale_ || wallsVersion != wallsVersion_ || Outrun(agents);
  }
  void MarkStale() { stale_ = true; }
  // Sorts the agents into cells and lists their pairs. The grid covers the map (mapW by mapH
  // metres) or, without one (mapW 0), the agents.
  void Build(const GridAgents& agents, float maxRadius, int mapW, int mapH, std::uint32_t wallsVersion);
  // The listed pairs pushed apart: each agent's push on this step.
  const Push* Separate(const GridAgents& agents);

  // Candidate agents near a segment or a circle (callers test exactly).
  void AgentsNearSegment(engine::Vec2 a, engine::Vec2 b, float pad, float maxRadius, std::size_t agentCount,
                         std::vector<std::uint32_t>& out) const;
  void AgentsInCircle(engine::Vec2 c, float radius, float maxRadius, const GridAgents& agents,
                      std::vector<std::uint32_t>& out) const;

  // ---- the crowd's arrays changed
  // A new agent at `index` joins at the next build; until then the grid's arrays keep their size.
  void AgentAdded(std::uint32_t index);
  // The agent at `index` is gone and the last, at `last`, took its place: the grid names agents
  // by index, so it is patched for searches later in this frame (the removed one reads as empty
  // until the next build).
  void AgentRemoved(std::uint32_t index, std::uint32_t last);
  // Whether the grid lists the n agents there are, in cell order: the order to sort the arrays
  // into, after which the grid, naming the old places, is forgotten.
  bool Covers(std::size_t n) const { return cellOf_.size() == n; }
  const std::vector<std::uint32_t>& cellOrder() const { return cellItems_; }
  void Forget(std::size_t n);

  std::size_t pairCount() const { return pairCount_; }
  std::uint64_t builds() const { return builds_; }

 private:
  // An empty entry: no cell for an agent, no agent in a cell's list.
  static constexpr std::uint32_t kNone = 0xffffffffu;
  void FindPairs(const GridAgents& agents);
  // Whether agents may have moved far enough since the last build to touch unlisted.
  bool Outrun(const GridAgents& agents) const;

  float cellSize_ = 1, gridX0_ = 0, gridZ0_ = 0;
  int gridW_ = 0, gridH_ = 0;
  std::vector<std::uint32_t> cellStart_, cellItems_, cellOf_;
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
  std::vector<UnequalPair> unequal_;    // scratch of the pair search
  std::vector<float> builtX_, builtZ_;  // places at the last build
  bool stale_ = true;                   // agents came, went, jumped or changed since
  std::uint32_t wallsVersion_ = 0;      // of the walls at the last build
  std::vector<Push> push_;              // separation of each agent on this step
  std::uint64_t builds_ = 0;
};

}  // namespace kit
