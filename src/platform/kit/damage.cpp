/*
 * Turns contacts, flights and blasts into calls to Health::DamageWith. A Projectile sweeps each
 * step as a segment against walls, crowd agents and other damageable objects, hands the nearest
 * target to the TouchDamage on its object, then stops and may leave an Explosion behind. An
 * Explosion gathers victims around its centre and hits them through the TouchDamage beside it, or
 * directly if there is none. TouchDamage::Damageable decides who a touch can hurt, and both the
 * flight and Contact ask it. Hit tests run on the ground plane, where a Vec2's y holds the world's
 * z.
 */
#include "platform/kit/damage.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "platform/kit/scene_index.h"

namespace kit {

namespace {

// Starts at the object itself and climbs its parents, so a part of a character finds that
// character; null in gives null out.
Character* CharacterOf(engine::Object* o) {
  for (; o; o = o->parent())
    if (auto* c = o->Get<Character>()) return c;
  return nullptr;
}

bool IsWithin(const engine::Object* o, const engine::Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Where along a->b (0 to 1) the segment first comes within r of c; false if it never does.
bool SegmentCircle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float r, float& t) {
  engine::Vec2 d = b - a, f = a - c;
  // cc is zero or less when a lies in or on the circle, so a flight that starts in contact hits at
  // 0.
  float cc = f.Dot(f) - r * r;
  if (cc <= 0) {
    t = 0;
    return true;
  }
  float aa = d.Dot(d);
  if (aa < 1e-12f) return false;
  float bb = 2 * f.Dot(d);
  float disc = bb * bb - 4 * aa * cc;
  if (disc < 0) return false;
  // The smaller root is where the segment enters. From (0,0) to (10,0) with a circle of radius 1
  // at (5,0), cc is 24, aa 100, bb -100 and disc 400, so t0 is (100 - 20) / 200 = 0.4.
  float t0 = (-bb - std::sqrt(disc)) / (2 * aa);
  if (t0 < 0 || t0 > 1) return false;
  t = t0;
  return true;
}

// The same against an axis-aligned box (half extents h) on the ground plane.
bool SegmentBox(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 h, float& t) {
  // Narrows t0 to t1 to the part of the segment within the box on both axes. From (0,0) to (10,0)
  // with a box at (5,0) of half extents 1, x gives 0.4 to 0.6 and y sets no limit, so t is 0.4. A
  // start inside the box leaves t0 at 0.
  float t0 = 0, t1 = 1;
  float d[2] = {b.x - a.x, b.y - a.y}, o[2] = {a.x, a.y}, lo[2] = {c.x - h.x, c.y - h.y}, hi[2] = {c.x + h.x, c.y + h.y};
  for (int k = 0; k < 2; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (o[k] < lo[k] || o[k] > hi[k]) return false;
      continue;
    }
    float u0 = (lo[k] - o[k]) / d[k], u1 = (hi[k] - o[k]) / d[k];
    // Flying towards lower coordinates meets the hi side first.
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  t = t0;
  return true;
}

// How a damageable object without a controller is hit: its own collider's shape, else a 0.5 m circle.
bool HitsStatic(const Health& h, engine::Vec2 a, engine::Vec2 b, float pad, float& t) {
  const engine::Object& o = h.object();
  for (auto& comp : o.components()) {
    auto* col = dynamic_cast<const engine::Collider*>(comp.get());
    // The first enabled collider decides alone; later ones are not tried, even after a miss.
    if (!col || !col->enabled()) continue;
    engine::Vec2 c = col->worldCenter().Flat();
    if (auto* s = dynamic_cast<const engine::SphereCollider*>(col)) return SegmentCircle(a, b, c, s->radius + pad, t);
    engine::Vec2 he = col->HalfExtents();
    return SegmentBox(a, b, c, {he.x + pad, he.y + pad}, t);
  }
  return SegmentCircle(a, b, o.position().Flat(), 0.5f + pad, t);
}

}  // namespace

// ---------------------------------------------------------------- TouchDamage

void TouchDamage::Awake() {
  hits = 0;
  OnCreated();
}

Health* TouchDamage::Damageable(engine::Object& target) const {
  Health* h = nullptr;
  for (engine::Object* o = &target; o && !h; o = o->parent()) h = o->Get<Health>();
  if (!h || !h->object().activeInHierarchy()) return nullptr;
  // Dead health is refused, but one whose initialHealth is 0 stays a valid target at zero health.
  if (h->currentHealth <= 0 && h->initialHealth != 0) return nullptr;
  engine::Object* own = owner.Get();
  // Never the dealer itself, nor anything this damage object belongs to.
  if (own && IsWithin(&h->object(), own)) return nullptr;
  if (IsWithin(&object(), &h->object())) return nullptr;
  // Sparing a kind needs a character on both sides; without an owner, or for a target with no
  // character, this test spares nobody.
  if (!damageOwnKind && own) {
    Character* mine = CharacterOf(own);
    Character* theirs = h->character();
    if (mine && theirs && mine->kind == theirs->kind) return nullptr;
  }
  return h;
}

bool TouchDamage::Contact(engine::Object& target) {
  Health* h = Damageable(target);
  if (!h) return false;
  ++hits;
  if (knockbackForce > 0)
    if (auto* c = h->object().Get<TopDownController>()) {
      // A projectile pushes along its flight and not away from its position, which during
      // Projectile::Update is still the start of the step.
      engine::Vec2 dir;
      if (auto* p = object().Get<Projectile>())
        dir = p->direction.Flat();
      else
        dir = (h->object().position() - object().position()).Flat();
      dir = dir.Normalized();
      c->AddImpact(engine::Vec3{dir.x, 0, dir.y} * knockbackForce);
    }
  if (!damageCausedFeedback.empty()) PlayNamedFeedback(object(), damageCausedFeedback, object().position(), 1);
  // damage and weapon are read after this hook, so a change it makes to them counts for this very
  // hit.
  OnDamageableContact(*h);
  engine::Object* instigator = owner.Get() ? owner.Get() : &object();
  h->DamageWith(weapon, damage, instigator, flickerDuration, invincibilityDuration);
  return true;
}

void TouchDamage::OnTriggerEnter(engine::Collider& other) {
  if (damageOnTrigger) Contact(other.object());
}

// ---------------------------------------------------------------- Projectile

void Projectile::Update() {
  if (stopped) return;
  float dt = world().deltaTime();
  if (dt <= 0) return;
  engine::Vec3 p = object().position();
  // The last step is cut to the range left: at 40 m/s and 0.02 s a step is 0.8 m, or 0.5 m if only
  // that remains.
  float step = std::min(speed * dt, remainingRange);
  engine::Vec3 q = p + direction * step;
  CrowdSystem& crowd = CrowdSystem::For(world());
  auto* td = object().Get<TouchDamage>();

  float best = 2;  // fraction of the step; above 1: nothing met
  bool wall = false;
  engine::Vec2 wallHit;
  if (crowd.walls().ShotBlocked(p.Flat(), q.Flat(), wallHit)) {
    // direction has unit length, so distance over step is the fraction flown: a wall 0.2 m into a
    // 0.8 m step gives 0.25.
    best = step > 0 ? (wallHit - p.Flat()).Length() / step : 0;
    wall = true;
  }
  engine::Object* target = nullptr;
  // Without a TouchDamage, only walls and the end of the range stop the flight.
  if (td) {
    // Characters from the crowd's grid: only those near the flight are looked at.
    crowd.AgentsNearSegment(p.Flat(), q.Flat(), radius, candidates_);
    for (std::uint32_t i : candidates_) {
      if (!crowd.AgentEnabled(i) || !crowd.AgentHealth(i)) continue;
      float t;
      // Adding both radii lets the projectile be swept as a point. A touch must be strictly nearer
      // than best, so a wall met at the same fraction wins.
      if (!SegmentCircle(p.Flat(), q.Flat(), crowd.Position(i), crowd.Radius(i) + radius, t) || t >= best) continue;
      engine::Object* o = crowd.AgentObject(i);
      // Tested before best changes, so a spared or dead character neither stops the shot nor
      // shields whoever is behind it.
      if (!td->Damageable(*o)) continue;
      best = t;
      target = o;
      wall = false;
    }
    for (const auto& ref : SceneIndex::For(world()).damageables()) {
      Health* h = ref.Get();
      if (!h || !h->object().activeInHierarchy()) continue;
      float t;
      if (!HitsStatic(*h, p.Flat(), q.Flat(), radius, t) || t >= best) continue;
      if (!td->Damageable(h->object())) continue;
      best = t;
      target = &h->object();
      wall = false;
    }
  }
  if (best <= 1) {
    engine::Vec3 at = p + direction * (step * best);
    // Contact comes first because Stop removes this object; the direct hit also lands before Stop
    // makes the impact object.
    if (target) td->Contact(*target);
    Stop(at, wall);
    return;
  }
  object().SetPosition(q);
  remainingRange -= step;
  // The tolerance keeps float rounding from leaving a sliver of range. Running out passes false,
  // so the impact template is still made but no wall effect plays.
  if (remainingRange <= 1e-4f) Stop(q, false);
}

void Projectile::Stop(engine::Vec3 at, bool hitWall) {
  if (stopped) return;
  // Set before the rest, so a second call cannot make the impact object twice.
  stopped = true;
  object().SetPosition(at);
  if (hitWall && !impactFeedback.empty()) world().PlayEffect({impactFeedback, at, 1, direction});
  if (const engine::Object* tmpl = impact.Get()) {
    engine::Object* made = world().Instantiate(*tmpl, at);
    if (auto* e = made->Get<Explosion>()) {
      auto* td = object().Get<TouchDamage>();
      // The blast takes over the shooter and, unless its template names one, the weapon.
      // Explosion::Start may explode at once and Explode reads both, so they must be set before it
      // runs.
      if (td && td->owner.Get()) e->owner = td->owner;
      if (td && e->weapon.empty()) e->weapon = td->weapon;
    }
  }
  world().Remove(&object());
}

// ---------------------------------------------------------------- Explosion

void Explosion::Start() {
  // The callback sits in the Health's list and holds a reference to this component, not a bare
  // pointer, so it does nothing once the component is gone.
  if (explodeOnDeath)
    if (auto* h = object().Get<Health>())
      h->onDeath.push_back([self = RefTo(this)](Health& dead) {
        if (Explosion* e = self.Get(); e && &e->object() == &dead.object()) e->Explode();
      });
  if (explodeOnStart) {
    Explode();
    world().Remove(&object());
  }
}

void Explosion::Explode() {
  engine::Vec3 center = object().position();
  PlayNamedFeedback(object(), feedback, center, 1, {}, radius);
  CrowdSystem& crowd = CrowdSystem::For(world());
  // Victims are gathered first: a death on the way may remove agents from the grid.
  std::vector<engine::ObjectRef> hit;
  std::vector<std::uint32_t> near;
  crowd.AgentsInCircle(center.Flat(), radius, near);
  for (std::uint32_t i : near)
    if (crowd.AgentEnabled(i) && crowd.AgentHealth(i)) hit.push_back(crowd.AgentObject(i)->ref());
  // These are judged by their position, not their collider, with 0.5 m of slack: at radius 3 an
  // object 3.4 m away is hit, one 3.6 m away is not.
  for (const auto& ref : SceneIndex::For(world()).damageables())
    if (Health* h = ref.Get(); h && h->object().activeInHierarchy() && h->object().position().FlatDistance(center) <= radius + 0.5f)
      hit.push_back(h->object().ref());
  auto* td = object().Get<TouchDamage>();
  engine::Object* own = owner.Get();
  Character* mine = CharacterOf(own);
  // An object that goes because of an earlier hit resolves to null here and is skipped.
  for (engine::ObjectRef ref : hit) {
    engine::Object* o = ref.Get();
    if (!o || o == &object()) continue;
    // On this path the TouchDamage's own damage, owner, weapon and knockback apply, and this
    // component's are not read.
    if (td) {
      if (td->Contact(*o)) ++victims;
      continue;
    }
    auto* h = o->Get<Health>();
    if (!h || (h->currentHealth <= 0 && h->initialHealth != 0)) continue;
    // The owner has no exemption of its own on this path: with damageOwnKind set, a blast can hurt
    // whoever caused it.
    if (!damageOwnKind && mine)
      if (Character* theirs = h->character(); theirs && theirs->kind == mine->kind) continue;
    if (knockbackForce > 0)
      if (auto* c = o->Get<TopDownController>()) {
        engine::Vec2 out = (o->position() - center).Flat().Normalized();
        c->AddImpact(engine::Vec3{out.x, 0, out.y} * knockbackForce);
      }
    h->DamageWith(weapon, damage, own ? own : &object(), 0, 0);
    ++victims;
  }
}

// The strings are the names scene files use, so renaming one breaks scenes that set it.
void RegisterDamageComponents(engine::Registry& r) {
  r.Register<TouchDamage>("TouchDamage")
      .Field("damage", &TouchDamage::damage)
      .Field("knockbackForce", &TouchDamage::knockbackForce)
      .Field("invincibilityDuration", &TouchDamage::invincibilityDuration)
      .Field("flickerDuration", &TouchDamage::flickerDuration)
      .Field("damageCausedFeedback", &TouchDamage::damageCausedFeedback)
      .Field("damageOwnKind", &TouchDamage::damageOwnKind)
      .Field("damageOnTrigger", &TouchDamage::damageOnTrigger)
      .Field("owner", &TouchDamage::owner)
      .Field("weapon", &TouchDamage::weapon)
      .Computed("hits", [](const TouchDamage& t) { return t.hits; });
  r.Register<Projectile>("Projectile")
      .Field("direction", &Projectile::direction)
      .Field("speed", &Projectile::speed)
      .Field("remainingRange", &Projectile::remainingRange)
      .Field("radius", &Projectile::radius)
      .Field("look", &Projectile::look)
      .Field("impact", &Projectile::impact)
      .Field("impactFeedback", &Projectile::impactFeedback);
  r.Register<Explosion>("Explosion")
      .Field("radius", &Explosion::radius)
      .Field("damage", &Explosion::damage)
      .Field("knockbackForce", &Explosion::knockbackForce)
      .Field("feedback", &Explosion::feedback)
      .Field("damageOwnKind", &Explosion::damageOwnKind)
      .Field("explodeOnStart", &Explosion::explodeOnStart)
      .Field("explodeOnDeath", &Explosion::explodeOnDeath)
      .Field("owner", &Explosion::owner)
      .Field("weapon", &Explosion::weapon)
      .Computed("victims", [](const Explosion& e) { return e.victims; })
      .Method("Explode", &Explosion::Explode);
}

}  // namespace kit
