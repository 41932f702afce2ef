#include "platform/kit/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/engine/reflection.h"
#include "platform/engine/simd.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/wall_clock.h"

namespace kit {

namespace {

constexpr float kImpactDamping = 6.0f;  // 1/s: a knockback fades to a third in about 0.2 s
constexpr float kMaxPushShare = 0.5f;   // a tick pushes an agent at most half its radius
constexpr int kReorderEvery = 4;        // builds of the neighbour grid between two sorts of the agents into cell order

}  // namespace

CrowdSystem* CrowdSystem::Find(engine::World& world) { return world.Unique<CrowdSystem>(); }

CrowdSystem& CrowdSystem::For(engine::World& world) {
  if (CrowdSystem* s = Find(world)) return *s;
  // Its Awake makes it the world's one.
  return *world.CreateObject("CrowdSystem")->Add<CrowdSystem>();
}

void CrowdSystem::Awake() {
  // One per world: a second one (placed in a scene by mistake) stays idle.
  if (!world().ClaimUnique(*this)) return;
  StartRoutine(Drive());
}

engine::Routine CrowdSystem::Drive() {
  for (;;) {
    co_await engine::NextFrame();
    RunFrame();
  }
}

void CrowdSystem::RunFrame() {
  fields_.AdvanceBuild(walls_);
  const std::vector<std::uint32_t>& moved = ticks_.RunDueTicks(world(), fields_.lastSteps());
  if (!moved.empty()) {
    std::vector<std::uint32_t> indices;
    indices.reserve(moved.size());
    for (std::uint32_t id : moved)
      if (id < indexOfId_.size() && indexOfId_[id] != kNoIndex) indices.push_back(indexOfId_[id]);
    StepAgents(indices);
  }
}

std::uint32_t CrowdSystem::TakeHeadway(const void* owner) {
  std::uint32_t number;
  if (!freeHeadways_.empty()) {
    number = freeHeadways_.back();
    freeHeadways_.pop_back();
  } else {
    headways_.emplace_back();
    number = static_cast<std::uint32_t>(headways_.size());
  }
  Headway& h = headways_[number - 1];
  h = Headway{};
  h.owner = owner;
  return number;
}

void CrowdSystem::GiveHeadway(std::uint32_t number, const void* owner) {
  if (number == 0 || number > headways_.size() || headways_[number - 1].owner != owner) return;
  headways_[number - 1] = Headway{};
  freeHeadways_.push_back(number);
}

CrowdStats CrowdSystem::stats() const {
  const TickStats& t = ticks_.stats();
  const FieldStats& f = fields_.stats();
  CrowdStats s;
  s.moveNanos = moveNanos_;
  s.writeNanos = writeNanos_;
  // Steering is the pathfinders' ticks and the slices of fields built, which it otherwise pays for.
  s.steerNanos = t.tickNanos[static_cast<std::size_t>(Tick::PathfinderMyupdate)] + f.sliceNanos;
  s.fieldNanos = f.fieldNanos;
  s.gridNanos = gridNanos_;
  s.separationNanos = separationNanos_;
  s.moves = moves_;
  s.steers = f.steers;
  s.fields = f.fields;
  s.wholeFields = f.wholeFields;
  s.pairBuilds = grid_.builds();
  s.tickNanos = t.tickNanos;
  s.tickWorks = t.tickWorks;
  return s;
}

// ---------------------------------------------------------------- agents

std::uint32_t CrowdSystem::AddAgent(TopDownController& c) {
  std::uint32_t id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(indexOfId_.size());
    indexOfId_.push_back(kNoIndex);
  }
  engine::Object& o = c.object();
  engine::Vec3 p = o.position();
  auto index = static_cast<std::uint32_t>(x_.size());
  indexOfId_[id] = index;
  idOfIndex_.push_back(id);
  x_.push_back(p.x);
  z_.push_back(p.z);
  vx_.push_back(0);
  vz_.push_back(0);
  ix_.push_back(0);
  iz_.push_back(0);
  kx_.push_back(0);
  kz_.push_back(0);
  float r = c.EffectiveRadius();
  r_.push_back(r);
  maxRadius_ = std::max(maxRadius_, r);
  std::uint8_t f = 0;
  if (c.enabled()) f |= kAgentEnabled;
  if (c.collisionsEnabled) f |= kAgentCollisions;
  if (c.freeMovement) f |= kAgentFreeMovement;
  if (c.isZombie) f |= kAgentZombie;
  else f |= kAgentHeavy;
  flags_.push_back(f);
  lastMove_.push_back(world().timeUnits());
  written_.push_back(p);
  object_.push_back(&o);
  controller_.push_back(&c);
  health_.push_back(o.Get<Health>());
  character_.push_back(o.Get<Character>());
  nx_.push_back(p.x);
  nz_.push_back(p.z);
  // Joins the neighbour grid at its next build, the next step.
  grid_.AgentAdded(index);
  if (dueStamp_.size() == index) dueStamp_.push_back(0);
  return id;
}

