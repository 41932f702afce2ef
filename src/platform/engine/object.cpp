#include "platform/engine/object.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/world.h"

namespace engine {
namespace {
using Slot = detail::ObjectSlot;
// Slot 0 is never handed out, so id 0 means "no object" to tools.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots(1);
  return slots;
}
void Publish(const std::vector<Slot>& slots) {
  detail::g_objectSlots = {slots.data(), static_cast<std::uint32_t>(slots.size())};
}
std::vector<std::uint32_t>& FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolObjects = false;  // the sanitizer's own allocator finds use after free
#else
constexpr bool kPoolObjects = true;
#endif

// Blocks of objects, handed out from a free list and never returned to the heap: a world's
// objects come and go, and the next crowd reuses the blocks of the last.
class ObjectPool {
 public:
  void* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_) Grow();
    Block* b = free_;
    free_ = b->next;
    return b;
  }
  void Give(void* p) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto* b = static_cast<Block*>(p);
    b->next = free_;
    free_ = b;
  }

 private:
  struct Block {
    Block* next;
  };
  static constexpr std::size_t kBlocksPerChunk = 256;
  void Grow() {
    auto* chunk = static_cast<std::byte*>(::operator new(sizeof(Object) * kBlocksPerChunk, std::align_val_t{alignof(Object)}));
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      auto* b = reinterpret_cast<Block*>(chunk + i * sizeof(Object));
      b->next = free_;
      free_ = b;
    }
  }
  std::mutex mutex_;
  Block* free_ = nullptr;
};

// Made once and kept to the end: objects of static worlds may go after every other static.
ObjectPool& Pool() {
  static ObjectPool* pool = new ObjectPool;
  return *pool;
}
}  // namespace

void* Object::operator new(std::size_t size, std::align_val_t align) {
  // Final, so every object has this size and alignment.
  if (!kPoolObjects) return ::operator new(size, align);
  return Pool().Take();
}

void Object::operator delete(void* p, std::align_val_t align) {
  if (!kPoolObjects) return ::operator delete(p, align);
  Pool().Give(p);
}

ObjectRef AllocateObjectSlot(Object* o) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
    Publish(slots);
  }
  slots[index].object = o;
  return ObjectRef{index, slots[index].generation};
}

void ReleaseObjectSlot(ObjectRef r) {
  auto& slots = Slots();
  if (r.index >= slots.size() || slots[r.index].generation != r.generation) return;
  slots[r.index].object = nullptr;
  // Generation 0 is the empty reference; skip it when the counter wraps.
  if (++slots[r.index].generation == 0) slots[r.index].generation = 1;
  FreeSlots().push_back(r.index);
}

Object* ObjectById(std::uint32_t id) {
  auto& slots = Slots();
  return id < slots.size() ? slots[id].object : nullptr;
}

Object::~Object() = default;

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Object* p = parent();
  bool parentActive = isTemplate_ ? false : (p ? p->activeInHierarchy_ : true);
  RefreshActiveInHierarchy(parentActive);
}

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
  if (delta == Vec3{}) return;
  if (firstCollider_ && OutsideColliderCell(p)) world_->CollidersMoved(*this);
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
  RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : !isTemplate_);
}

Object* Object::FindChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Object* next = nullptr;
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
  std::string p = name;
  for (Object* o = parent(); o; o = o->parent()) p = o->name + "/" + p;
  return p;
}

Component* Object::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  world_->ComponentAdded(*this, *raw);
  return raw;
}

}  // namespace engine
