#include "platform/kit/flow_fields.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/kit/crowd_walls.h"
#include "platform/kit/wall_clock.h"

namespace kit {

namespace {

constexpr std::size_t kMaxFields = 8;            // fields kept at once (one per target cell in use)
constexpr float kSightRange = 8.0f;              // metres: closer than this, a visible target is walked to straight
constexpr std::uint32_t kOrth = 10, kDiag = 14;  // step costs, tenths of a metre
constexpr int kNearbyCells = 2;                  // a field this close to the target's cell serves while the target's own is built
// A bigger class's field this close to the target's cell serves for good, and this close while
// the cell's own is built: the few big bodies head for a cell near the target until they see it.
constexpr int kRoomyServesCells = 2;
constexpr int kRoomyNearbyCells = 5;
constexpr std::size_t kMinSlice = 8192;          // cells a frame of a field's refresh, at least
constexpr std::size_t kSliceFrames = 6;          // a refresh takes about this many frames, whatever the map's size

}  // namespace

int ClearanceClass(float radius) {
  if (!(radius > 0.5f)) return 0;
  return std::min(kClearanceClasses - 1, static_cast<int>(std::ceil(radius - 0.5f)));
}

void FlowFields::Follow(const CrowdWalls& walls) {
  if (walls.version() == wallsVersion_) return;
  wallsVersion_ = walls.version();
  fields_.clear();
  building_ = -1;
  roomyBuilding_ = -1;
  lastAsk_ = {};
  lastRoomy_ = {};
}

std::size_t FlowFields::count(const CrowdWalls& walls) const { return walls.version() == wallsVersion_ ? fields_.size() : 0; }

std::span<const std::uint8_t> FlowFields::lastSteps() const {
  if (lastAsk_.field >= fields_.size()) return {};
  return fields_[lastAsk_.field].next;
}

const FlowField* FlowFields::FieldFor(engine::Vec3 target, CrowdWalls& walls, int clearance) {
  walls.Refresh();
  Follow(walls);
  if (walls.width() == 0) return nullptr;
  // Places off the map count as its edge cells: truncation rounds towards it just as well.
  const int col = std::clamp(static_cast<int>(target.x), 0, walls.width() - 1);
  const int zi = std::clamp(static_cast<int>(target.z), 0, walls.height() - 1);
  if (clearance > 0) return RoomyField(col, zi, std::min(clearance, kClearanceClasses - 1), walls);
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
    if (fields_[k].targetCol == col && fields_[k].targetRow == zi && fields_[k].clearance == 0) found = static_cast<std::ptrdiff_t>(k);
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
    if (f.ready && f.clearance == 0 && apart < nearest) {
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
      StartBuild(static_cast<std::size_t>(found), walls);
    }
    return answer(nearby, false);
  }
  // Nothing near to serve: this field is made now, whole.
  const std::size_t slot = found >= 0 ? static_cast<std::size_t>(found) : TakeFieldSlot(nullptr);
  FlowField& f = fields_[slot];
  f.targetCol = col;
  f.targetRow = zi;
  f.lastUse = ++fieldUse_;
  ComputeField(f, walls);
  ++stats_.wholeFields;
  return answer(&f, true);
}

std::size_t FlowFields::TakeFieldSlot(const FlowField* keep) {
  lastAsk_ = {};
  lastRoomy_ = {};
  if (fields_.size() < kMaxFields) {
    fields_.emplace_back();
    return fields_.size() - 1;
  }
  auto slot = std::min_element(fields_.begin(), fields_.end(), [&](const FlowField& l, const FlowField& r) {
    if (&l == keep) return false;
    if (&r == keep) return true;
    return l.lastUse < r.lastUse;
  });
  // A build under way into the slot taken is dropped; it starts again when its cell is asked for.
  const auto taken = static_cast<std::ptrdiff_t>(slot - fields_.begin());
  if (taken == building_) building_ = -1;
  if (taken == roomyBuilding_) roomyBuilding_ = -1;
  // The old steps' memory goes on to the next build, which overwrites it.
  std::vector<std::uint8_t> steps = std::move(slot->next);
  *slot = FlowField{};
  slot->next = std::move(steps);
  return static_cast<std::size_t>(slot - fields_.begin());
}

void FlowFields::FinishField(FlowField& f, Dial& dial) {
  f.next.swap(dial.next);
  f.ready = true;
  lastAsk_ = {};
  ++stats_.fields;
}

void FlowFields::ComputeField(FlowField& f, const CrowdWalls& walls) {
  // A build under way shares the dial and is dropped: it starts again when its cell is asked for.
  building_ = -1;
  const std::uint64_t began = WallNanos();
  StartDial(build_, f.targetCol, f.targetRow, walls, walls.walkPad().data());
  RunDial(build_, static_cast<std::size_t>(-1), walls);
  FinishField(f, build_);
  stats_.fieldNanos += WallNanos() - began;
}

