#include "platform/kit/crowd.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/engine/simd.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/map_grid.h"

namespace kit {

namespace {

constexpr float kImpactDamping = 6.0f;   // 1/s: a knockback fades to a third in about 0.2 s
constexpr float kRelax = 0.5f;           // share of an overlap undone per tick: smooth, no jitter
constexpr float kMaxPushShare = 0.5f;    // a tick pushes an agent at most half its radius
constexpr std::size_t kMaxFields = 8;    // flow fields kept at once (one per target cell in use)
constexpr float kSightRange = 8.0f;      // metres: closer than this, a visible target is walked to straight
constexpr float kCoincident = 1e-5f;     // metres: closer than this, two agents count as on top of each other
constexpr float kPushesNoOne = -1e9f;    // the radius the pair search sees for an agent that does not collide
constexpr float kOnTheWall = 1e-12f;     // square metres: a centre this near a wall cell is inside it
constexpr int kReorderEvery = 4;         // rebuilds of the neighbour grid between two sorts of the agents into cell order
// Metres: pairs of agents closer than their radii plus this are listed when the neighbour grid
// is built; the list serves until the two agents that moved furthest since could have closed
// in on each other by it.
constexpr float kPairMargin = 0.6f;
// Metres the searches of the neighbour grid reach past an agent's radius: it stands while no
// agent has moved further than the pair margin.
constexpr float kGridSlack = 0.6f;
static_assert(kPairMargin <= kGridSlack);
constexpr std::uint32_t kOrth = 10, kDiag = 14;  // flow field step costs, tenths of a metre
// Flow field steps: 1-8 name a neighbour by these offsets (minus one), kNoStep none.
constexpr int kStepX[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, kStepZ[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr std::uint8_t kNoStep = 0;

// Substeps shorter than the radius for a move of len: no wall is ever skipped, whatever the speed.
int Substeps(float len, float r) {
  const float maxStep = std::max(0.05f, std::min(r, 0.45f));
  return std::max(1, static_cast<int>(std::ceil(len / maxStep)));
}

std::uint64_t Nanos() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Ticks run kind by kind in this order on a frame, so that what thinks runs before what walks:
// brains, aiming and pathfinders choose, characters and movement hand the choice to the
// controllers, and the controllers move last, all in one crowd step.
constexpr Tick kOrder[] = {Tick::BrainMyupdate,    Tick::AimMyupdate,     Tick::PathfinderMyupdate,
                           Tick::PathMyupdate,     Tick::FollowerMyupdate, Tick::MyupdateZombie,
                           Tick::MyupdatePlayer,   Tick::MovementMyupdate, Tick::SwitcherMyupdate,
                           Tick::MyupdateZ,        Tick::ControllerMyupdate};

bool IsControllerTick(Tick t) { return t == Tick::MyupdateZ || t == Tick::ControllerMyupdate; }

}  // namespace

float TickInterval(Tick t) {
  switch (t) {
    case Tick::MyupdateZombie: return 0.065f;
    case Tick::MyupdatePlayer: return 0.016f;
    case Tick::MovementMyupdate: return 0.15f;
    case Tick::MyupdateZ: return 0.016f;
    case Tick::ControllerMyupdate: return 0.016f;
    case Tick::BrainMyupdate: return 0.1f;
    case Tick::PathfinderMyupdate: return 0.12f;
    case Tick::AimMyupdate: return 0.15f;
    case Tick::SwitcherMyupdate: return 0.1f;
    case Tick::PathMyupdate: return 0.1f;
    case Tick::FollowerMyupdate: return 0.1f;
    case Tick::Count: break;
  }
  return 0.1f;
}

const char* TickName(Tick t) {
  switch (t) {
    case Tick::MyupdateZombie: return "MyupdateZombie";
    case Tick::MyupdatePlayer: return "MyupdatePlayer";
    case Tick::MovementMyupdate: return "CharacterMovement.Myupdate";
    case Tick::MyupdateZ: return "MyupdateZ";
    case Tick::ControllerMyupdate: return "TopDownController.Myupdate";
    case Tick::BrainMyupdate: return "AIBrain.Myupdate";
    case Tick::PathfinderMyupdate: return "Pathfinder.Myupdate";
    case Tick::AimMyupdate: return "AIShoot.Myupdate";
    case Tick::SwitcherMyupdate: return "WeaponModelSwitcher.Myupdate";
    case Tick::PathMyupdate: return "WaypointPath.Myupdate";
    case Tick::FollowerMyupdate: return "PathFollower.Myupdate";
    case Tick::Count: break;
  }
  return "?";
}

// ---------------------------------------------------------------- TickRunner

void TickRunner::Begin(engine::Component& owner, TickClient& client, Tick tick) {
  End();
  begun_ = true;
  tick_ = tick;
  CrowdSystem& s = CrowdSystem::For(owner.world());
  system_ = s.RefTo(&s);
  // The brain waits before it works; every other tick works at once.
  s.StartTick(tick, client, owner, tick != Tick::BrainMyupdate, *this);
}

void TickRunner::End() {
  if (CrowdSystem* s = system_.Get()) s->StopTick(slot_, generation_);
  generation_ = 0;
}

void TickRunner::Cancel() {
  End();
  begun_ = false;
}

void TickRunner::Enabled(engine::Component& owner, TickClient& client) {
  if (!begun_) return;
  if (running())
    system_->SetTickEnabled(slot_, generation_, true);
  else
    Begin(owner, client, tick_);
}

void TickRunner::Disabled(engine::Component& owner) {
  if (!running()) return;
  // A deactivated or removed object ends the tick; a disabled component only suspends it.
  if (!owner.object().activeInHierarchy() || owner.object().isBeingRemoved())
    End();
  else
    system_->SetTickEnabled(slot_, generation_, false);
}

bool TickRunner::running() const {
  CrowdSystem* s = system_.Get();
  return s && generation_ != 0 && s->TickLive(slot_, generation_);
}

std::uint32_t TickRunner::works() const {
  CrowdSystem* s = system_.Get();
  return s && generation_ != 0 && s->TickLive(slot_, generation_) ? s->slots_[slot_].works : works_;
}

std::int64_t TickRunner::lastWorkFrame() const {
  CrowdSystem* s = system_.Get();
  return s && generation_ != 0 && s->TickLive(slot_, generation_) ? s->slots_[slot_].lastWorkFrame : lastWorkFrame_;
}

void CrowdSystem::DueQueue::PopFront() {
  ++head;
  // Drop the consumed front now and then, so the ring stays as long as what waits.
  if (head == items.size()) {
    items.clear();
    head = 0;
  } else if (head >= 1024 && head * 2 >= items.size()) {
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
}

// ---------------------------------------------------------------- the system

CrowdSystem::CrowdSystem() {
  for (std::size_t k = 0; k < kTickKinds; ++k) intervalUnits_[k] = engine::SecondsToUnits(TickInterval(static_cast<Tick>(k)));
}
CrowdSystem::~CrowdSystem() = default;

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
    RunDueTicks();
  }
}

// ---------------------------------------------------------------- scheduler

std::uint32_t CrowdSystem::StartTick(Tick kind, TickClient& client, engine::Component& owner, bool workAtOnce,
                                     TickRunner& runner) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[slot];
  s.client = &client;
  s.owner = &owner;
  s.runner = &runner;
  s.kind = kind;
  s.live = true;
  s.enabled = owner.enabled();
  s.agentId = 0;
  s.works = runner.works_;
  s.lastWorkFrame = runner.lastWorkFrame_;
  if (IsControllerTick(kind))
    if (auto* c = dynamic_cast<TopDownController*>(&owner)) s.agentId = c->agentId();
  runner.slot_ = slot;
  runner.generation_ = s.generation;
  ++running_[static_cast<std::size_t>(kind)];
  std::uint32_t generation = s.generation;
  if (workAtOnce && s.enabled) {
    ++s.works;
    s.lastWorkFrame = world().frame();
    // A controller's first tick has no elapsed time to move by; the others do their work now.
    if (!IsControllerTick(kind)) client.OnTick(kind);
    if (!TickLive(slot, generation)) return slot;
  }
  Queue(slot, kind, world().timeUnits(), world().frame());
  return slot;
}

void CrowdSystem::Queue(std::uint32_t slot, Tick kind, std::int64_t now, std::int64_t frame) {
  queues_[static_cast<std::size_t>(kind)].PushBack({now + intervalUnits_[static_cast<std::size_t>(kind)], frame + 1, slot,
                                                     slots_[slot].generation});
}

void CrowdSystem::FreeSlot(std::uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.live) return;
  --running_[static_cast<std::size_t>(s.kind)];
  if (s.runner) {
    s.runner->works_ = s.works;
    s.runner->lastWorkFrame_ = s.lastWorkFrame;
  }
  s.live = false;
  s.client = nullptr;
  s.owner = nullptr;
  s.runner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(slot);
}

