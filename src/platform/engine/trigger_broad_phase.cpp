/*
 * Finds which colliders overlap a trigger and tells both objects when an overlap begins or ends.
 * Register queues a collider, and the next Update files it as a trigger, as an oversize body or in
 * the grid cell of its object. Update then collects the overlapping pairs in key order and
 * compares them with the previous pass to get the enters and exits. Each collider carries its
 * place and its index in that place's list, so it can be taken out without a search; the lists and
 * these indices must change together.
 */
#include "platform/engine/trigger_broad_phase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/hash.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"

namespace engine {
namespace {

// Both halves go through uint32 so that a negative cz does not spread its sign bits over cx: (-1,
// 2) becomes 0xffffffff00000002.
std::uint64_t CellKey(std::int32_t cx, std::int32_t cz) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cz);
}

// Removes in constant time by moving the last entry into the gap, so list order is not kept. The
// moved entry's stored index is updated through the member pointer, which must be the one that
// belongs to this list. Removing the last entry just rewrites it before the pop.
template <class T>
void SwapRemove(std::vector<T*>& list, std::size_t i, std::size_t T::*index) {
  list[i] = list.back();
  list[i]->*index = i;
  list.pop_back();
}

constexpr std::uint32_t kFreeSlot = 0xffffffffu;  // every key is some cell's, so free slots are marked by index

}  // namespace

void TriggerBroadPhase::Register(Collider& collider) {
  Collider* c = &collider;
  // Keys come in the order colliders first take part, so the notices' order replays.
  if (c->key_ == 0) c->key_ = nextKey_++;
  c->listIndex_ = colliders_.size();
  colliders_.push_back(c);
  Object& o = c->object();
  c->nextOnObject_ = o.firstCollider_;
  o.firstCollider_ = c;
  // Filed at the next trigger pass: a collider made in code gets its flag and size set after it
  // is added, which enables it.
  c->place_ = Collider::Place::Unplaced;
  c->placeIndex_ = unplaced_.size();
  unplaced_.push_back(c);
}

void TriggerBroadPhase::PlaceNew() {
  // Place adds only to the other lists, so this walk stays valid and the whole queue can be
  // dropped at the end.
  for (Collider* c : unplaced_) {
    c->place_ = Collider::Place::None;
    Place(c);
  }
  unplaced_.clear();
}

void TriggerBroadPhase::Unregister(Collider& collider) {
  Collider* c = &collider;
  std::size_t i = c->listIndex_;
  // Makes a second call harmless: once removed, a collider's old index is past the end or holds
  // another collider.
  if (i >= colliders_.size() || colliders_[i] != c) return;
  SwapRemove(colliders_, i, &Collider::listIndex_);
  Unplace(c);
  // Walks the links rather than the colliders, so the head of the object's list and a later entry
  // are unhooked the same way.
  for (Collider** link = &c->object().firstCollider_; *link; link = &(*link)->nextOnObject_)
    if (*link == c) {
      *link = c->nextOnObject_;
      break;
    }
  c->nextOnObject_ = nullptr;
}

void TriggerBroadPhase::Place(Collider* c) {
  if (c->isTrigger) {
    c->place_ = Collider::Place::Trigger;
    c->placeIndex_ = triggers_.size();
    triggers_.push_back(c);
    return;
  }
  Vec2 h = c->HalfExtents();
  // The farthest the body extends from its object's position along either axis: a centre offset of
  // 0.3 with a half extent of 0.5 reaches 0.8. h.y is the half extent along z.
  float reach = std::max(std::abs(c->center.x) + h.x, std::abs(c->center.z) + h.y);
  // Oversize bodies are tested against each live trigger instead. Keeping them out of the cells
  // bounds cellReach_, and with it the number of cells a trigger searches.
  if (reach > kBroadPhaseCell) {
    c->place_ = Collider::Place::Oversize;
    c->placeIndex_ = oversize_.size();
    oversize_.push_back(c);
    return;
  }
  // Grows only. Too large a value costs extra cells to visit, while too small a one would miss
  // overlaps.
  cellReach_ = std::max(cellReach_, reach);
  c->place_ = Collider::Place::Cell;
  Object& o = c->object();
  if (o.OutsideColliderCell(o.position())) {
    o.colliderCellX_ = BroadPhaseCellOf(o.position().x);
    o.colliderCellZ_ = BroadPhaseCellOf(o.position().z);
  }
  // Kept on the collider because the object's cell may have changed by the time Unplace looks for
  // the old list.
  c->cellKey_ = CellKey(o.colliderCellX_, o.colliderCellZ_);
  auto& cell = solidCells_[c->cellKey_];
  c->placeIndex_ = cell.size();
  cell.push_back(c);
}