void CrowdSystem::RemoveAgent(std::uint32_t id) {
  if (id >= indexOfId_.size() || indexOfId_[id] == kNoIndex) return;
  std::uint32_t i = indexOfId_[id];
  auto last = static_cast<std::uint32_t>(x_.size() - 1);
  auto moveLast = [&](auto& v) {
    v[i] = v[last];
    v.pop_back();
  };
  moveLast(x_);
  moveLast(z_);
  moveLast(vx_);
  moveLast(vz_);
  moveLast(ix_);
  moveLast(iz_);
  moveLast(kx_);
  moveLast(kz_);
  moveLast(r_);
  moveLast(flags_);
  moveLast(lastMove_);
  moveLast(written_);
  moveLast(object_);
  moveLast(controller_);
  moveLast(health_);
  moveLast(character_);
  moveLast(nx_);
  moveLast(nz_);
  std::uint32_t movedId = idOfIndex_[last];
  idOfIndex_[i] = movedId;
  idOfIndex_.pop_back();
  if (movedId != id) indexOfId_[movedId] = i;
  indexOfId_[id] = kNoIndex;
  freeIds_.push_back(id);
  if (dueStamp_.size() == last + 1) moveLast(dueStamp_);
  grid_.AgentRemoved(i, last);
}

void CrowdSystem::ReorderAgents() {
  const std::size_t n = x_.size();
  if (n < 2 || !grid_.Covers(n)) return;
  // Its tables stay from one sort to the next: fresh ones would each be new pages to fault in.
  std::vector<std::uint32_t>& order = reorder_.order;
  order.clear();
  std::vector<std::uint8_t>& taken = reorder_.taken;
  taken.assign(n, 0);
  for (std::uint32_t i : grid_.cellOrder())
    if (i < n && !taken[i]) {
      taken[i] = 1;
      order.push_back(i);
    }
  for (std::uint32_t i = 0; i < n; ++i)
    if (!taken[i]) order.push_back(i);
  std::vector<std::byte>& scratch = reorder_.bytes;
  auto permute = [&](auto& v) {
    using T = typename std::remove_reference_t<decltype(v)>::value_type;
    static_assert(std::is_trivially_copyable_v<T>);
    // The element's size; some of the arrays hold pointers, which is what the check suspects.
    constexpr std::size_t kSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
    scratch.resize(n * kSize);
    // Plain pointers: a byte store could be any vector's size, so each copy would reload them.
    std::byte* out = scratch.data();
    const T* in = v.data();
    const std::uint32_t* from = order.data();
    for (std::size_t k = 0; k < n; ++k) std::memcpy(out + k * kSize, in + from[k], kSize);
    std::memcpy(v.data(), out, n * kSize);
  };
  for (std::vector<float>* v : {&x_, &z_, &vx_, &vz_, &ix_, &iz_, &kx_, &kz_, &r_}) permute(*v);
  permute(flags_);
  permute(lastMove_);
  permute(written_);
  permute(object_);
  permute(controller_);
  permute(health_);
  permute(character_);
  // The step's scratch (the places after it, nx_ and nz_) is written before it is read.
  permute(idOfIndex_);
  for (std::uint32_t k = 0; k < n; ++k) indexOfId_[idOfIndex_[k]] = k;
  // The grid names the old places: the step builds it again at once.
  grid_.Forget(n);
}

void CrowdSystem::SetInput(std::uint32_t id, engine::Vec2 v) {
  std::uint32_t i = indexOfId_[id];
  ix_[i] = v.x;
  iz_[i] = v.y;
}

engine::Vec2 CrowdSystem::Input(std::uint32_t id) const {
  std::uint32_t i = indexOfId_[id];
  return {ix_[i], iz_[i]};
}

