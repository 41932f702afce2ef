#pragma once
// The world the crowd benchmark and its outside baselines all run: a walled 200 m x 200 m floor,
// N zombies spread over it and one player walking a fixed loop. Plain data and no engine types,
// so every side builds its own world from the same numbers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace crowd_bench {

// A point on the ground plane, metres (z is north).
struct Point {
  float x = 0;
  float z = 0;
};

// A wall block on whole 1 m cells: x in [minX, maxX), z in [minZ, maxZ).
struct WallRect {
  int minX = 0;
  int minZ = 0;
  int maxX = 0;
  int maxZ = 0;
};

// One run's world: the floor plan, the zombies and the player's path.
struct Scenario {
  static constexpr int kSize = 200;             // metres per side, 1 m cells
  static constexpr float kAgentRadius = 0.35f;  // metres
  static constexpr float kMinSpeed = 1.6f;      // m/s, slowest zombie
  static constexpr float kMaxSpeed = 2.6f;      // m/s, fastest zombie; the player outruns them all
  // MakeScenario's player loop: a circle round the middle.
  static constexpr float kLoopCentreX = 100;    // metres
  static constexpr float kLoopCentreZ = 100;    // metres
  static constexpr float kLoopRadius = 60;      // metres
  static constexpr float kPlayerSpeed = 3;      // m/s along the loop

  // Wall blocks covering every wall cell.
  std::vector<WallRect> walls;
  // 1 where a cell is wall, indexed [z * kSize + x] with x, z the cell's lower corner.
  std::vector<std::uint8_t> wallCells;
  // Zombie start positions and top speeds (m/s), one each.
  std::vector<Point> starts;
  std::vector<float> speeds;
  // The player's closed path, walked from its first corner at playerSpeed (m/s), and the
  // distance along it to each corner; the last entry is the whole loop's length.
  std::vector<Point> loop;
  std::vector<float> loopDistance;
  float playerSpeed = 0;

  bool IsWall(int x, int z) const {
    if (x < 0 || z < 0 || x >= kSize || z >= kSize) return true;
    return wallCells[static_cast<std::size_t>(z) * kSize + static_cast<std::size_t>(x)] != 0;
  }

  void SetPlayerLoop(std::vector<Point> corners, float speed) {
    if (corners.empty() || speed < 0) throw std::invalid_argument("crowd scenario: the player needs a loop");
    loop = std::move(corners);
    playerSpeed = speed;
    loopDistance.assign(1, 0.0f);
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Point a = loop[i], b = loop[(i + 1) % loop.size()];
      loopDistance.push_back(loopDistance.back() + std::hypot(b.x - a.x, b.z - a.z));
    }
  }

  // Where the player is `t` seconds into the run.
  Point PlayerAt(float t) const {
    const float length = loopDistance.back();
    if (length <= 0) return loop.front();
    float d = std::fmod(t * playerSpeed, length);
    if (d < 0) d += length;
    const auto i = static_cast<std::size_t>(
        std::upper_bound(loopDistance.begin(), loopDistance.end(), d) - loopDistance.begin() - 1);
    const Point a = loop[i], b = loop[(i + 1) % loop.size()];
    const float f = (d - loopDistance[i]) / (loopDistance[i + 1] - loopDistance[i]);
    return {a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f};
  }

  // The floor plan as a map grid text ('#' wall, '.' floor, 'P' the player's start), row 0 at
  // the top (highest z), so our own benchmark can load the same walls as a MapGrid.
  std::string MapText() const {
    const Point p = PlayerAt(0);
    const int px = static_cast<int>(std::floor(p.x));
    const int pz = static_cast<int>(std::floor(p.z));
    std::string text;
    text.reserve(static_cast<std::size_t>(kSize) * (kSize + 1));
    for (int row = 0; row < kSize; ++row) {
      const int z = kSize - 1 - row;
      for (int x = 0; x < kSize; ++x) text += IsWall(x, z) ? '#' : (x == px && z == pz ? 'P' : '.');
      text += '\n';
    }
    return text;
  }
};

namespace detail {

// Splitmix64: the same numbers on every compiler and library, unlike the standard distributions.
class ScenarioRng {
 public:
  explicit ScenarioRng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi] inclusive.
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // Uniform in [lo, hi).
  float Float(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) * 0x1p-24f; }

 private:
  std::uint64_t state_;
};

// Does the block cross the band the player walks in? The band is wider than the path so the
// zombies chasing along the loop have room too.
inline bool CrossesLoop(const WallRect& w) {
  constexpr float kBand = 4;  // metres either side of the loop kept free of walls
  const float cx = Scenario::kLoopCentreX, cz = Scenario::kLoopCentreZ;
  const float nearX = std::clamp(cx, static_cast<float>(w.minX), static_cast<float>(w.maxX)) - cx;
  const float nearZ = std::clamp(cz, static_cast<float>(w.minZ), static_cast<float>(w.maxZ)) - cz;
  const float farX = std::max(std::abs(w.minX - cx), std::abs(w.maxX - cx));
  const float farZ = std::max(std::abs(w.minZ - cz), std::abs(w.maxZ - cz));
  const float nearest = std::sqrt(nearX * nearX + nearZ * nearZ);
  const float farthest = std::sqrt(farX * farX + farZ * farZ);
  return nearest <= Scenario::kLoopRadius + kBand && farthest >= Scenario::kLoopRadius - kBand;
}

