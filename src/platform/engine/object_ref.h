#pragma once
// Weak references to scene objects. Every object lives in one process-wide slot table; a reference
// is a slot index plus the slot's generation, so a reference to a removed object reads as empty
// instead of dangling.
#include <cstdint>

namespace engine {

class Object;

namespace detail {
// The slot table's storage as the inline reader sees it: plain data, constant-initialised, so a
// reference can be read from any translation unit without a call (crowds read thousands a frame).
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
struct ObjectSlotView {
  const ObjectSlot* slots = nullptr;
  std::uint32_t count = 0;
};
inline ObjectSlotView g_objectSlots;
}  // namespace detail

struct ObjectRef {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation: the empty reference

  // The object, or nullptr when the reference is empty or the object has been removed.
  Object* Get() const {
    if (generation == 0 || index >= detail::g_objectSlots.count) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots.slots[index];
    return s.generation == generation ? s.object : nullptr;
  }
  bool IsEmpty() const { return generation == 0; }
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
