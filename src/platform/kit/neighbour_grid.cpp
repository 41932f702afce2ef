#include "platform/kit/neighbour_grid.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/engine/simd.h"

namespace kit {

namespace {

constexpr float kRelax = 0.5f;        // share of an overlap undone per tick: smooth, no jitter
constexpr float kCoincident = 1e-5f;  // metres: closer than this, two agents count as on top of each other
constexpr float kPushesNoOne = -1e9f;  // the radius the pair search sees for an agent that does not collide
// Metres: pairs of agents closer than their radii plus this are listed when the grid is built;
// the list serves until the two agents that moved furthest since could have closed in on each
// other by it.
constexpr float kPairMargin = 0.6f;
// Metres the searches of the grid reach past an agent's radius: it stands while no agent has
// moved further than the pair margin.
constexpr float kGridSlack = 0.6f;
static_assert(kPairMargin <= kGridSlack);

}  // namespace

void NeighbourGrid::Build(const GridAgents& agents, float maxRadius, int mapW, int mapH, std::uint32_t wallsVersion) {
  const std::size_t n = agents.count;
  cellSize_ = std::max(1.0f, 2 * maxRadius + kPairMargin);
  if (mapW > 0) {
    gridX0_ = 0;
    gridZ0_ = 0;
    gridW_ = static_cast<int>(std::ceil(static_cast<float>(mapW) / cellSize_));
    gridH_ = static_cast<int>(std::ceil(static_cast<float>(mapH) / cellSize_));
  } else {
    float x0 = 0, z0 = 0, x1 = 1, z1 = 1;
    if (n > 0) {
      x0 = x1 = agents.x[0];
      z0 = z1 = agents.z[0];
      for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, agents.x[i]);
        x1 = std::max(x1, agents.x[i]);
        z0 = std::min(z0, agents.z[i]);
        z1 = std::max(z1, agents.z[i]);
      }
    }
    gridX0_ = x0;
    gridZ0_ = z0;
    // Far-flung agents without a map share border cells rather than grow the grid without end.
    gridW_ = std::clamp(static_cast<int>((x1 - x0) / cellSize_) + 1, 1, 1024);
    gridH_ = std::clamp(static_cast<int>((z1 - z0) / cellSize_) + 1, 1, 1024);
  }
  const std::size_t cells = static_cast<std::size_t>(gridW_) * static_cast<std::size_t>(gridH_);
  cellStart_.assign(cells + 1, 0);
  cellOf_.resize(n);
  // Counting sort: counts per cell, running totals (each cell's end), then each agent placed
  // at its cell's end moving down, in reverse, so a cell keeps the agents' order.
  // Plain pointers and values: a store to any of the arrays could otherwise be a store to the
  // grid's own fields, and each agent would read them all again.
  const float inv = 1.0f / cellSize_, x0 = gridX0_, z0 = gridZ0_;
  const int lastCol = gridW_ - 1, lastRow = gridH_ - 1, width = gridW_;
  const float *xs = agents.x, *zs = agents.z, *rs = agents.r;
  const std::uint8_t* flags = agents.flags;
  std::uint32_t *cellOf = cellOf_.data(), *start = cellStart_.data();
  for (std::size_t i = 0; i < n; ++i) {
    if (!(flags[i] & kAgentEnabled)) {
      cellOf[i] = kNone;
      continue;
    }
    const int cx = std::clamp(static_cast<int>((xs[i] - x0) * inv), 0, lastCol);
    const int cz = std::clamp(static_cast<int>((zs[i] - z0) * inv), 0, lastRow);
    const auto c = static_cast<std::uint32_t>(cz * width + cx);
    cellOf[i] = c;
    ++start[c];
  }
  for (std::size_t c = 1; c < cells; ++c) start[c] += start[c - 1];
  const std::uint32_t placed = cells ? start[cells - 1] : 0;
  start[cells] = placed;
  cellItems_.resize(placed);
  for (auto* v : {&sx_, &sz_, &sr_, &sh_}) v->resize(placed + 3);
  std::uint32_t* items = cellItems_.data();
  float *sxs = sx_.data(), *szs = sz_.data(), *srs = sr_.data(), *shs = sh_.data();
  for (std::size_t i = n; i-- > 0;) {
    const std::uint32_t c = cellOf[i];
    if (c == kNone) continue;
    const std::uint32_t k = --start[c];
    items[k] = static_cast<std::uint32_t>(i);
    // Cell-ordered copies: the neighbours of a cell are read from contiguous memory.
    sxs[k] = xs[i];
    szs[k] = zs[i];
    srs[k] = (flags[i] & kAgentCollisions) ? rs[i] : kPushesNoOne;
    shs[k] = (flags[i] & kAgentHeavy) ? 1.0f : 0.0f;
  }
  FindPairs(agents);
  wallsVersion_ = wallsVersion;
}

