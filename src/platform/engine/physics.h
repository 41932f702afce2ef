#pragma once
// Trigger volumes and bodies on the ground plane. The game is top-down, so overlaps are tested
// in x and z only. A trigger reports enter and exit notices, carrying the other collider, to
// every component of both objects. The broad phase files a collider at the first trigger pass
// after it is enabled, reading its trigger flag, centre and size then; it notices later that a
// trigger stopped being one, and that a body became a trigger when the body moves to another cell.
// Change the size or centre of a collider while it is disabled.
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

  // Orders overlaps; 0 until the collider first takes part in a world's broad phase.
  std::uint64_t key() const { return key_; }
  Vec3 worldCenter() const;
  // Half extents on the ground plane of the bounding box, for the broad phase.
  virtual Vec2 HalfExtents() const = 0;
  bool Overlaps(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(bool sphere);

 private:
  friend class TriggerBroadPhase;
  // Where the broad phase keeps it: with the triggers, in a cell of the grid, or with the few
  // that are too big for a cell.
  enum class Place : std::uint8_t { None, Unplaced, Trigger, Cell, Oversize };
  std::uint64_t key_ = 0;
  bool registered_ = false;
  bool sphere_ = false;
  Place place_ = Place::None;
  std::size_t listIndex_ = 0;   // place in the world's collider list, for constant-time removal
  std::size_t placeIndex_ = 0;  // place in its list: unplaced, triggers, a cell or oversize
  std::uint64_t cellKey_ = 0;
  Collider* nextOnObject_ = nullptr;  // the object's registered colliders, to follow its moves
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // metres
  Vec2 HalfExtents() const override { return {size.x * 0.5f * object().localScale.x, size.z * 0.5f * object().localScale.z}; }
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(true) {}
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
