#pragma once
// Weak references to scene objects. Every world keeps its objects in a slot table of its own; a
// reference names the table, a slot index and the slot's generation, so a reference to a removed
// object reads as empty instead of dangling, and an object of another world is never reached.
#include <cstdint>
#include <vector>

namespace engine {

class Object;
class World;

// The slots of one world's objects. Lookups are inline: crowds read thousands of references a
// frame.
class ObjectTable {
 public:
  explicit ObjectTable(World& world) : world_(&world), slots_(1) { Publish(); }
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  World& world() const { return *world_; }
  // The object in the slot while its generation is `generation`, else nullptr.
  Object* Lookup(std::uint32_t index, std::uint32_t generation) const {
    if (index >= count_) return nullptr;
    const Slot& s = first_[index];
    return s.generation == generation ? s.object : nullptr;
  }
  // The object in a slot whatever its generation (the automation interface's ids).
  Object* ById(std::uint32_t index) const { return index < count_ ? first_[index].object : nullptr; }

 private:
  friend class World;
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  struct Handle {
    std::uint32_t index, generation;
  };
  Handle Allocate(Object* o);
  void Release(std::uint32_t index, std::uint32_t generation);
  void Publish() {
    first_ = slots_.data();
    count_ = static_cast<std::uint32_t>(slots_.size());
  }

  // What a lookup reads, side by side in one line: the slots' start and count.
  const Slot* first_ = nullptr;
  std::uint32_t count_ = 0;
  World* world_;
  std::vector<Slot> slots_;  // slot 0 is never handed out: id 0 means "no object" to tools
  std::vector<std::uint32_t> free_;
};

struct ObjectRef {
  const ObjectTable* table = nullptr;  // the world the object belongs to; null: the empty reference
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  // The object, or nullptr when the reference is empty or the object has been removed.
  Object* Get() const { return table ? table->Lookup(index, generation) : nullptr; }
  bool IsEmpty() const { return table == nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef&) const = default;
};

// A reference to a component on a referenced object. Components live exactly as long as their
// object, so the object's generation also guards the component pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef obj, T* component) : object_(obj), ptr_(component) {}
  T* Get() const { return object_.Get() ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectRef object() const { return object_; }
  bool operator==(const Ref& o) const { return object_ == o.object_ && ptr_ == o.ptr_; }

 private:
  ObjectRef object_;
  T* ptr_ = nullptr;
};

}  // namespace engine