inline std::vector<WallRect> MakeWalls(std::uint64_t seed) {
  constexpr int kS = Scenario::kSize;
  constexpr int kBlocks = 40;      // interior wall blocks wanted
  constexpr int kGap = 3;          // metres of floor kept between any two walls, border included
  constexpr int kMinLength = 2;    // metres
  constexpr int kMaxLength = 12;   // metres
  constexpr int kAttempts = 5000;  // placements tried before settling for fewer blocks
  std::vector<WallRect> walls = {{0, 0, kS, 1}, {0, kS - 1, kS, kS}, {0, 1, 1, kS - 1}, {kS - 1, 1, kS, kS - 1}};
  ScenarioRng rng(seed);
  int placed = 0;
  for (int attempt = 0; attempt < kAttempts && placed < kBlocks; ++attempt) {
    const int length = rng.Int(kMinLength, kMaxLength);
    const bool eastWest = rng.Int(0, 1) == 0;
    const int w = eastWest ? length : 1;
    const int h = eastWest ? 1 : length;
    const int x = rng.Int(1 + kGap, kS - 1 - kGap - w);
    const int z = rng.Int(1 + kGap, kS - 1 - kGap - h);
    const WallRect block{x, z, x + w, z + h};
    if (CrossesLoop(block)) continue;
    // Blocks that never come within kGap of each other cannot close off any floor.
    const bool crowded = std::any_of(walls.begin() + 4, walls.end(), [&](const WallRect& o) {
      return block.minX - kGap < o.maxX && o.minX < block.maxX + kGap && block.minZ - kGap < o.maxZ &&
             o.minZ < block.maxZ + kGap;
    });
    if (crowded) continue;
    walls.push_back(block);
    ++placed;
  }
  return walls;
}

// Every floor cell reached from the player's start, four-way; the benchmark means nothing if
// some zombies are walled in, so a retuned wall pattern that does that is refused here.
inline void CheckFloorConnected(const Scenario& s) {
  constexpr int kS = Scenario::kSize;
  const Point start = s.PlayerAt(0);
  std::vector<std::uint8_t> seen(s.wallCells);
  std::vector<int> open = {static_cast<int>(start.z) * kS + static_cast<int>(start.x)};
  seen[static_cast<std::size_t>(open.front())] = 1;
  std::size_t reached = 0;
  while (!open.empty()) {
    const int cell = open.back();
    open.pop_back();
    ++reached;
    const int x = cell % kS, z = cell / kS;
    for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      if (s.IsWall(x + dx, z + dz)) continue;
      const int next = (z + dz) * kS + x + dx;
      if (seen[static_cast<std::size_t>(next)] != 0) continue;
      seen[static_cast<std::size_t>(next)] = 1;
      open.push_back(next);
    }
  }
  const auto floor = static_cast<std::size_t>(std::count(s.wallCells.begin(), s.wallCells.end(), 0));
  if (reached != floor) throw std::logic_error("crowd scenario: the walls cut off part of the floor");
}

}  // namespace detail