engine::Vec2 CrowdSystem::Velocity(std::uint32_t id) const {
  std::uint32_t i = indexOfId_[id];
  return {vx_[i], vz_[i]};
}

void CrowdSystem::AddImpact(std::uint32_t id, engine::Vec2 dv) {
  std::uint32_t i = indexOfId_[id];
  kx_[i] += dv.x;
  kz_[i] += dv.y;
}

void CrowdSystem::SetAgentFlag(std::uint32_t id, std::uint8_t flag, bool on) {
  std::uint32_t i = indexOfId_[id];
  grid_.MarkStale();
  if (on)
    flags_[i] = static_cast<std::uint8_t>(flags_[i] | flag);
  else
    flags_[i] = static_cast<std::uint8_t>(flags_[i] & ~flag);
}

void CrowdSystem::Teleport(std::uint32_t id, engine::Vec3 p) {
  std::uint32_t i = indexOfId_[id];
  x_[i] = p.x;
  z_[i] = p.z;
  nx_[i] = p.x;
  nz_[i] = p.z;
  vx_[i] = vz_[i] = kx_[i] = kz_[i] = 0;
  written_[i] = p;
  grid_.MarkStale();
}

// ---------------------------------------------------------------- the step

void CrowdSystem::StepAgents(const std::vector<std::uint32_t>& due) {
  const std::uint64_t began = WallNanos();
  engine::World& w = world();
  const std::int64_t now = w.timeUnits();
  walls_.Refresh();
  // The grid and its pairs stand until two agents could have closed in on each other by the
  // margin, or agents came, went, jumped or changed.
  if (grid_.NeedsBuild(Agents(), walls_.version())) {
    // Agents drift away from the order their cells were sorted in; putting the dense arrays
    // back in cell order now and then keeps the step reading memory in sequence.
    if (++rebuildsSinceReorder_ >= kReorderEvery) {
      rebuildsSinceReorder_ = 0;
      ReorderAgents();
    }
    grid_.Build(Agents(), maxRadius_, walls_.width(), walls_.height(), walls_.version());
  }
  const std::uint64_t gridBuilt = WallNanos();
  gridNanos_ += gridBuilt - began;
  const std::size_t n = x_.size();
  ++stepStamp_;
  dueStamp_.resize(n, 0);
  for (std::uint32_t i : due) dueStamp_[i] = stepStamp_;
  const NeighbourGrid::Push* pp = grid_.Separate(Agents());

  separationNanos_ += WallNanos() - gridBuilt;
  const float perUnit = 1.0f / static_cast<float>(engine::kTimeUnitsPerSecond);
  // One agent, any kind.
  auto stepOne = [&](std::uint32_t i) {
    const std::uint8_t f = flags_[i];
    if (dueStamp_[i] != stepStamp_ || !(f & kAgentEnabled)) return;
    float dt = static_cast<float>(now - lastMove_[i]) * perUnit;
    lastMove_[i] = now;
    const float x = x_[i], z = z_[i], r = r_[i];
    if (!(f & kAgentFreeMovement)) {
      nx_[i] = x;
      nz_[i] = z;
      vx_[i] = vz_[i] = 0;
      return;
    }
    float mx = (ix_[i] + kx_[i]) * dt, mz = (iz_[i] + kz_[i]) * dt;
    if (kx_[i] != 0 || kz_[i] != 0) {
      float fade = std::exp(-kImpactDamping * dt);
      kx_[i] *= fade;
      kz_[i] *= fade;
      if (std::abs(kx_[i]) + std::abs(kz_[i]) < 0.01f) kx_[i] = kz_[i] = 0;
    }
    if (f & kAgentCollisions) {
      float px = pp[i].x, pz = pp[i].z;
      float pl = std::sqrt(px * px + pz * pz), cap = r * kMaxPushShare;
      if (pl > cap) {
        px *= cap / pl;
        pz *= cap / pl;
      }
      mx += px;
      mz += pz;
      const engine::Vec2 to = walls_.Walk(x, z, r, mx, mz, std::sqrt(mx * mx + mz * mz));
      nx_[i] = to.x;
      nz_[i] = to.y;
    } else {
      nx_[i] = x + mx;
      nz_[i] = z + mz;
    }
    if (f & kAgentZombie) {
      // Zombies skip measuring: their velocity is the one they asked for.
      vx_[i] = ix_[i] + kx_[i];
      vz_[i] = iz_[i] + kz_[i];
    } else if (dt > 0) {
      vx_[i] = (nx_[i] - x) / dt;
      vz_[i] = (nz_[i] - z) / dt;
    }
  };
  // The common case four at a time: due zombies that collide and carry no knockback, the same
  // operations in the same order as one at a time. Any other agent sends its four the long way.
  // The wall test comes in a second pass: a branch on a move just worked out would stall the
  // arithmetic of the groups behind it.
  using namespace engine::simd;
  constexpr std::uint8_t kPlain = kAgentEnabled | kAgentFreeMovement | kAgentCollisions | kAgentZombie;
  constexpr std::uint32_t kPlainFour = kPlain * 0x01010101u;
  const F4 pushShare = Set(kMaxPushShare), one = Set(1), zero = Set(0), noWalls = Set(1e9f);
  const int mapWidth = walls_.width();
  const F4 mapW = Set(static_cast<float>(mapWidth)), mapH = Set(static_cast<float>(walls_.height()));
  const std::uint32_t groups = static_cast<std::uint32_t>(n / 4);
  plainGroup_.resize(groups);
  for (auto* v : {&mx_, &mz_, &len_}) v->resize(n);
  // Plain pointers: the byte stores below would otherwise make the compiler read every array's
  // address again for every four agents.
  const float *xs = x_.data(), *zs = z_.data(), *rs = r_.data(), *ixs = ix_.data(), *izs = iz_.data();
  const float *kxs = kx_.data(), *kzs = kz_.data();
  float *mxs = mx_.data(), *mzs = mz_.data(), *lens = len_.data(), *nxs = nx_.data(), *nzs = nz_.data();
  float *vxs = vx_.data(), *vzs = vz_.data();
  const std::uint8_t *flags = flags_.data(), *rings = walls_.clearance();
  const std::uint32_t* stamps = dueStamp_.data();
  std::int64_t* moved = lastMove_.data();
  std::uint8_t* groupOf = plainGroup_.data();
  for (std::uint32_t g = 0; g < 4 * groups; g += 4) {
    std::uint32_t fourFlags;
    std::memcpy(&fourFlags, flags + g, 4);
    const bool plain = ((fourFlags & kPlainFour) == kPlainFour) &
                       (stamps[g] == stepStamp_) & (stamps[g + 1] == stepStamp_) & (stamps[g + 2] == stepStamp_) &
                       (stamps[g + 3] == stepStamp_) & (Bits((Load(kxs + g) == zero) & (Load(kzs + g) == zero)) == 15);
    groupOf[g / 4] = 0;
    if (!plain) {
      for (std::uint32_t l = g; l < g + 4; ++l) stepOne(l);
      continue;
    }
    F4 dt;
    if (moved[g] == moved[g + 1] && moved[g] == moved[g + 2] && moved[g] == moved[g + 3]) {
      dt = Set(static_cast<float>(now - moved[g]) * perUnit);
    } else {
      float dts[4];
      for (std::uint32_t l = 0; l < 4; ++l) dts[l] = static_cast<float>(now - moved[g + l]) * perUnit;
      dt = Load(dts);
    }
    for (std::uint32_t l = g; l < g + 4; ++l) moved[l] = now;
    const F4 x = Load(xs + g), z = Load(zs + g), r = Load(rs + g);
    const F4 vx = Load(ixs + g) + Load(kxs + g), vz = Load(izs + g) + Load(kzs + g);
    F4 px, pz;
    Deinterleave(&pp[g].x, px, pz);
    const F4 pl = Sqrt(px * px + pz * pz), cap = r * pushShare;
    const F4 scale = Select(cap < pl, cap / pl, one);
    const F4 mx = vx * dt + px * scale, mz = vz * dt + pz * scale;
    const F4 len = Sqrt(mx * mx + mz * mz);
    Store(mxs + g, mx);
    Store(mzs + g, mz);
    Store(lens + g, len);
    Store(nxs + g, x + mx);
    Store(nzs + g, z + mz);
    Store(vxs + g, vx);
    Store(vzs + g, vz);
    // The lanes that may reach a wall, by the rings of open floor round their cells (no map, no
    // walls; off the map every lane counts as near).
    F4 ring = noWalls;
    if (mapWidth != 0) {
      const M4 onMap = (zero <= x) & (zero <= z) & (x < mapW) & (z < mapH);
      // The cell index in whole numbers: in floats it would round on maps past 4 096 a side.
      std::int32_t cols[4], rows[4];
      StoreInts(cols, Select(onMap, x, zero));
      StoreInts(rows, Select(onMap, z, zero));
      float around[4];
      for (int l = 0; l < 4; ++l)
        around[l] = rings[static_cast<std::size_t>(rows[l]) * static_cast<std::size_t>(mapWidth) + static_cast<std::size_t>(cols[l])];
      ring = Select(onMap, Load(around), zero);
    }
    groupOf[g / 4] = static_cast<std::uint8_t>(kMovedTogether | Bits(ring < r + len));
  }
  // The lanes near a wall, listed without a branch; of them, those the finer test cannot clear,
  // listed the same way; those walk the long way, in substeps.
  nearWalls_.resize(n + 4);
  std::uint32_t* listed = nearWalls_.data();
  std::size_t near = 0;
  for (std::uint32_t g = 0; g < 4 * groups; g += 4) {
    const unsigned lanes = groupOf[g / 4] & 15u;
    for (std::uint32_t l = 0; l < 4; ++l) {
      listed[near] = g + l;
      near += lanes >> l & 1;
    }
  }
  std::size_t walking = 0;
  for (std::size_t k = 0; k < near; ++k) {
    const std::uint32_t i = listed[k];
    listed[walking] = i;
    walking += !walls_.NoWallWithin(xs[i], zs[i], rs[i] + lens[i]);
  }
  std::size_t at = 0;
  const CrowdWalls::WalkArrays walks{xs, zs, rs, mxs, mzs, lens, nxs, nzs};
  for (; at + 8 <= walking; at += 8) walls_.WalkNearWallsEight(listed + at, walks);
  for (; at < walking; ++at) {
    const std::uint32_t i = listed[at];
    const engine::Vec2 to = walls_.WalkNearWalls(xs[i], zs[i], rs[i], mxs[i], mzs[i], lens[i]);
    nxs[i] = to.x;
    nzs[i] = to.y;
  }
  for (std::uint32_t i = 4 * groups; i < n; ++i) stepOne(i);

  const std::uint64_t writeBegan = WallNanos();
  moveNanos_ += writeBegan - began;
  // Writing back touches every moved object once, scattered over the heap: ask for each a few
  // agents ahead so the misses overlap.
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < std::min(kAhead, due.size()); ++k) object_[due[k]]->PrefetchTransform();
  for (std::size_t k = 0; k < due.size(); ++k) {
    if (k + kAhead < due.size()) object_[due[k + kAhead]]->PrefetchTransform();
    const std::uint32_t i = due[k];
    if (dueStamp_[i] != stepStamp_ || !(flags_[i] & kAgentEnabled)) continue;
    engine::Vec3 p = object_[i]->position();
    if (!(p == written_[i])) {
      // Moved by someone else since the last step (a spawner, a set piece): that place wins.
      x_[i] = p.x;
      z_[i] = p.z;
      written_[i] = p;
      grid_.MarkStale();
      continue;
    }
    x_[i] = nx_[i];
    z_[i] = nz_[i];
    // Players stick to the ground; zombies keep their height.
    engine::Vec3 np{x_[i], (flags_[i] & kAgentZombie) ? p.y : 0.0f, z_[i]};
    if (!(np == p)) object_[i]->SetPosition(np);
    written_[i] = np;
  }
  writeNanos_ += WallNanos() - writeBegan;
  ++moves_;
}

void RegisterCrowdSystem(engine::Registry& r) {
  r.Register<CrowdSystem>("CrowdSystem")
      .Computed("agents", [](const CrowdSystem& c) { return c.agentCount(); })
      .Computed("flowFields", [](const CrowdSystem& c) { return c.fieldCount(); })
      .Computed("stats", [](const CrowdSystem& c) {
        const CrowdStats s = c.stats();
        return engine::Json{{"moveNanos", s.moveNanos}, {"steerNanos", s.steerNanos}, {"fieldNanos", s.fieldNanos},
                            {"moves", s.moves}, {"steers", s.steers}, {"fields", s.fields}};
      })
      .Computed("ticks", [](const CrowdSystem& c) {
        engine::Json j = engine::Json::object();
        for (std::size_t k = 0; k < kTickKinds; ++k)
          j[TickName(static_cast<Tick>(k))] = c.ticks().TicksRunning(static_cast<Tick>(k));
        return j;
      });
}

}  // namespace kit
