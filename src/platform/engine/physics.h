#pragma once
// Trigger volumes and bodies on the ground plane. The game is top-down, so overlaps are tested
// in x and z only. A trigger reports enter and exit notices, carrying the other collider, to
// every component of both objects.
#include <cstddef>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;
  bool isTrigger = false;
  Vec3 center;  // offset from the object's position, metres

  std::uint64_t key() const { return key_; }
  Vec3 worldCenter() const;
  // Half extents on the ground plane of the bounding box, for the broad phase.
  virtual Vec2 HalfExtents() const = 0;
  bool Overlaps(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;
  std::uint64_t key_;
  bool registered_ = false;
  std::size_t listIndex_ = 0;  // place in the world's collider list, for constant-time removal
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // metres
  Vec2 HalfExtents() const override { return {size.x * 0.5f * object().localScale.x, size.z * 0.5f * object().localScale.z}; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // metres
  Vec2 HalfExtents() const override { return {radius, radius}; }
};

// A body that the engine moves by its velocity every frame (no forces, no collisions: the kit's
// controllers do walking; bodies carry thrown and flying things).
class Rigidbody : public Component {
 public:
  Vec3 velocity;  // metres per second of game time
  bool isKinematic = false;
  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

 private:
  bool registered_ = false;
};

void RegisterPhysicsComponents();

}  // namespace engine
