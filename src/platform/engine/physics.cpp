/*
 * Enrols colliders and bodies with their world while they are enabled, tests pairs of colliders
 * for overlap on the ground plane, and moves bodies by their velocity. Enabling enrols a
 * component, and disabling or destroying it withdraws it; a flag on each one keeps either step
 * from running twice. The world holds bodies as plain pointers, so a body has to withdraw before
 * its memory goes.
 */
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace engine {
Collider::Collider() = default;
Collider::Collider(bool sphere) : sphere_(sphere) {}
// Copies the settings but not the registration state: the copy starts unregistered with key 0, and
// its own OnEnable enrols it.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), sphere_(o.sphere_) {}
Collider::~Collider() {
  if (registered_) world().triggers().Unregister(*this);
}

Vec3 Collider::worldCenter() const { return object().position() + center; }

void Collider::OnEnable() {
  if (!registered_) world().triggers().Register(*this);
  registered_ = true;
}
void Collider::OnDisable() {
  if (registered_) world().triggers().Unregister(*this);
  registered_ = false;
}

bool Collider::Overlaps(const Collider& other) const {
  Vec3 a = worldCenter(), b = other.worldCenter();
  if (sphere_ && other.sphere_) {
    float r = static_cast<const SphereCollider*>(this)->radius + static_cast<const SphereCollider&>(other).radius;
    float dx = a.x - b.x, dz = a.z - b.z;
    // Comparing squares spares a root, and touching counts: radii 0.5 and 0.5 with centres 1 apart
    // give 1 <= 1.
    return dx * dx + dz * dz <= r * r;
  }
  if (!sphere_ && !other.sphere_) {
    Vec2 ha = HalfExtents(), hb = other.HalfExtents();
    // HalfExtents returns the z half extent in its y member, hence ha.y against z.
    return std::abs(a.x - b.x) <= ha.x + hb.x && std::abs(a.z - b.z) <= ha.y + hb.y;
  }
  // A box and a sphere: the nearest point of the box to the sphere's centre.
  const Collider& box = sphere_ ? other : *this;
  const auto& sphere = static_cast<const SphereCollider&>(sphere_ ? *this : other);
  Vec3 bc = box.worldCenter(), sc = sphere.worldCenter();
  Vec2 h = box.HalfExtents();
  // For a box at x 0 with half extent 1 and a sphere at x 1.5, nx is 1 and dx 0.5, so radius 0.5
  // just touches.
  float nx = std::clamp(sc.x, bc.x - h.x, bc.x + h.x), nz = std::clamp(sc.z, bc.z - h.y, bc.z + h.y);
  float dx = sc.x - nx, dz = sc.z - nz;
  return dx * dx + dz * dz <= sphere.radius * sphere.radius;
}

void Rigidbody::OnEnable() {
  if (!registered_) world().RegisterBody(this);
  registered_ = true;
}
void Rigidbody::OnDisable() {
  if (registered_) world().UnregisterBody(this);
  registered_ = false;
}
Rigidbody::~Rigidbody() {
  if (registered_) world().UnregisterBody(this);
}

void World::RegisterBody(Rigidbody* b) { bodies_.push_back(b); }

void World::UnregisterBody(Rigidbody* b) {
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  // The last pointer fills the gap, so removal shifts nothing but does not keep the order of
  // bodies.
  if (it != bodies_.end()) {
    *it = bodies_.back();
    bodies_.pop_back();
  }
}

void World::IntegrateBodies() {
  float dt = deltaTime();
  if (dt <= 0) return;
  // Nothing called from this loop may register or unregister a body, as changing the vector would
  // invalidate the iteration.
  for (Rigidbody* b : bodies_)
    if (!b->isKinematic && b->enabled() && !(b->velocity == Vec3{}))
      b->object().SetPosition(b->object().position() + b->velocity * dt);
}

void RegisterPhysicsComponents() {
  auto& r = Registry::Instance();
  r.Register<BoxCollider>("BoxCollider")
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
  r.Register<SphereCollider>("SphereCollider")
      .Field("isTrigger", &SphereCollider::isTrigger)
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
  r.Register<Rigidbody>("Rigidbody").Field("velocity", &Rigidbody::velocity).Field("isKinematic", &Rigidbody::isKinematic);
}

}  // namespace engine