void FlowFields::StartBuild(std::size_t field, const CrowdWalls& walls) {
  building_ = static_cast<std::ptrdiff_t>(field);
  lastAsk_ = {};
  StartDial(build_, fields_[field].targetCol, fields_[field].targetRow, walls, walls.walkPad().data());
}

void FlowFields::AdvanceBuild(CrowdWalls& walls) {
  if (building_ < 0 && roomyBuilding_ < 0) return;
  // A change of the walls ends the builds with the fields.
  walls.Refresh();
  Follow(walls);
  const std::uint64_t began = WallNanos();
  const std::size_t slice = std::max(kMinSlice, walls.walkPad().size() / kSliceFrames);
  if (building_ >= 0 && RunDial(build_, slice, walls)) {
    FlowField& f = fields_[static_cast<std::size_t>(building_)];
    building_ = -1;
    FinishField(f, build_);
  }
  if (roomyBuilding_ >= 0 && RunDial(roomyBuild_, slice, walls)) {
    FlowField& f = fields_[static_cast<std::size_t>(roomyBuilding_)];
    roomyBuilding_ = -1;
    FinishField(f, roomyBuild_);
  }
  // Counted as steering too, which otherwise pays for the fields it computes.
  const std::uint64_t spent = WallNanos() - began;
  stats_.fieldNanos += spent;
  stats_.sliceNanos += spent;
}

void FlowFields::StartDial(Dial& dial, int col, int zi, const CrowdWalls& walls, const std::uint8_t* walk) {
  const std::size_t cells = walls.walkPad().size();
  dial.walk = walk;
  dial.distance.assign(cells, kUnreachable);
  dial.next.assign(cells, CrowdWalls::kNoStep);
  auto& buckets = dial.buckets;
  for (auto& b : buckets) b.clear();
  const auto start = static_cast<std::uint32_t>((zi + 1) * walls.padWidth() + col + 1);
  dial.distance[start] = 0;
  buckets[0].push_back(start);
  dial.d = 0;
  dial.bucketPos = 0;
  dial.pending = 1;
}