void CrowdSystem::StopTick(std::uint32_t slot, std::uint32_t generation) {
  if (TickLive(slot, generation)) FreeSlot(slot);
}

void CrowdSystem::SetTickEnabled(std::uint32_t slot, std::uint32_t generation, bool enabled) {
  if (TickLive(slot, generation)) slots_[slot].enabled = enabled;
}

bool CrowdSystem::TickLive(std::uint32_t slot, std::uint32_t generation) const {
  return slot < slots_.size() && slots_[slot].live && slots_[slot].generation == generation;
}

void CrowdSystem::RunDueTicks() {
  engine::World& w = world();
  const std::int64_t now = w.timeUnits();
  const std::int64_t frame = w.frame();
  AdvanceBuild();
  batch_.clear();
  for (Tick kind : kOrder) {
    auto& q = queues_[static_cast<std::size_t>(kind)];
    // Each kind is timed as a whole batch (steering as the pathfinders'): a clock read per work
    // would cost more than some of the works it measures.
    const std::uint64_t kindBegan = Nanos();
    // Entries are in waking order: each kind has one interval and time only goes forward. The
    // due ones are taken out first (a work queues nothing due on this frame), so the components
    // can be asked for well ahead of their work.
    due_.clear();
    while (!q.empty() && q.front().wake <= now && q.front().minFrame <= frame) {
      due_.push_back(q.front());
      q.PopFront();
    }
    // The components of a crowd are cold when their tick comes and each is reached through the
    // last: the slot far ahead, its component nearer, what the component's work reads nearest.
    constexpr std::size_t kSlotAhead = 16, kClientAhead = 8, kPartsAhead = 4;
    // A crowd's steers read one byte each of the field towards its target, all over the map: the
    // whole field is asked for at once (a few hundred lines) rather than missed byte by byte.
    if (kind == Tick::PathfinderMyupdate && !due_.empty() && lastAsk_.field < fields_.size()) {
      const std::vector<std::uint8_t>& steps = fields_[lastAsk_.field].next;
      for (std::size_t b = 0; b < steps.size(); b += 64) __builtin_prefetch(steps.data() + b);
    }
    for (std::size_t j = 0; j < due_.size(); ++j) {
      if (j + kSlotAhead < due_.size()) {
        // A slot may straddle two lines: both ends.
        const Slot* ahead = &slots_[due_[j + kSlotAhead].slot];
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead + 1) - 1);
      }
      if (j + kClientAhead < due_.size()) {
        // The component's own fields and those of its tick's side may lie on different lines.
        const Slot& ahead = slots_[due_[j + kClientAhead].slot];
        __builtin_prefetch(ahead.owner);
        __builtin_prefetch(ahead.client);
      }
      if (j + kPartsAhead < due_.size())
        if (TickClient* next = slots_[due_[j + kPartsAhead].slot].client) next->PrefetchTick(kind);
      const Due d = due_[j];
      if (!TickLive(d.slot, d.generation)) continue;
      Slot& s = slots_[d.slot];
      if (!s.enabled) {
        // A disabled component that has since lost its object ends here (no callback tells it).
        if (!s.owner->object().activeInHierarchy())
          FreeSlot(d.slot);
        else
          Queue(d.slot, kind, now, frame);
        continue;
      }
      ++s.works;
      s.lastWorkFrame = frame;
      if (IsControllerTick(kind)) {
        batch_.push_back(s.agentId);
        Queue(d.slot, kind, now, frame);
        continue;
      }
      s.client->OnTick(kind);
      // The work may have ended its own tick (death, deactivation) or grown the slot table.
      if (TickLive(d.slot, d.generation)) Queue(d.slot, kind, now, frame);
    }
    const std::uint64_t spent = Nanos() - kindBegan;
    stats_.tickNanos[static_cast<std::size_t>(kind)] += spent;
    stats_.tickWorks[static_cast<std::size_t>(kind)] += due_.size();
    if (kind == Tick::PathfinderMyupdate) stats_.steerNanos += spent;
  }
  if (!batch_.empty()) {
    std::vector<std::uint32_t> indices;
    indices.reserve(batch_.size());
    for (std::uint32_t id : batch_)
      if (id < indexOfId_.size() && indexOfId_[id] != kUnreachable) indices.push_back(indexOfId_[id]);
    StepAgents(indices);
  }
}

// ---------------------------------------------------------------- the map

void CrowdSystem::SetMap(MapGrid* m) {
  map_ = m ? m->RefTo(m) : engine::Ref<MapGrid>();
  wallsOf_ = nullptr;
  RefreshWalls();
}

void CrowdSystem::MapGone(MapGrid* m) {
  if (map_.Get() == m) map_ = {};
  wallsOf_ = nullptr;
  RefreshWalls();
}

MapGrid* CrowdSystem::map() const { return map_.Get(); }

