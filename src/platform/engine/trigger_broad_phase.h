#pragma once
// The trigger broad phase of one world. Triggers are few and tested every frame; the other
// colliders (a whole crowd's bodies) stay in square cells by where their object stands, moved
// between cells as their objects move, so a frame touches only what stands near a trigger.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/object_ref.h"

namespace engine {

class Collider;
class Object;

class TriggerBroadPhase {
 public:
  TriggerBroadPhase() = default;
  TriggerBroadPhase(const TriggerBroadPhase&) = delete;
  TriggerBroadPhase& operator=(const TriggerBroadPhase&) = delete;

  // An enabled collider takes part from the next Update; a disabled or removed one leaves at once.
  void Register(Collider& c);
  void Unregister(Collider& c);
  // An object with registered colliders moved out of its cell: files them again.
  void ObjectMoved(Object& o);
  // Finds this frame's overlaps and sends the enter and exit notices of what changed.
  void Update();
  // A new scene: the old overlaps end without notices.
  void ForgetOverlaps() { overlaps_.clear(); }

 private:
  struct Overlap {
    std::uint64_t a, b;  // collider keys, a < b when both are triggers; else a is the trigger
    ObjectRef objectA, objectB;
    Collider *colliderA, *colliderB;  // valid while their objects live
  };
  // Cells by key in one open-addressed table: a crowd refiles hundreds of bodies a frame.
  class Cells {
   public:
    std::vector<Collider*>& operator[](std::uint64_t key);
    const std::vector<Collider*>* Find(std::uint64_t key) const;

   private:
    std::size_t Slot(std::uint64_t key) const;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> index_;  // into cells_, for the keys in use
    std::vector<std::vector<Collider*>> cells_;
  };

  void Place(Collider* c);
  void Unplace(Collider* c);
  void PlaceNew();
  void FindOverlaps();
  void Notify();

  std::uint64_t nextKey_ = 1;  // keys order the overlaps, and so the notices
  std::vector<Collider*> colliders_;
  std::vector<Collider*> unplaced_, triggers_, oversize_;
  Cells solidCells_;
  float cellReach_ = 0;  // how far a collider kept in a cell reaches from its object's position
  std::vector<Overlap> overlaps_, nowOverlaps_;  // sorted by keys
};

}  // namespace engine