// Goes by the recorded place, not by isTrigger, which may have changed since the collider was
// filed.
void TriggerBroadPhase::Unplace(Collider* c) {
  switch (c->place_) {
    case Collider::Place::Unplaced: SwapRemove(unplaced_, c->placeIndex_, &Collider::placeIndex_); break;
    case Collider::Place::Trigger: SwapRemove(triggers_, c->placeIndex_, &Collider::placeIndex_); break;
    case Collider::Place::Oversize: SwapRemove(oversize_, c->placeIndex_, &Collider::placeIndex_); break;
    case Collider::Place::Cell: SwapRemove(solidCells_[c->cellKey_], c->placeIndex_, &Collider::placeIndex_); break;
    case Collider::Place::None: break;
  }
  c->place_ = Collider::Place::None;
}

void TriggerBroadPhase::ObjectMoved(Object& o) {
  // The object's cell is updated before the loop because Place files its bodies by it.
  o.colliderCellX_ = BroadPhaseCellOf(o.position().x);
  o.colliderCellZ_ = BroadPhaseCellOf(o.position().z);
  for (Collider* c = o.firstCollider_; c; c = c->nextOnObject_) {
    // PlaceNew will file it; triggers, skipped next, are not kept by position.
    if (c->place_ == Collider::Place::Unplaced) continue;
    if (c->place_ == Collider::Place::Trigger && c->isTrigger) continue;
    // Into the new cell; a body that became a trigger moves to the triggers.
    Unplace(c);
    Place(c);
  }
}

// Linear probing: gives the slot holding the key, or the free slot where it belongs. The table
// must not be empty, its size must be a power of two for the mask to work, and one slot must be
// free or the probe would not end. Growth in operator[] ensures all three.
std::size_t TriggerBroadPhase::Cells::Slot(std::uint64_t key) const {
  const std::size_t mask = keys_.size() - 1;
  std::size_t i = static_cast<std::size_t>((key * kGoldenGamma) >> 32) & mask;
  while (index_[i] != kFreeSlot && keys_[i] != key) i = (i + 1) & mask;
  return i;
}

// The reference holds only until another new cell is added, since cells_ may then reallocate.
std::vector<Collider*>& TriggerBroadPhase::Cells::operator[](std::uint64_t key) {
  if (!keys_.empty()) {
    std::size_t i = Slot(key);
    if (index_[i] != kFreeSlot) return cells_[index_[i]];
  }
  // A new cell: grow to keep the table at most half full (cells are never dropped: a body that
  // walked there may walk back).
  if ((cells_.size() + 1) * 2 > keys_.size()) {
    // With 64 slots, the 33rd cell makes 66 > 64 and doubles the table to 128.
    const std::size_t size = std::max<std::size_t>(64, keys_.size() * 2);
    // The new arrays go in first, so that Slot below probes them with the new mask. The cells
    // themselves stay where they are; only their indices are refiled.
    const std::vector<std::uint64_t> oldKeys = std::exchange(keys_, std::vector<std::uint64_t>(size));
    const std::vector<std::uint32_t> oldIndex = std::exchange(index_, std::vector<std::uint32_t>(size, kFreeSlot));
    for (std::size_t j = 0; j < oldKeys.size(); ++j)
      if (oldIndex[j] != kFreeSlot) {
        std::size_t s = Slot(oldKeys[j]);
        keys_[s] = oldKeys[j];
        index_[s] = oldIndex[j];
      }
  }
  std::size_t i = Slot(key);
  keys_[i] = key;
  index_[i] = static_cast<std::uint32_t>(cells_.size());
  cells_.emplace_back();
  return cells_.back();
}

// Creates nothing, so searching empty ground does not grow the table.
const std::vector<Collider*>* TriggerBroadPhase::Cells::Find(std::uint64_t key) const {
  if (keys_.empty()) return nullptr;
  std::size_t i = Slot(key);
  return index_[i] != kFreeSlot ? &cells_[index_[i]] : nullptr;
}

void TriggerBroadPhase::Update() {
  FindOverlaps();
  Notify();
}

