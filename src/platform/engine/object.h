#pragma once
// A scene object: name, tag, layer, active flag, parent and children, transform, components.
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace engine {

class World;
class Collider;

// The trigger broad phase files colliders by the square cell their object stands in. An object
// is filed again only once it is more than the margin outside its cell, so a body jostling on a
// border does not change cells every frame.
inline constexpr float kBroadPhaseCell = 2.0f;     // metres: a few bodies of a crowd
inline constexpr float kBroadPhaseMargin = 0.25f;  // metres
// Places are kept inside the world where they enter; past an int's range (or not a number) a
// cell still comes out whole.
inline std::int32_t BroadPhaseCellOf(float v) {
  const float c = std::floor(v / kBroadPhaseCell);
  if (!(c == c)) return 0;
  return c >= 2.0e9f ? 2000000000 : c <= -2.0e9f ? -2000000000 : static_cast<std::int32_t>(c);
}

// Aligned to a cache line, with what moving an object touches in the first one: a crowd moves
// thousands of objects a frame.
class alignas(64) Object final {
  Vec3 position_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool removing_ = false;
  std::int32_t colliderCellX_ = 0, colliderCellZ_ = 0;  // the broad-phase cell of its colliders
  Collider* firstCollider_ = nullptr;                   // registered colliders, which follow its moves
  std::vector<ObjectRef> children_;
  World* world_;

 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();
  // Objects come from a pool of contiguous blocks: a crowd's objects share pages and cache
  // sets instead of lying scattered among their components.
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::align_val_t align);

  World& world() const { return *world_; }
  ObjectRef ref() const { return self_; }
  // Stable number of this object for tools (the automation interface's `id`).
  std::uint32_t id() const { return self_.index; }

  std::string name;
  std::string tag;
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Transform. Positions are world positions; moving an object moves its children with it.
  Vec3 position() const { return position_; }
  void SetPosition(Vec3 p);
  // Asks for the transform's memory ahead of a sweep that moves many objects.
  void PrefetchTransform() const { __builtin_prefetch(&position_, 1); }
  Vec3 eulerAngles;  // degrees
  Vec3 localScale{1, 1, 1};
  Vec3 right() const { return RightOf(eulerAngles); }
  Vec3 forward() const { return ForwardOf(eulerAngles); }

  Object* parent() const { return parent_.Get(); }
  void SetParent(Object* parent);
  const std::vector<ObjectRef>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* child(int i) const { return children_.at(static_cast<std::size_t>(i)).Get(); }
  // Finds a descendant by a slash-separated path of names ("Panel/Title").
  Object* FindChild(std::string_view path) const;
  // "Root/Child/Leaf" from the top of the hierarchy.
  std::string path() const;

  // A template's objects never run: they are the designer's originals that copies are made of.
  bool isTemplate() const { return isTemplate_; }
  // Removal was asked for; the object goes at the end of the frame.
  bool isBeingRemoved() const { return removing_; }

  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  Ref<T> GetRef() const { return Ref<T>(self_, Get<T>()); }
  template <class T>
  T* GetInChildren() const;
  template <class T>
  T* Add() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  Component* GetByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class SceneBuilder;
  friend class Component;
  friend class TriggerBroadPhase;
  explicit Object(World& w) : world_(&w) {}
  void RefreshActiveInHierarchy(bool parentActive);

  ObjectRef self_;
  ObjectRef parent_;
  std::vector<std::unique_ptr<Component>> components_;
  bool live_ = false;  // lifecycle callbacks have been wired (false while a template or being built)
  bool OutsideColliderCell(Vec3 p) const {
    float lx = p.x - static_cast<float>(colliderCellX_) * kBroadPhaseCell;
    float lz = p.z - static_cast<float>(colliderCellZ_) * kBroadPhaseCell;
    return lx < -kBroadPhaseMargin || lx > kBroadPhaseCell + kBroadPhaseMargin || lz < -kBroadPhaseMargin ||
           lz > kBroadPhaseCell + kBroadPhaseMargin;
  }
  std::size_t listIndex_ = 0;  // place in the world's object or template list
};

template <class T>
T* Object::GetInChildren() const {
  if (T* t = Get<T>()) return t;
  for (auto& c : children_)
    if (Object* o = c.Get())
      if (T* t = o->GetInChildren<T>()) return t;
  return nullptr;
}

}  // namespace engine
