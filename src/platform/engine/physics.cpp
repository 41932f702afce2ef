#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace engine {
namespace {
std::uint64_t g_nextColliderKey = 1;
}

Collider::Collider() : key_(g_nextColliderKey++) {}
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center), key_(g_nextColliderKey++) {}
Collider::~Collider() {
  if (registered_) world().UnregisterCollider(this);
}

Vec3 Collider::worldCenter() const { return object().position() + center; }

void Collider::OnEnable() {
  if (!registered_) world().RegisterCollider(this);
  registered_ = true;
}
void Collider::OnDisable() {
  if (registered_) world().UnregisterCollider(this);
  registered_ = false;
}

bool Collider::Overlaps(const Collider& other) const {
  Vec3 a = worldCenter(), b = other.worldCenter();
  auto* sa = dynamic_cast<const SphereCollider*>(this);
  auto* sb = dynamic_cast<const SphereCollider*>(&other);
  if (sa && sb) {
    float r = sa->radius + sb->radius;
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= r * r;
  }
  if (!sa && !sb) {
    Vec2 ha = HalfExtents(), hb = other.HalfExtents();
    return std::abs(a.x - b.x) <= ha.x + hb.x && std::abs(a.z - b.z) <= ha.y + hb.y;
  }
  // A box and a sphere: the nearest point of the box to the sphere's centre.
  const Collider& box = sa ? other : *this;
  const SphereCollider& sphere = sa ? *sa : *sb;
  Vec3 bc = box.worldCenter(), sc = sphere.worldCenter();
  Vec2 h = box.HalfExtents();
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

void World::RegisterCollider(Collider* c) {
  c->listIndex_ = colliders_.size();
  colliders_.push_back(c);
}
void World::UnregisterCollider(Collider* c) {
  std::size_t i = c->listIndex_;
  if (i >= colliders_.size() || colliders_[i] != c) return;
  colliders_[i] = colliders_.back();
  colliders_[i]->listIndex_ = i;
  colliders_.pop_back();
}
void World::RegisterBody(Rigidbody* b) { bodies_.push_back(b); }
void World::UnregisterBody(Rigidbody* b) {
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  if (it != bodies_.end()) {
    *it = bodies_.back();
    bodies_.pop_back();
  }
}

void World::IntegrateBodies() {
  float dt = deltaTime();
  if (dt <= 0) return;
  for (Rigidbody* b : bodies_)
    if (!b->isKinematic && b->enabled() && !(b->velocity == Vec3{}))
      b->object().SetPosition(b->object().position() + b->velocity * dt);
}

void World::UpdateTriggers() {
  std::vector<Collider*> triggers, others;
  for (Collider* c : colliders_) {
    if (!c->enabled() || !c->object().activeInHierarchy()) continue;
    (c->isTrigger ? triggers : others).push_back(c);
  }
  std::set<std::pair<std::uint64_t, std::uint64_t>> now;
  std::unordered_map<std::uint64_t, Collider*> byKey;
  if (!triggers.empty()) {
    // A coarse grid over the non-trigger colliders keeps big crowds linear.
    constexpr float kCell = 4.0f;  // metres
    auto cellOf = [&](float v) { return static_cast<std::int32_t>(std::floor(v / kCell)); };
    auto keyOf = [](std::int32_t cx, std::int32_t cz) {
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cz);
    };
    std::unordered_map<std::uint64_t, std::vector<Collider*>> grid;
    for (Collider* c : others) {
      Vec3 p = c->worldCenter();
      Vec2 h = c->HalfExtents();
      for (int cx = cellOf(p.x - h.x); cx <= cellOf(p.x + h.x); ++cx)
        for (int cz = cellOf(p.z - h.y); cz <= cellOf(p.z + h.y); ++cz) grid[keyOf(cx, cz)].push_back(c);
    }
    for (Collider* t : triggers) {
      Vec3 p = t->worldCenter();
      Vec2 h = t->HalfExtents();
      auto consider = [&](Collider* o) {
        if (o == t || &o->object() == &t->object()) return;
        if (now.count({t->key(), o->key()})) return;
        if (t->Overlaps(*o)) {
          now.insert({t->key(), o->key()});
          byKey[t->key()] = t;
          byKey[o->key()] = o;
        }
      };
      for (int cx = cellOf(p.x - h.x); cx <= cellOf(p.x + h.x); ++cx)
        for (int cz = cellOf(p.z - h.y); cz <= cellOf(p.z + h.y); ++cz) {
          auto it = grid.find(keyOf(cx, cz));
          if (it != grid.end())
            for (Collider* o : it->second) consider(o);
        }
      // Triggers meet other triggers too (a melee blade entering a pickup's volume).
      for (Collider* o : triggers) consider(o);
    }
  }
  auto notify = [](Object& target, Collider& other, bool enter) {
    if (!target.activeInHierarchy()) return;
    for (std::size_t i = 0; i < target.components().size(); ++i) {
      Component* c = target.components()[i].get();
      if (!c->enabled()) continue;
      if (enter)
        c->OnTriggerEnter(other);
      else
        c->OnTriggerExit(other);
      if (!target.activeInHierarchy()) return;
    }
  };
  auto liveCollider = [&](std::uint64_t key) -> Collider* {
    for (Collider* c : colliders_)
      if (c->key() == key) return c;
    return nullptr;
  };
  std::vector<std::pair<Collider*, Collider*>> enters, exits;
  for (auto& pair : now)
    if (!overlaps_.count(pair)) enters.push_back({byKey[pair.first], byKey[pair.second]});
  for (auto& pair : overlaps_)
    if (!now.count(pair)) {
      Collider* a = liveCollider(pair.first);
      Collider* b = liveCollider(pair.second);
      if (a && b) exits.push_back({a, b});
    }
  overlaps_ = std::move(now);
  // Notices run after the sweep: a callback may move, add or remove colliders.
  for (auto& [t, o] : exits) {
    ObjectRef tr = t->object().ref(), orf = o->object().ref();
    if (tr.Get()) notify(t->object(), *o, false);
    if (orf.Get() && tr.Get()) notify(o->object(), *t, false);
  }
  for (auto& [t, o] : enters) {
    ObjectRef tr = t->object().ref(), orf = o->object().ref();
    if (tr.Get()) notify(t->object(), *o, true);
    if (orf.Get() && tr.Get()) notify(o->object(), *t, true);
  }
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