void TriggerBroadPhase::FindOverlaps() {
  PlaceNew();
  // Triggers that stopped being triggers become bodies.
  for (std::size_t i = 0; i < triggers_.size();) {
    Collider* t = triggers_[i];
    if (t->isTrigger) {
      ++i;
      continue;
    }
    Unplace(t);
    Place(t);
  }
  nowOverlaps_.clear();
  auto live = [](const Collider* c) { return c->enabled() && c->object().activeInHierarchy(); };
  auto add = [&](Collider* a, Collider* b) {
    nowOverlaps_.push_back({a->key(), b->key(), a->object().ref(), b->object().ref(), a, b});
  };
  struct Span {
    float x0, x1, z0, z1;
    Collider* c;
  };
  std::vector<Span> spans;
  spans.reserve(triggers_.size());
  // A trigger spanning 2 to 3 on x with a reach of 1.5 searches the cells from 0.5 to 4.5.
  const float reach = cellReach_ + kBroadPhaseMargin;
  for (Collider* t : triggers_) {
    if (!live(t)) continue;
    Vec3 p = t->worldCenter();
    Vec2 h = t->HalfExtents();
    spans.push_back({p.x - h.x, p.x + h.x, p.z - h.y, p.z + h.y, t});
    auto consider = [&](Collider* o) {
      if (o->isTrigger || &o->object() == &t->object() || !live(o)) return;
      if (t->Overlaps(*o)) add(t, o);
    };
    // A body in a cell has its object there (give or take the margin) and reaches at most
    // `cellReach_` out of it.
    for (std::int32_t cx = BroadPhaseCellOf(p.x - h.x - reach); cx <= BroadPhaseCellOf(p.x + h.x + reach); ++cx)
      for (std::int32_t cz = BroadPhaseCellOf(p.z - h.y - reach); cz <= BroadPhaseCellOf(p.z + h.y + reach); ++cz) {
        if (const std::vector<Collider*>* cell = solidCells_.Find(CellKey(cx, cz)))
          for (Collider* o : *cell) consider(o);
      }
    for (Collider* o : oversize_) consider(o);
  }
  // Triggers meet other triggers too (a melee blade entering a pickup's volume): a sweep along x,
  // each pair once.
  std::sort(spans.begin(), spans.end(), [](const Span& l, const Span& r) { return l.x0 < r.x0; });
  // With spans sorted by x0, the inner loop can stop at the first one that starts beyond x1 of
  // span i.
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t j = i + 1; j < spans.size() && spans[j].x0 <= spans[i].x1; ++j) {
      Collider *a = spans[i].c, *b = spans[j].c;
      if (spans[j].z0 > spans[i].z1 || spans[j].z1 < spans[i].z0 || &a->object() == &b->object()) continue;
      if (!a->Overlaps(*b)) continue;
      // The lower key goes first whatever the sweep order, so a lasting pair looks the same each
      // frame. Swapped keys would read as an exit and an enter.
      if (a->key() < b->key())
        add(a, b);
      else
        add(b, a);
    }
  auto byKeys = [](const Overlap& l, const Overlap& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
  std::sort(nowOverlaps_.begin(), nowOverlaps_.end(), byKeys);
}

void TriggerBroadPhase::Notify() {
  auto byKeys = [](const Overlap& l, const Overlap& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; };
  auto notify = [](Object& target, Collider& other, bool enter) {
    if (!target.activeInHierarchy()) return;
    for (std::size_t i = 0; i < target.components().size(); ++i) {
      Component* c = target.components()[i].get();
      if (!c->enabled()) continue;
      if (enter)
        c->OnTriggerEnter(other);
      else
        c->OnTriggerExit(other);
      if (!target.activeInHierarchy()) return;
    }
  };
  // A pair that ended because one side was removed or disabled sends no exit notice.
  auto stillThere = [](ObjectRef o, const Collider* c) { return o.Get() && c->registered_; };
  // Merges two lists sorted by the same order. From old 1-4, 2-3 and new 2-3, 2-5, the pair 1-4
  // exits, 2-3 stays silent and 2-5 enters.
  std::vector<std::pair<Collider*, Collider*>> enters, exits;
  std::size_t i = 0, j = 0;
  while (i < overlaps_.size() || j < nowOverlaps_.size()) {
    if (j == nowOverlaps_.size() || (i < overlaps_.size() && byKeys(overlaps_[i], nowOverlaps_[j]))) {
      const Overlap& gone = overlaps_[i++];
      // The object reference is tested before the collider is touched, as the pointer is valid
      // only while its object lives.
      if (stillThere(gone.objectA, gone.colliderA) && stillThere(gone.objectB, gone.colliderB))
        exits.push_back({gone.colliderA, gone.colliderB});
    } else if (i == overlaps_.size() || byKeys(nowOverlaps_[j], overlaps_[i])) {
      enters.push_back({nowOverlaps_[j].colliderA, nowOverlaps_[j].colliderB});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // Swapped before any notice goes out, so a ForgetOverlaps called from a callback clears the list
  // the next pass will compare with.
  std::swap(overlaps_, nowOverlaps_);
  // Notices run after the sweep: a callback may move, add or remove colliders.
  auto send = [&](const std::vector<std::pair<Collider*, Collider*>>& pairs, bool enter) {
    for (auto& [t, o] : pairs) {
      ObjectRef tr = t->object().ref(), orf = o->object().ref();
      if (!tr.Get() || !orf.Get()) continue;
      notify(t->object(), *o, enter);
      // The first side's callbacks may have removed either object, so both are looked up again.
      if (orf.Get() && tr.Get()) notify(o->object(), *t, enter);
    }
  };
  // Exits go first, so a component leaving one overlap and entering another hears of the end
  // before the beginning.
  send(exits, false);
  send(enters, true);
}

}  // namespace engine
