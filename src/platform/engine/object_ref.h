#pragma once
// Weak references to scene objects. Every world keeps its objects in a slot table of its own; a
// reference is a handle of eight bytes: the world's number, a slot index and the slot's
// generation, so a reference to a removed object reads as empty instead of dangling, and an
// object of another world is never reached. (A crowd's components hold many references: a
// pointer to the table in each would make every one of them bigger and the crowd's ticks slower.)
#include <cstdint>
#include <vector>

namespace engine {

class Object;
class World;
class ObjectTable;

namespace detail {
// The slot tables of the worlds alive, by world number (0: none). Written only when a world is
// made or goes; read inline by every reference.
inline constexpr std::uint32_t kMaxWorlds = 256;
inline const ObjectTable* g_worldTables[kMaxWorlds] = {};
}  // namespace detail

// The slots of one world's objects.
class ObjectTable {
 public:
  // Objects a world may hold at once: a slot index has 24 bits.
  static constexpr std::uint32_t kMaxObjects = 1u << 24;

  // Takes a free world number; throws std::length_error when all are in use.
  explicit ObjectTable(World& world);
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  World& world() const { return *world_; }
  std::uint32_t number() const { return number_; }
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
  // Throws std::length_error when the world holds kMaxObjects already.
  Handle Allocate(Object* o);
  void Release(std::uint32_t index, std::uint32_t generation);
  void Publish() {
    first_ = slots_.data();
    count_ = static_cast<std::uint32_t>(slots_.size());
  }

  // What a lookup reads, side by side in one line: the slots' start and count.
  const Slot* first_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t number_ = 0;
  World* world_;
  std::vector<Slot> slots_;  // slot 0 is never handed out: id 0 means "no object" to tools
  std::vector<std::uint32_t> free_;
};

struct ObjectRef {
  std::uint32_t index : 24 = 0;
  std::uint32_t world : 8 = 0;  // the world's number; 0: the empty reference
  std::uint32_t generation = 0;

  // The object, or nullptr when the reference is empty, the object has been removed or its world
  // is gone (number 0 never has a table).
  Object* Get() const {
    const ObjectTable* table = detail::g_worldTables[world];
    return table ? table->Lookup(index, generation) : nullptr;
  }
  bool IsEmpty() const { return world == 0; }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef&) const = default;
};
static_assert(sizeof(ObjectRef) == 8);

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