void CrowdSystem::RefreshWalls() {
  const MapGrid* m = map_.Get();
  if (m && !m->loaded()) m = nullptr;
  if (m == wallsOf_ && (!m || m->revision() == wallsRevision_)) return;
  wallsOf_ = m;
  pairsStale_ = true;  // the neighbour grid covers the map
  fields_.clear();
  building_ = -1;
  lastAsk_ = {};
  if (!m) {
    mapW_ = mapH_ = 0;
    walk_.clear();
    shotBlock_.clear();
    return;
  }
  wallsRevision_ = m->revision();
  const GridData& g = *m->grid();
  mapW_ = g.width();
  mapH_ = g.height();
  walk_.assign(static_cast<std::size_t>(mapW_) * static_cast<std::size_t>(mapH_), 0);
  shotBlock_.assign(walk_.size(), 0);
  padW_ = mapW_ + 2;
  walkPad_.assign(static_cast<std::size_t>(padW_) * static_cast<std::size_t>(mapH_ + 2), 0);
  for (int row = 0; row < mapH_; ++row) {
    int zi = mapH_ - 1 - row;
    for (int col = 0; col < mapW_; ++col) {
      std::size_t i = static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col);
      walk_[i] = CellWalkable(g.At(col, row)) ? 1 : 0;
      shotBlock_[i] = CellBlocksShots(g.At(col, row)) ? 1 : 0;
      walkPad_[static_cast<std::size_t>((zi + 1) * padW_ + col + 1)] = walk_[i];
    }
  }
  // Clearance: how many rings of open floor surround a cell (up to 3). Walkers whose reach stays
  // inside their cell's rings skip the wall test altogether.
  clearance_.assign(walk_.size(), 0);
  std::vector<std::uint8_t> level(walk_);
  for (std::uint8_t ring = 1; ring <= 3; ++ring) {
    std::vector<std::uint8_t> next(level.size(), 0);
    for (int zi = 1; zi + 1 < mapH_; ++zi)
      for (int col = 1; col + 1 < mapW_; ++col) {
        bool all = true;
        for (int dz = -1; dz <= 1 && all; ++dz)
          for (int dx = -1; dx <= 1 && all; ++dx)
            all = level[static_cast<std::size_t>((zi + dz) * mapW_ + col + dx)] != 0;
        if (!all) continue;
        next[static_cast<std::size_t>(zi * mapW_ + col)] = 1;
        clearance_[static_cast<std::size_t>(zi * mapW_ + col)] = ring;
      }
    level.swap(next);
  }
  wallsAround_.assign(walk_.size(), 0);
  for (int zi = 0; zi < mapH_; ++zi)
    for (int col = 0; col < mapW_; ++col) {
      std::uint8_t around = 0;
      for (int k = 0; k < 8; ++k)
        if (!walkPad_[static_cast<std::size_t>((zi + 1 + kStepZ[k]) * padW_ + col + 1 + kStepX[k])]) around |= static_cast<std::uint8_t>(1 << k);
      wallsAround_[static_cast<std::size_t>(zi * mapW_ + col)] = around;
    }
}


// `row` here is the cell's z index (floor of z), not the text row.
bool CrowdSystem::Walkable(int col, int zi) const {
  if (mapW_ == 0) return true;
  if (col < 0 || zi < 0 || col >= mapW_ || zi >= mapH_) return false;
  return walk_[static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col)] != 0;
}

bool CrowdSystem::BlocksShots(float x, float z) const {
  if (mapW_ == 0) return false;
  int col = static_cast<int>(std::floor(x)), zi = static_cast<int>(std::floor(z));
  if (col < 0 || zi < 0 || col >= mapW_ || zi >= mapH_) return true;
  return shotBlock_[static_cast<std::size_t>(zi) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(col)] != 0;
}

bool CrowdSystem::ShotBlocked(engine::Vec2 a, engine::Vec2 b, engine::Vec2& hit) const {
  const_cast<CrowdSystem*>(this)->RefreshWalls();
  if (mapW_ == 0) return false;
  if (BlocksShots(a.x, a.y)) {
    hit = a;
    return true;
  }
  // Cell by cell along the segment, so a fast bullet never skips a thin wall.
  float dx = b.x - a.x, dz = b.y - a.y;
  int cx = static_cast<int>(std::floor(a.x)), cz = static_cast<int>(std::floor(a.y));
  int ex = static_cast<int>(std::floor(b.x)), ez = static_cast<int>(std::floor(b.y));
  int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
  constexpr float kInf = 1e30f;
  float tdx = dx != 0 ? std::abs(1.0f / dx) : kInf, tdz = dz != 0 ? std::abs(1.0f / dz) : kInf;
  float tmx = dx != 0 ? ((dx > 0 ? static_cast<float>(cx + 1) - a.x : a.x - static_cast<float>(cx)) * tdx) : kInf;
  float tmz = dz != 0 ? ((dz > 0 ? static_cast<float>(cz + 1) - a.y : a.y - static_cast<float>(cz)) * tdz) : kInf;
  int guard = std::abs(ex - cx) + std::abs(ez - cz) + 2;
  while ((cx != ex || cz != ez) && guard-- > 0) {
    float t;
    if (tmx < tmz) {
      t = tmx;
      tmx += tdx;
      cx += sx;
    } else {
      t = tmz;
      tmz += tdz;
      cz += sz;
    }
    if (t > 1) break;
    bool blocked = cx < 0 || cz < 0 || cx >= mapW_ || cz >= mapH_ ||
                   shotBlock_[static_cast<std::size_t>(cz) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(cx)] != 0;
    if (blocked) {
      hit = {a.x + dx * t, a.y + dz * t};
      return true;
    }
  }
  return false;
}

bool CrowdSystem::LineWalkable(engine::Vec2 a, engine::Vec2 b, float radius) const {
  if (mapW_ == 0) return true;
  engine::Vec2 d = b - a;
  float len = d.Length();
  int steps = std::max(1, static_cast<int>(std::ceil(len / 0.25f)));
  // The side lines at the walker's radius too: a straight walk must not scrape a corner.
  engine::Vec2 n = len > 1e-6f ? engine::Vec2{-d.y / len, d.x / len} * radius : engine::Vec2{};
  for (int i = 0; i <= steps; ++i) {
    engine::Vec2 p = a + d * (static_cast<float>(i) / static_cast<float>(steps));
    for (engine::Vec2 q : {p, p + n, p - n})
      if (!Walkable(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)))) return false;
  }
  return true;
}

void CrowdSystem::ResolveWalls(float& x, float& z, float r) const {
  if (mapW_ == 0) return;
  MapPlace p = PlaceOnMap(x, z);
  if (ClearOfWalls(p, x, z, r)) return;
  for (int pass = 0; pass < 2; ++pass) {
    bool moved = false;
    if (pass > 0) p = PlaceOnMap(x, z);
    const int c0 = static_cast<int>(std::floor(x - r)), c1 = static_cast<int>(std::floor(x + r));
    const int z0 = static_cast<int>(std::floor(z - r)), z1 = static_cast<int>(std::floor(z + r));
    // The push out of one blocked cell (c, zi) the circle overlaps.
    const auto pushOut = [&](int c, int zi) {
      const float fx = static_cast<float>(c), fz = static_cast<float>(zi);
      const float qx = std::clamp(x, fx, fx + 1), qz = std::clamp(z, fz, fz + 1);
      const float ddx = x - qx, ddz = z - qz;
      const float d2 = ddx * ddx + ddz * ddz;
      if (d2 >= r * r) return;
      if (d2 > kOnTheWall) {
        const float d = std::sqrt(d2);
        const float push = (r - d) / d;
        x += ddx * push;
        z += ddz * push;
      } else {
        // The centre is inside the blocked cell: leave by the nearest edge into open floor.
        float best = 1e30f;
        float bx = x, bz = z;
        auto consider = [&](float dist, float nx, float nz, int oc, int ozi) {
          if (Walkable(oc, ozi) && dist < best) {
            best = dist;
            bx = nx;
            bz = nz;
          }
        };
        consider(x - fx, fx - r, z, c - 1, zi);
        consider(fx + 1 - x, fx + 1 + r, z, c + 1, zi);
        consider(z - fz, x, fz - r, c, zi - 1);
        consider(fz + 1 - z, x, fz + 1 + r, c, zi + 1);
        x = bx;
        z = bz;
      }
      moved = true;
    };
    if (p.onMap && r < 1 && walk_[p.cell]) {
      // A circle under a cell's side on open floor reaches no further than the cell's eight
      // neighbours: only the walled ones, in the same order as the whole scan below.
      for (unsigned walled = wallsAround_[p.cell]; walled; walled &= walled - 1) {
        const int k = std::countr_zero(walled);
        const int c = p.col + kStepX[k], zi = p.row + kStepZ[k];
        if (c >= c0 && c <= c1 && zi >= z0 && zi <= z1) pushOut(c, zi);
      }
    } else {
      for (int zi = z0; zi <= z1; ++zi)
        for (int c = c0; c <= c1; ++c)
          if (!Walkable(c, zi)) pushOut(c, zi);
    }
    if (!moved) break;
  }
}