void NeighbourGrid::AgentsInCircle(engine::Vec2 c, float radius, float maxRadius, const GridAgents& agents,
                                   std::vector<std::uint32_t>& out) const {
  out.clear();
  if (cellItems_.empty()) return;
  float reach = radius + maxRadius + kGridSlack;
  int cx0 = std::clamp(static_cast<int>(std::floor((c.x - reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cx1 = std::clamp(static_cast<int>(std::floor((c.x + reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cz0 = std::clamp(static_cast<int>(std::floor((c.y - reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  int cz1 = std::clamp(static_cast<int>(std::floor((c.y + reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  for (int cz = cz0; cz <= cz1; ++cz)
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto cell = static_cast<std::size_t>(cz * gridW_ + cx);
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        std::uint32_t i = cellItems_[k];
        if (i >= agents.count) continue;
        float dx = agents.x[i] - c.x, dz = agents.z[i] - c.y, rr = radius + agents.r[i];
        if (dx * dx + dz * dz <= rr * rr) out.push_back(i);
      }
    }
}

void NeighbourGrid::AgentsNearSegment(engine::Vec2 a, engine::Vec2 b, float pad, float maxRadius, std::size_t agentCount,
                                      std::vector<std::uint32_t>& out) const {
  out.clear();
  if (cellItems_.empty()) return;
  float reach = pad + maxRadius + kGridSlack;
  int cx0 = std::clamp(static_cast<int>(std::floor((std::min(a.x, b.x) - reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cx1 = std::clamp(static_cast<int>(std::floor((std::max(a.x, b.x) + reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cz0 = std::clamp(static_cast<int>(std::floor((std::min(a.y, b.y) - reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  int cz1 = std::clamp(static_cast<int>(std::floor((std::max(a.y, b.y) + reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  for (int cz = cz0; cz <= cz1; ++cz)
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto cell = static_cast<std::size_t>(cz * gridW_ + cx);
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
        if (cellItems_[k] < agentCount) out.push_back(cellItems_[k]);
    }
}

void NeighbourGrid::FindPairs(const GridAgents& agents) {
  using namespace engine::simd;
  const int gw = gridW_, gh = gridH_;
  const std::size_t sorted = cellItems_.size();
  const std::uint32_t* items = cellItems_.data();
  const float *xs = sx_.data(), *zs = sz_.data(), *rs = sr_.data(), *hs = sh_.data();
  const F4 zero = Set(0), margin = Set(kPairMargin);
  std::size_t found = 0;
  // The pair arrays only grow: room for `more` entries past the ones found.
  auto room = [&](std::size_t more) {
    if (pairA_.size() >= found + more) return;
    const std::size_t size = 2 * (found + more);
    pairA_.resize(size);
    pairB_.resize(size);
    pairRadii_.resize(size);
    pairShareA_.resize(size);
  };
  // Cell by cell: a row of the grid is contiguous in cell order, so the neighbours ahead of an
  // agent are two runs, the rest of its own row up to the next cell and the three cells above.
  // Only the occupied cells: most of a map's cells are empty.
  for (std::uint32_t k0 = 0; k0 < sorted;) {
    const std::uint32_t cell = cellOf_[items[k0]];
    const std::uint32_t k1 = cellStart_[cell + 1];
    const int cz = static_cast<int>(cell) / gw, cx = static_cast<int>(cell) - cz * gw;
    const std::size_t row = static_cast<std::size_t>(cz) * static_cast<std::size_t>(gw);
    const int c0 = std::max(cx - 1, 0), c1 = std::min(cx + 1, gw - 1);
    const std::uint32_t sameEnd = cellStart_[row + static_cast<std::size_t>(c1) + 1];
    std::uint32_t a0 = 0, a1 = 0;
    if (cz + 1 < gh) {
      a0 = cellStart_[row + static_cast<std::size_t>(gw + c0)];
      a1 = cellStart_[row + static_cast<std::size_t>(gw + c1) + 1];
    }
    // Room for every agent of the cell: its candidates, and the four entries a run's last
    // group writes past them.
    room(static_cast<std::size_t>(k1 - k0) * (sameEnd - k0 + a1 - a0 + 8));
    std::uint32_t *outA = pairA_.data(), *outB = pairB_.data();
    for (std::uint32_t k = k0; k < k1; ++k) {
      if (rs[k] < 0) continue;
      const F4 kx = Set(xs[k]), kz = Set(zs[k]), kr = Set(rs[k]);
      // The candidates from..to, four at a time, as pairs of places in cell order. Every lane
      // is written and only the listed ones advance the count: no branch on the distance. Of
      // the candidates only about one in four is a pair: what the push needs of a pair is worked
      // out afterwards, for the listed ones alone.
      const auto scan = [&](std::uint32_t from, std::uint32_t to) {
        const F4 end = Set(static_cast<float>(to));
        for (std::uint32_t m = from; m < to; m += 4) {
          const F4 dx = kx - Load(xs + m), dz = kz - Load(zs + m), rr = kr + Load(rs + m), reach = rr + margin;
          // An agent that pushes no one has a negative radius.
          const int on = Bits((dx * dx + dz * dz < reach * reach) & (zero < rr) & (Lanes(static_cast<float>(m)) < end));
          StoreSame(outA + found, k);
          found += static_cast<std::size_t>(ListLanes(outB + found, m, on));
        }
      };
      scan(k + 1, sameEnd);
      scan(a0, a1);
    }
    k0 = k1;
  }
  // From places in cell order to agents, with the pair's radii together. Equals share an
  // overlap; a player is not shoved by zombies, so of a pair of a player and a zombie the one
  // moves all of it: those few pairs go last, with the share that moves the first, so that the
  // push of the many needs none.
  std::size_t equals = 0;
  unequal_.clear();
  {
    std::uint32_t *outA = pairA_.data(), *outB = pairB_.data();
    float* outR = pairRadii_.data();
    for (std::size_t p = 0; p < found; ++p) {
      const std::uint32_t a = outA[p], b = outB[p];
      if (hs[a] != hs[b]) [[unlikely]] {
        unequal_.push_back({items[a], items[b], rs[a] + rs[b], 0.5f + 0.5f * (hs[b] - hs[a])});
        continue;
      }
      outR[equals] = rs[a] + rs[b];
      outA[equals] = items[a];
      outB[equals] = items[b];
      ++equals;
    }
  }
  // Whole lanes for the push: pairs that never push fill the last of each part.
  const auto pad = [&](std::size_t& at) {
    room(4);
    for (; at % 4; ++at) {
      pairA_[at] = pairB_[at] = 0;
      pairRadii_[at] = -1;
      pairShareA_[at] = 0;
    }
  };
  pad(equals);
  equalPairs_ = equals;
  found = equals;
  room(unequal_.size() + 4);
  for (const UnequalPair& u : unequal_) {
    pairA_[found] = u.a;
    pairB_[found] = u.b;
    pairRadii_[found] = u.radii;
    pairShareA_[found] = u.shareA;
    ++found;
  }
  pad(found);
  pairCount_ = found;
  builtX_.assign(agents.x, agents.x + agents.count);
  builtZ_.assign(agents.z, agents.z + agents.count);
  stale_ = false;
  ++builds_;
}

const NeighbourGrid::Push* NeighbourGrid::Separate(const GridAgents& agents) {
  using namespace engine::simd;
  push_.assign(agents.count, {0, 0});
  const float *xs = agents.x, *zs = agents.z, *radii = pairRadii_.data(), *shares = pairShareA_.data();
  const std::uint32_t *pa = pairA_.data(), *pb = pairB_.data();
  Push* pp = push_.data();
  const F4 zero = Set(0), one = Set(1), half = Set(0.5f), relax = Set(kRelax), tiny = Set(kCoincident);
  // Four pairs at a time and no branch on the overlap: the square roots and divisions of many
  // pairs are under way at once instead of each waiting on the last. Equals first, each moved
  // by half the push.
  const auto pushPairs = [&](std::size_t from, std::size_t to, auto equals) {
    for (std::size_t p = from; p < to; p += 4) {
      const std::uint32_t *a = pa + p, *b = pb + p;
      const F4 dx = Gather(xs, a) - Gather(xs, b), dz = Gather(zs, a) - Gather(zs, b);
      const F4 d = Sqrt(dx * dx + dz * dz);
      const F4 overlap = Max(Load(radii + p) - d, zero);
      const F4 push = overlap * relax / Max(d, tiny);
      float ax[4], az[4], bx[4], bz[4];
      if constexpr (equals) {
        Store(ax, dx * push * half);
        Store(az, dz * push * half);
      } else {
        const F4 share = Load(shares + p);
        Store(ax, dx * push * share);
        Store(az, dz * push * share);
        Store(bx, dx * push * (one - share));
        Store(bz, dz * push * (one - share));
      }
      if (const int on = Bits((d < tiny) & (zero < overlap))) [[unlikely]] {
        // Exactly on top of each other: split along a direction fixed by the pair.
        float over[4];
        Store(over, overlap);
        for (int l = 0; l < 4; ++l) {
          if (!(on & (1 << l))) continue;
          const std::uint32_t lo = std::min(a[l], b[l]), hi = std::max(a[l], b[l]);
          const float ang = static_cast<float>((lo * 2654435761u + hi) % 6283u) * 0.001f;
          const float sign = a[l] == lo ? 1.0f : -1.0f, f = over[l] * kRelax;
          const float sa = equals ? 0.5f : shares[p + static_cast<std::size_t>(l)];
          const float ux = sign * std::cos(ang) * f, uz = sign * std::sin(ang) * f;
          ax[l] = ux * sa;
          az[l] = uz * sa;
          bx[l] = ux * (1 - sa);
          bz[l] = uz * (1 - sa);
        }
      }
      for (int l = 0; l < 4; ++l) {
        pp[a[l]].x += ax[l];
        pp[a[l]].z += az[l];
        // Equals: the same push, the other way (a split of coincident ones too: half is exact).
        pp[b[l]].x -= equals ? ax[l] : bx[l];
        pp[b[l]].z -= equals ? az[l] : bz[l];
      }
    }
  };
  pushPairs(0, equalPairs_, std::true_type{});
  pushPairs(equalPairs_, pairCount_, std::false_type{});
  return push_.data();
}

bool NeighbourGrid::Outrun(const GridAgents& agents) const {
  using namespace engine::simd;
  // Two agents that were not listed as a pair were further apart than their radii and the
  // margin; they can touch only once their moves since add up to more than the margin. The two
  // furthest moves bound every pair's: the player, the fastest walker, does not count twice.
  const std::size_t n = agents.count;
  if (builtX_.size() != n) return true;
  const float *xs = agents.x, *zs = agents.z, *bx = builtX_.data(), *bz = builtZ_.data();
  // Per lane the two furthest (squared), of different agents.
  F4 first = Set(0), second = Set(0);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const F4 ex = Load(xs + i) - Load(bx + i), ez = Load(zs + i) - Load(bz + i), d = ex * ex + ez * ez;
    second = Max(second, Min(first, d));
    first = Max(first, d);
  }
  float far[8];
  Store(far, first);
  Store(far + 4, second);
  float top = 0, next = 0;
  const auto take = [&](float d) {
    next = std::max(next, std::min(top, d));
    top = std::max(top, d);
  };
  for (float d : far) take(d);
  for (; i < n; ++i) {
    const float ex = xs[i] - bx[i], ez = zs[i] - bz[i];
    take(ex * ex + ez * ez);
  }
  return std::sqrt(top) + std::sqrt(next) > kPairMargin;
}

void NeighbourGrid::AgentAdded(std::uint32_t index) {
  if (cellOf_.size() == index) cellOf_.push_back(kNone);
  stale_ = true;
}

void NeighbourGrid::AgentRemoved(std::uint32_t i, std::uint32_t last) {
  stale_ = true;
  if (cellOf_.size() == last + 1) {
    auto patch = [&](std::uint32_t cell, std::uint32_t from, std::uint32_t to) {
      if (cell == kNone) return;
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
        if (cellItems_[k] == from) {
          cellItems_[k] = to;
          return;
        }
    };
    patch(cellOf_[i], i, kNone);
    if (last != i) patch(cellOf_[last], last, i);
    cellOf_[i] = cellOf_[last];
    cellOf_.pop_back();
  } else {
    cellItems_.clear();
    std::fill(cellStart_.begin(), cellStart_.end(), 0u);
  }
}

void NeighbourGrid::Forget(std::size_t n) {
  stale_ = true;
  cellItems_.clear();
  std::fill(cellStart_.begin(), cellStart_.end(), 0u);
  cellOf_.assign(n, kNone);
}

}  // namespace kit