// The scenario for `n` zombies: the player circles the middle counter-clockwise from its east
// point. The walls depend on `seed` only, so runs with different n share one floor plan; the
// zombies start at least 20 m from the player, on cells with floor all round.
inline Scenario MakeScenario(int n, std::uint32_t seed) {
  constexpr int kS = Scenario::kSize;
  constexpr float kMinStartDistance = 20;  // metres from the player's start
  constexpr int kLoopCorners = 720;  // the circle as a polygon; its sides stray under 1 mm inside
  Scenario s;
  std::vector<Point> circle;
  for (int i = 0; i < kLoopCorners; ++i) {
    const double angle = 2 * std::numbers::pi * i / kLoopCorners;
    circle.push_back({Scenario::kLoopCentreX + Scenario::kLoopRadius * static_cast<float>(std::cos(angle)),
                      Scenario::kLoopCentreZ + Scenario::kLoopRadius * static_cast<float>(std::sin(angle))});
  }
  s.SetPlayerLoop(std::move(circle), Scenario::kPlayerSpeed);
  s.walls = detail::MakeWalls(seed);
  s.wallCells.assign(static_cast<std::size_t>(kS) * kS, 0);
  for (const WallRect& w : s.walls) {
    for (int z = w.minZ; z < w.maxZ; ++z) {
      for (int x = w.minX; x < w.maxX; ++x) s.wallCells[static_cast<std::size_t>(z) * kS + x] = 1;
    }
  }
  detail::CheckFloorConnected(s);

  const Point player = s.PlayerAt(0);
  constexpr float kReach = kMinStartDistance + 0.75f;  // a start lies within 0.71 m of its cell's centre
  std::vector<int> cells;
  for (int z = 0; z < kS; ++z) {
    for (int x = 0; x < kS; ++x) {
      bool clear = true;
      for (int dz = -1; dz <= 1 && clear; ++dz) {
        for (int dx = -1; dx <= 1 && clear; ++dx) clear = !s.IsWall(x + dx, z + dz);
      }
      const float ox = static_cast<float>(x) + 0.5f - player.x, oz = static_cast<float>(z) + 0.5f - player.z;
      if (clear && ox * ox + oz * oz >= kReach * kReach) cells.push_back(z * kS + x);
    }
  }
  // Past one zombie per cell, each cell splits into k x k slots. From 2 x 2 (the 100 000 run) the
  // circles start overlapping: this floor cannot hold that many 0.35 m zombies apart.
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  const int k = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count) / cells.size()))));
  const std::size_t slots = cells.size() * static_cast<std::size_t>(k) * k;
  std::vector<std::uint32_t> order(slots);
  for (std::size_t i = 0; i < slots; ++i) order[i] = static_cast<std::uint32_t>(i);
  detail::ScenarioRng rng(static_cast<std::uint64_t>(seed) ^ 0xC0FFEE1234567ull);
  s.starts.reserve(count);
  s.speeds.reserve(count);
  const float slot = 1.0f / static_cast<float>(k);
  for (std::size_t i = 0; i < count; ++i) {
    // A partial shuffle: distinct slots, in an order that mixes the map's regions.
    const std::size_t pick = i + static_cast<std::size_t>(rng.Next() % (slots - i));
    std::swap(order[i], order[pick]);
    const std::uint32_t slotIndex = order[i];
    const int cell = cells[slotIndex / static_cast<std::uint32_t>(k * k)];
    const int sub = static_cast<int>(slotIndex % static_cast<std::uint32_t>(k * k));
    const float x = static_cast<float>(cell % kS) + slot * (static_cast<float>(sub % k) + rng.Float(0.25f, 0.75f));
    const float z = static_cast<float>(cell / kS) + slot * (static_cast<float>(sub / k) + rng.Float(0.25f, 0.75f));
    s.starts.push_back({x, z});
    s.speeds.push_back(rng.Float(Scenario::kMinSpeed, Scenario::kMaxSpeed));
  }
  return s;
}

// A scenario on another floor plan, such as the one the engine benchmark loads: kSize rows of
// kSize map grid cells, top row first ('#', 'o', 'T', '~' and 'b' block walking; give it a border,
// nothing else keeps the zombies in), with the zombies' starts and top speeds (m/s) and the
// corners of the player's closed path with its speed (m/s).
inline Scenario ScenarioFromRows(const std::vector<std::string>& rows, std::vector<Point> starts,
                                 std::vector<float> speeds, std::vector<Point> loop, float playerSpeed) {
  constexpr int kS = Scenario::kSize;
  const bool square = rows.size() == static_cast<std::size_t>(kS) &&
                      std::all_of(rows.begin(), rows.end(), [](const std::string& r) { return r.size() == kS; });
  if (!square) throw std::invalid_argument("crowd scenario: the floor plan must be 200 rows of 200 cells");
  if (starts.size() != speeds.size()) throw std::invalid_argument("crowd scenario: one speed per start");
  Scenario s;
  s.wallCells.assign(static_cast<std::size_t>(kS) * kS, 0);
  for (int row = 0; row < kS; ++row) {
    const int z = kS - 1 - row;
    for (int x = 0; x < kS; ++x) {
      const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
      if (c == '#' || c == 'o' || c == 'T' || c == '~' || c == 'b') s.wallCells[static_cast<std::size_t>(z) * kS + x] = 1;
    }
  }
  // Runs of wall cells along each row, merged downwards while a run below has the same ends: a
  // few hundred boxes for a city of blocks instead of one per cell.
  std::vector<std::size_t> open;  // walls reaching down to the row just done, west to east
  for (int z = kS - 1; z >= 0; --z) {
    std::vector<std::size_t> reaching;
    std::size_t o = 0;
    for (int x = 0; x < kS;) {
      if (!s.IsWall(x, z)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < kS && s.IsWall(end, z)) ++end;
      while (o < open.size() && s.walls[open[o]].minX < x) ++o;
      if (o < open.size() && s.walls[open[o]].minX == x && s.walls[open[o]].maxX == end) {
        s.walls[open[o]].minZ = z;
        reaching.push_back(open[o]);
      } else {
        s.walls.push_back({x, z, end, z + 1});
        reaching.push_back(s.walls.size() - 1);
      }
      x = end;
    }
    open.swap(reaching);
  }
  s.starts = std::move(starts);
  s.speeds = std::move(speeds);
  s.SetPlayerLoop(std::move(loop), playerSpeed);
  return s;
}

}  // namespace crowd_bench