// ---------------------------------------------------------------- agents

std::uint32_t CrowdSystem::AddAgent(TopDownController& c) {
  std::uint32_t id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(indexOfId_.size());
    indexOfId_.push_back(kUnreachable);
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
  if (c.enabled()) f |= kEnabled;
  if (c.collisionsEnabled) f |= kCollisions;
  if (c.freeMovement) f |= kFreeMovement;
  if (c.isZombie) f |= kZombie;
  else f |= kHeavy;
  flags_.push_back(f);
  lastMove_.push_back(world().timeUnits());
  written_.push_back(p);
  object_.push_back(&o);
  controller_.push_back(&c);
  health_.push_back(o.Get<Health>());
  character_.push_back(o.Get<Character>());
  nx_.push_back(p.x);
  nz_.push_back(p.z);
  // Joins the neighbour grid at its next rebuild, the next step; until then the grid's arrays
  // keep their size.
  if (cellOf_.size() == index) cellOf_.push_back(kUnreachable);
  pairsStale_ = true;
  if (dueStamp_.size() == index) dueStamp_.push_back(0);
  return id;
}

void CrowdSystem::RemoveAgent(std::uint32_t id) {
  if (id >= indexOfId_.size() || indexOfId_[id] == kUnreachable) return;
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
  indexOfId_[id] = kUnreachable;
  freeIds_.push_back(id);
  if (dueStamp_.size() == last + 1) moveLast(dueStamp_);
  pairsStale_ = true;
  // The neighbour grid names agents by index: patch it so that shots later in this frame still
  // find every other agent (the removed one reads as empty until the next rebuild).
  if (cellOf_.size() == last + 1) {
    auto patch = [&](std::uint32_t cell, std::uint32_t from, std::uint32_t to) {
      if (cell == kUnreachable) return;
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
        if (cellItems_[k] == from) {
          cellItems_[k] = to;
          return;
        }
    };
    patch(cellOf_[i], i, kUnreachable);
    if (last != i) patch(cellOf_[last], last, i);
    moveLast(cellOf_);
  } else {
    cellItems_.clear();
    std::fill(cellStart_.begin(), cellStart_.end(), 0u);
  }
}

void CrowdSystem::ReorderAgents() {
  const std::size_t n = x_.size();
  if (n < 2 || cellOf_.size() != n) return;
  // Its tables stay from one sort to the next: fresh ones would each be new pages to fault in.
  std::vector<std::uint32_t>& order = reorder_.order;
  order.clear();
  std::vector<std::uint8_t>& taken = reorder_.taken;
  taken.assign(n, 0);
  for (std::uint32_t i : cellItems_)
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
    scratch.resize(n * sizeof(T));
    // Plain pointers: a byte store could be any vector's size, so each copy would reload them.
    std::byte* out = scratch.data();
    const T* in = v.data();
    const std::uint32_t* from = order.data();
    for (std::size_t k = 0; k < n; ++k) std::memcpy(out + k * sizeof(T), in + from[k], sizeof(T));
    std::memcpy(v.data(), out, n * sizeof(T));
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
  // The grid names the old places: the step rebuilds it at once.
  pairsStale_ = true;
  cellItems_.clear();
  std::fill(cellStart_.begin(), cellStart_.end(), 0u);
  cellOf_.assign(n, kUnreachable);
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
  pairsStale_ = true;
  if (on)
    flags_[i] = static_cast<std::uint8_t>(flags_[i] | flag);
  else
    flags_[i] = static_cast<std::uint8_t>(flags_[i] & ~flag);
}

void CrowdSystem::SetRadius(std::uint32_t id, float r) {
  r_[indexOfId_[id]] = r;
  maxRadius_ = std::max(maxRadius_, r);
  pairsStale_ = true;
}

void CrowdSystem::Teleport(std::uint32_t id, engine::Vec3 p) {
  std::uint32_t i = indexOfId_[id];
  x_[i] = p.x;
  z_[i] = p.z;
  nx_[i] = p.x;
  nz_[i] = p.z;
  vx_[i] = vz_[i] = kx_[i] = kz_[i] = 0;
  written_[i] = p;
  pairsStale_ = true;
}

