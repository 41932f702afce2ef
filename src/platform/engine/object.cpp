/*
 * Keeps scene objects and the slot table through which weak references find them. A reference
 * resolves by world number, then slot index, then generation, so releasing a slot or destroying a
 * table empties the references to it. Changes to an object's active state, position or parent are
 * pushed down through its children, and the world or its trigger broad phase is told where needed.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/engine/block_pool.h"
#include "platform/engine/world.h"

namespace engine {

void* Object::operator new(std::size_t size, std::align_val_t) {
  // Final, so every object has this size; its alignment divides the size, as pooled blocks need.
  static_assert(sizeof(Object) % alignof(Object) == 0 && alignof(Object) <= 64 && sizeof(Object) <= kLargestPooledBlock);
  return TakePooledBlock(size);
}

void Object::operator delete(void* p, std::align_val_t) { GivePooledBlock(p, sizeof(Object)); }

namespace {
// Guards the handing out of world numbers (worlds may be made on several threads).
std::mutex g_worldNumbers;
// Numbers go round, so that a reference that outlived its world reads empty for as long as
// possible instead of landing in a new world with that number.
std::uint32_t g_lastWorldNumber = 0;
}  // namespace

// Starts with one slot so that index 0 stays unused. The search begins after the last number given
// out and wraps: after 255, step 1 gives 0, which is skipped, and step 2 gives 1.
ObjectTable::ObjectTable(World& world) : world_(&world), slots_(1) {
  Publish();
  std::lock_guard lock(g_worldNumbers);
  for (std::uint32_t step = 1; step < detail::kMaxWorlds; ++step) {
    const std::uint32_t n = (g_lastWorldNumber + step) % detail::kMaxWorlds;
    if (n == 0 || detail::g_worldTables[n]) continue;
    number_ = g_lastWorldNumber = n;
    detail::g_worldTables[n] = this;
    return;
  }
  throw std::length_error("more than " + std::to_string(detail::kMaxWorlds - 1) + " worlds at once");
}

ObjectTable::~ObjectTable() {
  std::lock_guard lock(g_worldNumbers);
  detail::g_worldTables[number_] = nullptr;
}

ObjectTable::Handle ObjectTable::Allocate(Object* o) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= kMaxObjects) throw std::length_error("more than " + std::to_string(kMaxObjects - 1) + " objects in one world");
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
    // push_back may have moved the slots, and lookups read the cached start and count, so both are
    // refreshed.
    Publish();
  }
  slots_[index].object = o;
  return {index, slots_[index].generation};
}

// A stale or repeated release fails the generation check and does nothing, which keeps an index
// from entering the free list twice. Raising the generation makes existing references read as
// empty even after the slot is reused.
void ObjectTable::Release(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size() || slots_[index].generation != generation) return;
  slots_[index].object = nullptr;
  // Generation 0 is never live; skip it when the counter wraps.
  if (++slots_[index].generation == 0) slots_[index].generation = 1;
  free_.push_back(index);
}

Object::~Object() = default;

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Object* p = parent();
  bool parentActive = isTemplate_ ? false : (p ? p->activeInHierarchy_ : true);
  RefreshActiveInHierarchy(parentActive);
}

// The new state is stored before the world is notified, and the object is notified before its
// children. Only a live object whose effective state really changed is reported; under an inactive
// parent, switching activeSelf_ reports nothing.
void Object::RefreshActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !isTemplate_;
  bool was = activeInHierarchy_;
  activeInHierarchy_ = now;
  if (live_ && now && !was) world_->ObjectActivated(*this);
  if (live_ && !now && was) world_->ObjectDeactivated(*this);
  for (auto& c : children_)
    if (Object* o = c.Get()) o->RefreshActiveInHierarchy(now);
}

void Object::SetPosition(Vec3 p) {
  Vec3 delta = p - position_;
  position_ = p;
  // Stops here when nothing moved, sparing the walk through the children.
  if (delta == Vec3{}) return;
  // Cell 0 covers 0 to 2 m, so with the margin a collider is filed again only below -0.25 or above
  // 2.25.
  if (firstCollider_ && OutsideColliderCell(p)) world_->triggers().ObjectMoved(*this);
  // Children hold world positions, so each gets the same shift: a parent going from x 1 to x 4
  // takes a child at x 2 to x 5.
  for (auto& c : children_)
    if (Object* o = c.Get()) o->SetPosition(o->position_ + delta);
}

void Object::SetParent(Object* newParent) {
  if (Object* old = parent()) {
    auto& ch = old->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), self_), ch.end());
  }
  parent_ = newParent ? newParent->self_ : ObjectRef{};
  if (newParent) newParent->children_.push_back(self_);
  // World positions stay as they are; only the active state is worked out again. Without a parent,
  // a non-template object depends on its own flag alone.
  RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : !isTemplate_);
}

Object* Object::FindChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Object* next = nullptr;
    // The first child with the name wins and the search never backtracks to a later namesake. An
    // empty path returns this object itself.
    for (auto& c : cur->children_)
      if (Object* o = c.Get(); o && o->name == head) {
        next = o;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(cur);
}

std::string Object::path() const {
  // Gathered first and joined once: prepending name by name would copy the whole path at every
  // level.
  std::vector<const std::string*> names{&name};
  std::size_t size = name.size();
  for (Object* o = parent(); o; o = o->parent()) {
    names.push_back(&o->name);
    // The extra one is for the slash: "Root/Leaf" reserves 4 + 4 + 1 = 9.
    size += o->name.size() + 1;
  }
  std::string p;
  p.reserve(size);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) p += '/';
    p += **it;
  }
  return p;
}

Component* Object::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the world hears of the component, so object() is already valid during
  // that call.
  raw->object_ = this;
  components_.push_back(std::move(c));
  world_->ComponentAdded(*this, *raw);
  return raw;
}

}  // namespace engine