bool FlowFields::RunDial(Dial& dial, std::size_t budget, const CrowdWalls& walls) {
  // On the padded grid a cell's eight neighbours are fixed offsets and the border is wall, so
  // the inner loop needs no bounds checks.
  const int pw = walls.padWidth();
  const int orth[4] = {1, -1, pw, -pw};
  // The step back from each orthogonal neighbour to the cell (see CrowdWalls::kStepX, kStepZ).
  constexpr std::uint8_t kOrthBack[4] = {4, 5, 2, 7};
  // Each diagonal with the two orthogonal sides it passes between, and the step back.
  const int diag[4][4] = {{pw + 1, 0, 2, 1}, {-pw + 1, 0, 3, 6}, {pw - 1, 1, 2, 3}, {-pw - 1, 1, 3, 8}};
  std::uint32_t* dist = dial.distance.data();
  std::uint8_t* next = dial.next.data();
  const std::uint8_t* walk = dial.walk;
  auto& buckets = dial.buckets;
  constexpr std::size_t kRing = std::tuple_size_v<decltype(Dial::buckets)>;
  std::size_t pending = dial.pending;
  // Dial's algorithm: step costs are below the bucket count, so one ring of buckets suffices.
  for (; pending > 0; ++dial.d, dial.bucketPos = 0) {
    const std::uint32_t d = dial.d;
    auto& bucket = buckets[d % kRing];
    // Step costs 10 and 14 leave many distances with no cell at all (every odd one).
    if (dial.bucketPos == bucket.size()) {
      bucket.clear();
      continue;
    }
    // A cell of this bucket adds at most four to each of the two buckets its steps reach. Room
    // is made first and the cells written through plain pointers: a byte store could otherwise
    // be any vector's size, and every push would reload it.
    auto& orthBucket = buckets[(d + kOrth) % kRing];
    auto& diagBucket = buckets[(d + kDiag) % kRing];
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
          next[n] = kOrthBack[o];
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

const std::vector<std::uint8_t>& FlowFields::RoomFor(int clearance, const CrowdWalls& walls) {
  RoomTable& t = room_[static_cast<std::size_t>(clearance)];
  if (t.wallsVersion == walls.version() && !t.fits.empty()) return t.fits;
  t.wallsVersion = walls.version();
  const int pw = walls.padWidth();
  const std::vector<std::uint8_t>& walk = walls.walkPad();
  t.fits.assign(walk.size(), 0);
  for (int zi = 0; zi < walls.height(); ++zi)
    for (int col = 0; col < walls.width(); ++col) {
      const auto pad = static_cast<std::size_t>((zi + 1) * pw + col + 1);
      t.fits[pad] = walk[pad] && walls.clearance()[static_cast<std::size_t>(zi * walls.width() + col)] >= clearance;
    }
  return t.fits;
}

const FlowField* FlowFields::RoomyField(int col, int zi, int clearance, CrowdWalls& walls) {
  // The big bodies of a crowd ask for one cell over and over too.
  if (lastRoomy_.field < fields_.size() && lastRoomy_.col == col && lastRoomy_.row == zi &&
      lastRoomy_.clearance == clearance) {
    FlowField& f = fields_[lastRoomy_.field];
    f.lastUse = ++fieldUse_;
    return &f;
  }
  const FlowField* nearby = nullptr;
  int nearest = kRoomyNearbyCells + 1;
  std::ptrdiff_t found = -1;
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    FlowField& f = fields_[k];
    if (f.clearance != clearance) continue;
    const int apart = std::max(std::abs(f.targetCol - col), std::abs(f.targetRow - zi));
    if (apart == 0) found = static_cast<std::ptrdiff_t>(k);
    if (f.ready && apart < nearest) {
      nearest = apart;
      nearby = &f;
    }
  }
  if (nearby && nearest <= kRoomyServesCells) {
    const auto at = static_cast<std::size_t>(nearby - fields_.data());
    fields_[at].lastUse = ++fieldUse_;
    lastRoomy_ = {col, zi, clearance, at};
    return nearby;
  }
  // As for the smallest bodies: a field of a cell close by serves while the cell's own is built
  // a slice a frame; with none, the cell's field is made now, whole.
  const bool serve = nearby != nullptr;
  if (serve && roomyBuilding_ >= 0) return nearby;
  const std::ptrdiff_t keep = serve ? nearby - fields_.data() : -1;
  const std::size_t slot = found >= 0 ? static_cast<std::size_t>(found) : TakeFieldSlot(serve ? nearby : nullptr);
  if (keep >= 0) nearby = &fields_[static_cast<std::size_t>(keep)];
  FlowField& f = fields_[slot];
  f.targetCol = col;
  f.targetRow = zi;
  f.clearance = clearance;
  f.ready = false;
  f.lastUse = ++fieldUse_;
  // Walks over the cells the class fits in only; where they do not reach, the walker takes the
  // smallest bodies' field (see Steer).
  StartDial(roomyBuild_, col, zi, walls, RoomFor(clearance, walls).data());
  roomyBuilding_ = static_cast<std::ptrdiff_t>(slot);
  if (serve) return nearby;
  const std::uint64_t began = WallNanos();
  RunDial(roomyBuild_, static_cast<std::size_t>(-1), walls);
  roomyBuilding_ = -1;
  FinishField(f, roomyBuild_);
  stats_.fieldNanos += WallNanos() - began;
  ++stats_.wholeFields;
  return &f;
}

engine::Vec2 FlowFields::Steer(engine::Vec3 from, engine::Vec3 target, engine::Vec3* waypoint, CrowdWalls& walls, float radius) {
  ++stats_.steers;
  // Squared distances and the straight direction only where it is taken: a crowd steers
  // thousands a second and each square root holds up the rest of its steer.
  const engine::Vec2 to{target.x - from.x, target.z - from.z};
  const float dist2 = to.x * to.x + to.y * to.y;
  if (waypoint) *waypoint = target;
  if (dist2 < 1e-8f) return {};
  const auto straight = [&] { return to * (1.0f / std::sqrt(dist2)); };
  const int clearance = ClearanceClass(radius);
  const FlowField* f = FieldFor(target, walls, clearance);
  if (!f) return straight();
  const CrowdWalls::MapPlace place = walls.PlaceOnMap(from.x, from.z);
  const int col = place.col, zi = place.row;
  const bool atFieldTarget = col == f->targetCol && zi == f->targetRow;
  if (!place.onMap || (atFieldTarget && clearance == 0)) return straight();
  // In sight means a clear walk for the body: the smallest walkers' test keeps its old width.
  const float sightRadius = clearance == 0 ? 0.3f : radius;
  if (dist2 < kSightRange * kSightRange && walls.LineWalkable(from.Flat(), target.Flat(), sightRadius)) return straight();
  // The next cell on a shortest walk, chosen while the field was built.
  const auto pad = static_cast<std::size_t>((zi + 1) * walls.padWidth() + col + 1);
  // A big body at the cell its field leads to, a cell near the target's, goes on as the
  // smallest do.
  std::uint8_t step = atFieldTarget ? CrowdWalls::kNoStep : f->next[pad];
  // A big body off its class's floor (in a nook, or the target in one) squeezes on as the
  // smallest do: there is no roomier way.
  if (step == CrowdWalls::kNoStep && clearance > 0)
    if (const FlowField* small = FieldFor(target, walls, 0)) step = small->next[pad];
  if (step == CrowdWalls::kNoStep) return straight();
  const int bestC = col + CrowdWalls::kStepX[step - 1], bestZ = zi + CrowdWalls::kStepZ[step - 1];
  engine::Vec3 wp{static_cast<float>(bestC) + 0.5f, from.y, static_cast<float>(bestZ) + 0.5f};
  if (waypoint) *waypoint = wp;
  return engine::Vec2{wp.x - from.x, wp.z - from.z}.Normalized();
}

}  // namespace kit