void CrowdSystem::BuildNeighbourGrid() {
  const std::size_t n = x_.size();
  cellSize_ = std::max(1.0f, 2 * maxRadius_ + kPairMargin);
  if (mapW_ > 0) {
    gridX0_ = 0;
    gridZ0_ = 0;
    gridW_ = static_cast<int>(std::ceil(static_cast<float>(mapW_) / cellSize_));
    gridH_ = static_cast<int>(std::ceil(static_cast<float>(mapH_) / cellSize_));
  } else {
    float x0 = 0, z0 = 0, x1 = 1, z1 = 1;
    if (n > 0) {
      x0 = x1 = x_[0];
      z0 = z1 = z_[0];
      for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, x_[i]);
        x1 = std::max(x1, x_[i]);
        z0 = std::min(z0, z_[i]);
        z1 = std::max(z1, z_[i]);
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
  const float *xs = x_.data(), *zs = z_.data(), *rs = r_.data();
  const std::uint8_t* flags = flags_.data();
  std::uint32_t *cellOf = cellOf_.data(), *start = cellStart_.data();
  for (std::size_t i = 0; i < n; ++i) {
    if (!(flags[i] & kEnabled)) {
      cellOf[i] = kUnreachable;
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
    if (c == kUnreachable) continue;
    const std::uint32_t k = --start[c];
    items[k] = static_cast<std::uint32_t>(i);
    // Cell-ordered copies: the neighbours of a cell are read from contiguous memory.
    sxs[k] = xs[i];
    szs[k] = zs[i];
    srs[k] = (flags[i] & kCollisions) ? rs[i] : kPushesNoOne;
    shs[k] = (flags[i] & kHeavy) ? 1.0f : 0.0f;
  }
}

void CrowdSystem::AgentsInCircle(engine::Vec2 c, float radius, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (cellItems_.empty()) return;
  float reach = radius + maxRadius_ + kGridSlack;
  int cx0 = std::clamp(static_cast<int>(std::floor((c.x - reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cx1 = std::clamp(static_cast<int>(std::floor((c.x + reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cz0 = std::clamp(static_cast<int>(std::floor((c.y - reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  int cz1 = std::clamp(static_cast<int>(std::floor((c.y + reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  for (int cz = cz0; cz <= cz1; ++cz)
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto cell = static_cast<std::size_t>(cz * gridW_ + cx);
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        std::uint32_t i = cellItems_[k];
        if (i >= x_.size()) continue;
        float dx = x_[i] - c.x, dz = z_[i] - c.y, rr = radius + r_[i];
        if (dx * dx + dz * dz <= rr * rr) out.push_back(i);
      }
    }
}

void CrowdSystem::AgentsNearSegment(engine::Vec2 a, engine::Vec2 b, float pad, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (cellItems_.empty()) return;
  float reach = pad + maxRadius_ + kGridSlack;
  int cx0 = std::clamp(static_cast<int>(std::floor((std::min(a.x, b.x) - reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cx1 = std::clamp(static_cast<int>(std::floor((std::max(a.x, b.x) + reach - gridX0_) / cellSize_)), 0, gridW_ - 1);
  int cz0 = std::clamp(static_cast<int>(std::floor((std::min(a.y, b.y) - reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  int cz1 = std::clamp(static_cast<int>(std::floor((std::max(a.y, b.y) + reach - gridZ0_) / cellSize_)), 0, gridH_ - 1);
  for (int cz = cz0; cz <= cz1; ++cz)
    for (int cx = cx0; cx <= cx1; ++cx) {
      auto cell = static_cast<std::size_t>(cz * gridW_ + cx);
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
        if (cellItems_[k] < x_.size()) out.push_back(cellItems_[k]);
    }
}

void CrowdSystem::FindPairs() {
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
  builtX_ = x_;
  builtZ_ = z_;
  pairsStale_ = false;
  ++stats_.pairBuilds;
}

void CrowdSystem::Separate() {
  using namespace engine::simd;
  const float *xs = x_.data(), *zs = z_.data(), *radii = pairRadii_.data(), *shares = pairShareA_.data();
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
}

void CrowdSystem::Walk(std::uint32_t i, float mx, float mz, float len) {
  if (mapW_ == 0 || ClearOfWalls(x_[i], z_[i], r_[i] + len)) {
    nx_[i] = x_[i] + mx;
    nz_[i] = z_[i] + mz;
  } else {
    WalkNearWalls(i, mx, mz, len);
  }
}

void CrowdSystem::WalkNearWalls(std::uint32_t i, float mx, float mz, float len) {
  const float x = x_[i], z = z_[i], r = r_[i];
  const int steps = Substeps(len, r);
  const float stx = mx / static_cast<float>(steps), stz = mz / static_cast<float>(steps);
  float nxp = x, nzp = z;
  for (int s = 0; s < steps; ++s) {
    nxp += stx;
    nzp += stz;
    ResolveWalls(nxp, nzp, r);
  }
  nx_[i] = nxp;
  nz_[i] = nzp;
}

void CrowdSystem::WalkNearWallsEight(const std::uint32_t* agents, const float* mxs, const float* mzs, const float* lens) {
  using namespace engine::simd;
  // Most walks near a wall take one substep from open floor, a circle under a cell's side: the
  // wall push of ResolveWalls over the walled neighbours of the cell, eight agents at once, the
  // same operations in the same order lane by lane. Each push waits on the one before, so two
  // sets of four run side by side. A lane that leaves that case (more substeps, a cell not
  // open, its centre inside a wall) walks the long way instead.
  constexpr int kLanes = 8;
  float x[kLanes], z[kLanes], r[kLanes];
  unsigned simple = 0, pushing = 0;  // the lanes of that case; of them, those whose next pass may push
  for (int l = 0; l < kLanes; ++l) {
    const std::uint32_t i = agents[l];
    r[l] = r_[i];
    const bool one = Substeps(lens[i], r[l]) == 1;
    x[l] = x_[i] + mxs[i];
    z[l] = z_[i] + mzs[i];
    const bool fast = one & (r[l] < 1);
    simple |= static_cast<unsigned>(fast) << l;
    // A lane clear of walls where it lands is done.
    pushing |= static_cast<unsigned>(fast && !ClearOfWalls(x[l], z[l], r[l])) << l;
  }
  unsigned fallback = 0;
  F4 xs[2] = {Load(x), Load(x + 4)}, zs[2] = {Load(z), Load(z + 4)};
  const F4 rs[2] = {Load(r), Load(r + 4)}, r2[2] = {rs[0] * rs[0], rs[1] * rs[1]}, one = Set(1), tiny = Set(kOnTheWall);
  for (int pass = 0; pass < 2 && pushing; ++pass) {
    // Each lane's cell and its walled neighbours; which of those the circle's box reaches.
    for (int h = 0; h < 2; ++h) {
      Store(x + 4 * h, xs[h]);
      Store(z + 4 * h, zs[h]);
    }
    float cols[kLanes], rows[kLanes];
    unsigned walled[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      const MapPlace p = PlaceOnMap(x[l], z[l]);
      const bool open = p.onMap && walk_[p.cell];
      const bool active = (pushing >> l) & 1;
      fallback |= static_cast<unsigned>(active & !open) << l;
      walled[l] = active && open ? wallsAround_[p.cell] : 0u;
      cols[l] = static_cast<float>(p.col);
      rows[l] = static_cast<float>(p.row);
    }
    pushing &= ~fallback;
    // The box's cells run from floor(x - r) to floor(x + r): the neighbour column before the
    // cell's is in it when x - r < col, the one after when col + 1 <= x + r.
    F4 col[2], row[2];
    M4 before[2], after[2], below[2], above[2];
    for (int h = 0; h < 2; ++h) {
      col[h] = Load(cols + 4 * h);
      row[h] = Load(rows + 4 * h);
      before[h] = (xs[h] - rs[h]) < col[h];
      after[h] = (col[h] + one) <= (xs[h] + rs[h]);
      below[h] = (zs[h] - rs[h]) < row[h];
      above[h] = (row[h] + one) <= (zs[h] + rs[h]);
    }
    unsigned any = 0;
    for (unsigned w : walled) any |= w;
    unsigned moved = 0;
    for (unsigned bits = any; bits; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      const F4 dx = Set(static_cast<float>(kStepX[k])), dz = Set(static_cast<float>(kStepZ[k]));
      for (int h = 0; h < 2; ++h) {
        const unsigned* w = walled + 4 * h;
        M4 on = FromBits(static_cast<int>(((w[0] >> k) & 1) | ((w[1] >> k) & 1) << 1 | ((w[2] >> k) & 1) << 2 | ((w[3] >> k) & 1) << 3));
        if (kStepX[k] < 0) on = on & before[h];
        if (kStepX[k] > 0) on = on & after[h];
        if (kStepZ[k] < 0) on = on & below[h];
        if (kStepZ[k] > 0) on = on & above[h];
        const F4 fx = col[h] + dx, fz = row[h] + dz;
        const F4 qx = Min(Max(xs[h], fx), fx + one), qz = Min(Max(zs[h], fz), fz + one);
        const F4 ddx = xs[h] - qx, ddz = zs[h] - qz, d2 = ddx * ddx + ddz * ddz;
        const M4 hit = on & (d2 < r2[h]);
        fallback |= static_cast<unsigned>(Bits(hit & (d2 <= tiny))) << (4 * h);
        moved |= static_cast<unsigned>(Bits(hit)) << (4 * h);
        const F4 d = Sqrt(d2), push = (rs[h] - d) / d;
        const M4 take = hit & (tiny < d2);
        xs[h] = Select(take, xs[h] + ddx * push, xs[h]);
        zs[h] = Select(take, zs[h] + ddz * push, zs[h]);
      }
    }
    pushing &= moved & ~fallback;
  }
  for (int h = 0; h < 2; ++h) {
    Store(x + 4 * h, xs[h]);
    Store(z + 4 * h, zs[h]);
  }
  for (int l = 0; l < kLanes; ++l) {
    const std::uint32_t i = agents[l];
    if (((simple & ~fallback) >> l) & 1) {
      nx_[i] = x[l];
      nz_[i] = z[l];
    } else {
      WalkNearWalls(i, mxs[i], mzs[i], lens[i]);
    }
  }
}

bool CrowdSystem::PairsOutrun() const {
  using namespace engine::simd;
  // Two agents that were not listed as a pair were further apart than their radii and the
  // margin; they can touch only once their moves since add up to more than the margin. The two
  // furthest moves bound every pair's: the player, the fastest walker, does not count twice.
  const std::size_t n = x_.size();
  if (builtX_.size() != n) return true;
  const float *xs = x_.data(), *zs = z_.data(), *bx = builtX_.data(), *bz = builtZ_.data();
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

void CrowdSystem::StepAgents(const std::vector<std::uint32_t>& due) {
  const std::uint64_t began = Nanos();
  engine::World& w = world();
  const std::int64_t now = w.timeUnits();
  RefreshWalls();
  // The grid and its pairs stand until two agents could have closed in on each other by the
  // margin, or agents came, went, jumped or changed.
  if (pairsStale_ || PairsOutrun()) {
    // Agents drift away from the order their cells were sorted in; putting the dense arrays
    // back in cell order now and then keeps the step reading memory in sequence.
    if (++rebuildsSinceReorder_ >= kReorderEvery) {
      rebuildsSinceReorder_ = 0;
      ReorderAgents();
    }
    BuildNeighbourGrid();
    FindPairs();
  }
  const std::uint64_t gridBuilt = Nanos();
  stats_.gridNanos += gridBuilt - began;
  const std::size_t n = x_.size();
  ++stepStamp_;
  dueStamp_.resize(n, 0);
  for (std::uint32_t i : due) dueStamp_[i] = stepStamp_;
  push_.assign(n, {0, 0});
  Separate();
  const Push* pp = push_.data();

  stats_.separationNanos += Nanos() - gridBuilt;
  const float perUnit = 1.0f / static_cast<float>(engine::kTimeUnitsPerSecond);
  // One agent, any kind.
  auto stepOne = [&](std::uint32_t i) {
    const std::uint8_t f = flags_[i];
    if (dueStamp_[i] != stepStamp_ || !(f & kEnabled)) return;
    float dt = static_cast<float>(now - lastMove_[i]) * perUnit;
    lastMove_[i] = now;
    const float x = x_[i], z = z_[i], r = r_[i];
    if (!(f & kFreeMovement)) {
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
    if (f & kCollisions) {
      float px = pp[i].x, pz = pp[i].z;
      float pl = std::sqrt(px * px + pz * pz), cap = r * kMaxPushShare;
      if (pl > cap) {
        px *= cap / pl;
        pz *= cap / pl;
      }
      mx += px;
      mz += pz;
      Walk(i, mx, mz, std::sqrt(mx * mx + mz * mz));
    } else {
      nx_[i] = x + mx;
      nz_[i] = z + mz;
    }
    if (f & kZombie) {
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
  constexpr std::uint8_t kPlain = kEnabled | kFreeMovement | kCollisions | kZombie;
  constexpr std::uint32_t kPlainFour = kPlain * 0x01010101u;
  const F4 pushShare = Set(kMaxPushShare), one = Set(1), zero = Set(0), noWalls = Set(1e9f);
  const F4 mapW = Set(static_cast<float>(mapW_)), mapH = Set(static_cast<float>(mapH_));
  const std::uint32_t groups = static_cast<std::uint32_t>(n / 4);
  plainGroup_.resize(groups);
  for (auto* v : {&mx_, &mz_, &len_}) v->resize(n);
  // Plain pointers: the byte stores below would otherwise make the compiler read every array's
  // address again for every four agents.
  const float *xs = x_.data(), *zs = z_.data(), *rs = r_.data(), *ixs = ix_.data(), *izs = iz_.data();
  const float *kxs = kx_.data(), *kzs = kz_.data();
  float *mxs = mx_.data(), *mzs = mz_.data(), *lens = len_.data(), *nxs = nx_.data(), *nzs = nz_.data();
  float *vxs = vx_.data(), *vzs = vz_.data();
  const std::uint8_t *flags = flags_.data(), *rings = clearance_.data();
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
    if (mapW_ != 0) {
      const M4 onMap = (zero <= x) & (zero <= z) & (x < mapW) & (z < mapH);
      // The cell index in whole numbers: in floats it would round on maps past 4 096 a side.
      std::int32_t cols[4], rows[4];
      StoreInts(cols, Select(onMap, x, zero));
      StoreInts(rows, Select(onMap, z, zero));
      float around[4];
      for (int l = 0; l < 4; ++l)
        around[l] = rings[static_cast<std::size_t>(rows[l]) * static_cast<std::size_t>(mapW_) + static_cast<std::size_t>(cols[l])];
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
    walking += !NoWallWithin(xs[i], zs[i], rs[i] + lens[i]);
  }
  std::size_t at = 0;
  for (; at + 8 <= walking; at += 8) WalkNearWallsEight(listed + at, mxs, mzs, lens);
  for (; at < walking; ++at) {
    const std::uint32_t i = listed[at];
    WalkNearWalls(i, mxs[i], mzs[i], lens[i]);
  }
  for (std::uint32_t i = 4 * groups; i < n; ++i) stepOne(i);

  const std::uint64_t writeBegan = Nanos();
  stats_.moveNanos += writeBegan - began;
  // Writing back touches every moved object once, scattered over the heap: ask for each a few
  // agents ahead so the misses overlap.
  constexpr std::size_t kAhead = 8;
  for (std::size_t k = 0; k < std::min(kAhead, due.size()); ++k) object_[due[k]]->PrefetchTransform();
  for (std::size_t k = 0; k < due.size(); ++k) {
    if (k + kAhead < due.size()) object_[due[k + kAhead]]->PrefetchTransform();
    const std::uint32_t i = due[k];
    if (dueStamp_[i] != stepStamp_ || !(flags_[i] & kEnabled)) continue;
    engine::Vec3 p = object_[i]->position();
    if (!(p == written_[i])) {
      // Moved by someone else since the last step (a spawner, a set piece): that place wins.
      x_[i] = p.x;
      z_[i] = p.z;
      written_[i] = p;
      pairsStale_ = true;
      continue;
    }
    x_[i] = nx_[i];
    z_[i] = nz_[i];
    // Players stick to the ground; zombies keep their height.
    engine::Vec3 np{x_[i], (flags_[i] & kZombie) ? p.y : 0.0f, z_[i]};
    if (!(np == p)) object_[i]->SetPosition(np);
    written_[i] = np;
  }
  stats_.writeNanos += Nanos() - writeBegan;
  ++stats_.moves;
}

// ---------------------------------------------------------------- flow fields

namespace {
constexpr int kNearbyCells = 2;         // a field this close to the target's cell serves while the target's own is built
constexpr std::size_t kMinSlice = 8192;  // cells a frame of a field's refresh, at least
constexpr std::size_t kSliceFrames = 6;  // a refresh takes about this many frames, whatever the map's size
}  // namespace

const FlowField* CrowdSystem::FieldFor(engine::Vec3 target) {
  RefreshWalls();
  if (mapW_ == 0) return nullptr;
  // Places off the map count as its edge cells: truncation rounds towards it just as well.
  const int col = std::clamp(static_cast<int>(target.x), 0, mapW_ - 1);
  const int zi = std::clamp(static_cast<int>(target.z), 0, mapH_ - 1);
  // A crowd asks for one cell over and over: the same answer, with the same count of use.
  if (lastAsk_.field < fields_.size() && lastAsk_.col == col && lastAsk_.row == zi) {
    FlowField& f = fields_[lastAsk_.field];
    if (lastAsk_.own) f.lastUse = ++fieldUse_;
    return &f;
  }
  const auto answer = [&](const FlowField* f, bool own) {
    lastAsk_ = {col, zi, static_cast<std::size_t>(f - fields_.data()), own};
    return f;
  };
  std::ptrdiff_t found = -1;
  for (std::size_t k = 0; k < fields_.size(); ++k)
    if (fields_[k].targetCol == col && fields_[k].targetRow == zi) found = static_cast<std::ptrdiff_t>(k);
  // Fields are dropped when the walls change, so a ready one is current.
  if (found >= 0 && fields_[static_cast<std::size_t>(found)].ready) {
    FlowField& f = fields_[static_cast<std::size_t>(found)];
    f.lastUse = ++fieldUse_;
    return answer(&f, true);
  }
  // A cell without a field of its own yet: the field of the nearest cell close by serves while
  // the cell's own is built, if there is one (a target walking on).
  const FlowField* nearby = nullptr;
  int nearest = kNearbyCells + 1;
  for (const FlowField& f : fields_) {
    const int apart = std::max(std::abs(f.targetCol - col), std::abs(f.targetRow - zi));
    if (f.ready && apart < nearest) {
      nearest = apart;
      nearby = &f;
    }
  }
  if (nearby) {
    if (building_ < 0) {
      if (found < 0) {
        const std::ptrdiff_t at = nearby - fields_.data();
        found = static_cast<std::ptrdiff_t>(TakeFieldSlot(nearby));
        nearby = &fields_[static_cast<std::size_t>(at)];
        FlowField& g = fields_[static_cast<std::size_t>(found)];
        g.targetCol = col;
        g.targetRow = zi;
        g.lastUse = ++fieldUse_;
      }
      StartBuild(static_cast<std::size_t>(found));
    }
    return answer(nearby, false);
  }
  // Nothing near to serve: this field is made now, whole.
  const std::size_t slot = found >= 0 ? static_cast<std::size_t>(found) : TakeFieldSlot(nullptr);
  FlowField& f = fields_[slot];
  f.targetCol = col;
  f.targetRow = zi;
  f.lastUse = ++fieldUse_;
  ComputeField(f);
  ++stats_.wholeFields;
  return answer(&f, true);
}

std::size_t CrowdSystem::TakeFieldSlot(const FlowField* keep) {
  lastAsk_ = {};
  if (fields_.size() < kMaxFields) {
    fields_.emplace_back();
    return fields_.size() - 1;
  }
  auto slot = std::min_element(fields_.begin(), fields_.end(), [&](const FlowField& l, const FlowField& r) {
    if (&l == keep) return false;
    if (&r == keep) return true;
    return l.lastUse < r.lastUse;
  });
  // The old steps' memory goes on to the next build, which overwrites it.
  std::vector<std::uint8_t> steps = std::move(slot->next);
  *slot = FlowField{};
  slot->next = std::move(steps);
  return static_cast<std::size_t>(slot - fields_.begin());
}

void CrowdSystem::FinishField(FlowField& f, Dial& dial) {
  f.next.swap(dial.next);
  f.ready = true;
  lastAsk_ = {};
  ++stats_.fields;
}

void CrowdSystem::ComputeField(FlowField& f) {
  // A build under way shares the dial and is dropped: it starts again when its cell is asked for.
  building_ = -1;
  const std::uint64_t began = Nanos();
  StartDial(build_, f.targetCol, f.targetRow);
  RunDial(build_, static_cast<std::size_t>(-1));
  FinishField(f, build_);
  stats_.fieldNanos += Nanos() - began;
}

void CrowdSystem::StartBuild(std::size_t field) {
  building_ = static_cast<std::ptrdiff_t>(field);
  lastAsk_ = {};
  StartDial(build_, fields_[field].targetCol, fields_[field].targetRow);
}

void CrowdSystem::AdvanceBuild() {
  if (building_ < 0) return;
  RefreshWalls();  // a change of the walls ends the build with the fields
  if (building_ < 0) return;
  const std::uint64_t began = Nanos();
  const std::size_t slice = std::max(kMinSlice, walkPad_.size() / kSliceFrames);
  if (RunDial(build_, slice)) {
    FlowField& f = fields_[static_cast<std::size_t>(building_)];
    building_ = -1;
    FinishField(f, build_);
  }
  // Counted as steering too, which otherwise pays for the fields it computes.
  const std::uint64_t spent = Nanos() - began;
  stats_.fieldNanos += spent;
  stats_.steerNanos += spent;
}

void CrowdSystem::StartDial(Dial& dial, int col, int zi) {
  dial.distance.assign(walkPad_.size(), kUnreachable);
  dial.next.assign(walkPad_.size(), kNoStep);
  for (auto& b : buckets_) b.clear();
  const auto start = static_cast<std::uint32_t>((zi + 1) * padW_ + col + 1);
  dial.distance[start] = 0;
  buckets_[0].push_back(start);
  dial.d = 0;
  dial.bucketPos = 0;
  dial.pending = 1;
}

bool CrowdSystem::RunDial(Dial& dial, std::size_t budget) {
  // On the padded grid a cell's eight neighbours are fixed offsets and the border is wall, so
  // the inner loop needs no bounds checks.
  const int pw = padW_;
  const int orth[4] = {1, -1, pw, -pw};
  // The step back from each orthogonal neighbour to the cell (see kStepX, kStepZ).
  constexpr std::uint8_t orthBack[4] = {4, 5, 2, 7};
  // Each diagonal with the two orthogonal sides it passes between, and the step back.
  const int diag[4][4] = {{pw + 1, 0, 2, 1}, {-pw + 1, 0, 3, 6}, {pw - 1, 1, 2, 3}, {-pw - 1, 1, 3, 8}};
  std::uint32_t* dist = dial.distance.data();
  std::uint8_t* next = dial.next.data();
  const std::uint8_t* walk = walkPad_.data();
  constexpr std::size_t kRing = std::tuple_size_v<decltype(buckets_)>;
  std::size_t pending = dial.pending;
  // Dial's algorithm: step costs are below the bucket count, so one ring of buckets suffices.
  for (; pending > 0; ++dial.d, dial.bucketPos = 0) {
    const std::uint32_t d = dial.d;
    auto& bucket = buckets_[d % kRing];
    // Step costs 10 and 14 leave many distances with no cell at all (every odd one).
    if (dial.bucketPos == bucket.size()) {
      bucket.clear();
      continue;
    }
    // A cell of this bucket adds at most four to each of the two buckets its steps reach. Room
    // is made first and the cells written through plain pointers: a byte store could otherwise
    // be any vector's size, and every push would reload it.
    auto& orthBucket = buckets_[(d + kOrth) % kRing];
    auto& diagBucket = buckets_[(d + kDiag) % kRing];
    const std::size_t todo = std::min(bucket.size() - dial.bucketPos, budget);
    const std::size_t orthHad = orthBucket.size(), diagHad = diagBucket.size();
    orthBucket.resize(orthHad + 4 * todo);
    diagBucket.resize(diagHad + 4 * todo);
    std::uint32_t* const orthStart = orthBucket.data() + orthHad;
    std::uint32_t* const diagStart = diagBucket.data() + diagHad;
    std::uint32_t *orthOut = orthStart, *diagOut = diagStart;
    const std::uint32_t* cells = bucket.data();
    const std::size_t end = dial.bucketPos + todo;
    const std::uint32_t dOrth = d + kOrth, dDiag = d + kDiag;
    for (std::size_t k = dial.bucketPos; k < end; ++k) {
      const std::uint32_t cell = cells[k];
      if (dist[cell] != d) continue;
      bool open[4];
      for (int o = 0; o < 4; ++o) {
        const std::uint32_t n = cell + static_cast<std::uint32_t>(orth[o]);
        open[o] = walk[n] != 0;
        if (open[o] && dOrth < dist[n]) {
          dist[n] = dOrth;
          next[n] = orthBack[o];
          *orthOut++ = n;
        }
      }
      // Diagonals only past two open sides, so paths never cut a wall's corner.
      for (const auto& dg : diag) {
        if (!open[dg[1]] || !open[dg[2]]) continue;
        const std::uint32_t n = cell + static_cast<std::uint32_t>(dg[0]);
        if (walk[n] && dDiag < dist[n]) {
          dist[n] = dDiag;
          next[n] = static_cast<std::uint8_t>(dg[3]);
          *diagOut++ = n;
        }
      }
    }
    const auto orthAdded = static_cast<std::size_t>(orthOut - orthStart), diagAdded = static_cast<std::size_t>(diagOut - diagStart);
    orthBucket.resize(orthHad + orthAdded);
    diagBucket.resize(diagHad + diagAdded);
    pending = pending - todo + orthAdded + diagAdded;
    budget -= todo;
    dial.bucketPos = end;
    if (end < bucket.size()) {
      dial.pending = pending;
      return false;
    }
    bucket.clear();
  }
  dial.pending = pending;
  return true;
}

engine::Vec2 CrowdSystem::Steer(engine::Vec3 from, engine::Vec3 target, engine::Vec3* waypoint) {
  ++stats_.steers;
  // Squared distances and the straight direction only where it is taken: a crowd steers
  // thousands a second and each square root holds up the rest of its steer.
  const engine::Vec2 to{target.x - from.x, target.z - from.z};
  const float dist2 = to.x * to.x + to.y * to.y;
  if (waypoint) *waypoint = target;
  if (dist2 < 1e-8f) return {};
  const auto straight = [&] { return to * (1.0f / std::sqrt(dist2)); };
  const FlowField* f = FieldFor(target);
  if (!f) return straight();
  const MapPlace place = PlaceOnMap(from.x, from.z);
  const int col = place.col, zi = place.row;
  if (!place.onMap || (col == f->targetCol && zi == f->targetRow)) return straight();
  if (dist2 < kSightRange * kSightRange && LineWalkable(from.Flat(), target.Flat(), 0.3f)) return straight();
  // The next cell on a shortest walk, chosen while the field was built.
  const std::uint8_t step = f->next[static_cast<std::size_t>((zi + 1) * padW_ + col + 1)];
  if (step == kNoStep) return straight();
  const int bestC = col + kStepX[step - 1], bestZ = zi + kStepZ[step - 1];
  engine::Vec3 wp{static_cast<float>(bestC) + 0.5f, from.y, static_cast<float>(bestZ) + 0.5f};
  if (waypoint) *waypoint = wp;
  return engine::Vec2{wp.x - from.x, wp.z - from.z}.Normalized();
}

// ---------------------------------------------------------------- registries

void CrowdSystem::AddDamageable(Health& h) {
  for (auto& r : damageables_)
    if (r.Get() == &h) return;
  damageables_.push_back(h.RefTo(&h));
}

const std::vector<engine::Ref<Health>>& CrowdSystem::damageables() {
  damageables_.erase(std::remove_if(damageables_.begin(), damageables_.end(), [](const auto& r) { return !r.Get(); }),
                     damageables_.end());
  return damageables_;
}

void CrowdSystem::AddInventory(Inventory& inv) {
  for (auto& r : inventories_)
    if (r.Get() == &inv) return;
  inventories_.push_back(inv.RefTo(&inv));
}

std::vector<Inventory*> CrowdSystem::inventories() {
  inventories_.erase(std::remove_if(inventories_.begin(), inventories_.end(), [](const auto& r) { return !r.Get(); }),
                     inventories_.end());
  std::vector<Inventory*> out;
  for (auto& r : inventories_)
    if (Inventory* i = r.Get(); i->object().activeInHierarchy()) out.push_back(i);
  return out;
}

void CrowdSystem::AddFeedbacks(Feedbacks& f) {
  for (auto& r : feedbacks_)
    if (r.Get() == &f) return;
  feedbacks_.push_back(f.RefTo(&f));
}

Feedbacks* CrowdSystem::sceneFeedbacks() {
  for (auto& r : feedbacks_)
    if (Feedbacks* f = r.Get(); f && f->sceneWide && f->IsActiveAndEnabled()) return f;
  return nullptr;
}

engine::Object* CrowdSystem::FindTagged(const std::string& tag) {
  engine::World& w = world();
  TagCache* entry = nullptr;
  for (auto& t : tags_)
    if (t.tag == tag) entry = &t;
  if (!entry) {
    tags_.push_back({tag, {}, -1});
    entry = &tags_.back();
  }
  if (engine::Object* o = entry->object.Get(); o && o->activeInHierarchy() && o->tag == tag) return o;
  if (entry->missFrame == w.frame()) return nullptr;
  engine::Object* found = w.FindWithTag(tag);
  entry->object = found ? found->ref() : engine::ObjectRef{};
  if (!found) entry->missFrame = w.frame();
  return found;
}

}  // namespace kit
