#pragma once
// The base of every scene role. The engine calls the lifecycle callbacks; the registry
// (reflection.h) describes each component's fields and operations once for scene files,
// automation and tests.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace engine {

class Object;
class World;
class Collider;
struct TypeInfo;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;
  // Components come from pools by size: the thousands of one kind a crowd makes lie side by
  // side in the order they were made, which is the order their ticks visit them.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) { ::operator delete(p, size, align); }

  Object& object() const { return *object_; }
  World& world() const;
  ObjectRef objectRef() const;
  const TypeInfo* type() const { return type_; }
  // The registry's number of its type (reflection.h), 0 for a type the registry does not know.
  std::uint16_t kind() const { return kind_; }

  bool enabled() const { return enabled_; }
  // Enabling or disabling calls OnEnable / OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Runs the routine now until its first wait; it then resumes on the frame its wait ends.
  void StartRoutine(Routine routine);
  int RunningRoutineCount() const;

  template <class T>
  Ref<T> RefTo(T* self) const { return Ref<T>(objectRef(), self); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 protected:
  // Copies the designer's values when a template is copied; the copy belongs to no object yet.
  Component(const Component& o) : enabled_(o.enabled_), wantsUpdate_(o.wantsUpdate_) {}
  // Components that do per-frame work say so, so that the frame loop visits only them.
  void SetWantsUpdate(bool wants) { wantsUpdate_ = wants; }

 private:
  friend class World;
  friend class Object;
  friend class SceneBuilder;
  friend class RoutineScheduler;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool wantsUpdate_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
  std::uint16_t kind_ = 0;
  std::vector<std::uint32_t> routines_;
  std::int32_t updaterIndex_ = -1;
  std::int32_t kindIndex_ = -1;  // place in the world's list of its kind; -1 while on a template
};

namespace detail {
inline constexpr std::uint16_t kKnownKinds = 512;  // registered types whose answers are kept; past them each asks a cast
// Whether each registered type is a T (by its number): 0 not asked yet, 1 it is, -1 it is not.
// Every component of one registered type has the same C++ type, so one cast decides for all; two
// threads asking at once find the same answer.
template <class T>
inline std::atomic<std::int8_t> kindIsA[kKnownKinds];
}  // namespace detail

// The component as a T, or null: a dynamic cast decided once per registered type, since the
// look-ups by type ask it of every component of thousands of objects.
template <class T>
T* ComponentAs(Component* c) {
  const std::uint16_t k = c->kind();
  if (k == 0 || k >= detail::kKnownKinds) return dynamic_cast<T*>(c);
  std::atomic<std::int8_t>& known = detail::kindIsA<T>[k];
  std::int8_t is = known.load(std::memory_order_relaxed);
  if (is == 0) {
    is = dynamic_cast<T*>(c) ? 1 : -1;
    known.store(is, std::memory_order_relaxed);
  }
  if (is < 0) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}

}  // namespace engine
