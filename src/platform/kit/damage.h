#pragma once
// What deals damage: the touch-damage part of a bullet, blade or blast, the projectiles that carry
// it, and explosions that hurt everything around a point.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {
class Registry;
class Collider;
}

namespace kit {

class Health;

// Deals damage on contact: to what enters its trigger (melee areas, hazards) or to what its
// projectile hits. Friends are spared: the owner and characters of the owner's kind.
class TouchDamage : public engine::Component {
 public:
  int damage = 10;
  float knockbackForce = 0;          // metres per second pushed into the target
  float invincibilityDuration = 0;   // seconds of invulnerability given to the target
  float flickerDuration = 0;         // handed to Damage, which does not use it
  std::string damageCausedFeedback;  // played at this object on every hit it makes; empty: none
  bool damageOwnKind = false;        // also hurt characters of the owner's kind
  bool damageOnTrigger = true;       // hurt what enters this object's trigger
  engine::ObjectRef owner;           // who deals the damage (never hurt by it)
  std::string weapon;                // the weaponID of the weapon that fired or swung it; empty: none

  // A hit on `target`: knockback, the damage-caused feedback, the contact hook, then the
  // target's Damage. False (and nothing happens) when the target is not one it hurts.
  bool Contact(engine::Object& target);
  // The health a contact with the object would hurt (its own or an owning object's); null when
  // there is none, it is already dead, or it is a friend.
  Health* Damageable(engine::Object& target) const;
  int hits = 0;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  // At creation, after the kit's own set-up: where the game applies bonuses and rolls.
  virtual void OnCreated() {}
  // On contact with a damageable object, after the kit's feedback and before its Damage.
  virtual void OnDamageableContact(Health& /*target*/) {}
};

// A moving bullet, pellet, rocket or flame. It flies straight at its speed in game time, stops at
// walls (cells that block shots) and at the first damageable character or object it touches,
// and hands the hit to its TouchDamage.
class Projectile : public engine::Component {
 public:
  Projectile() { SetWantsUpdate(true); }
  engine::Vec3 direction{0, 0, 1};  // unit vector on the ground plane
  float speed = 40;                 // metres per second
  float remainingRange = 30;        // metres left before it falls
  float radius = 0.05f;             // metres
  std::string look = "bullet";      // "bullet", "pellet", "rocket", "flame"
  engine::ObjectRef impact;         // template made where it stops (an explosion); empty: none
  std::string impactFeedback = "impact";  // effect where it stops against a wall
  bool stopped = false;

  void Update() override;
  // Ends the flight at a point: the impact template, then the projectile goes.
  void Stop(engine::Vec3 at, bool hitWall);

 private:
  std::vector<std::uint32_t> candidates_;  // scratch, kept to spare allocations
};

// Damage to everything within a radius of a point: crowd agents from the neighbour grid and the
// other damageable objects. With a TouchDamage on the same object, every victim is hit through
// it (so the game's bonuses apply); otherwise `damage` is dealt directly.
class Explosion : public engine::Component {
 public:
  float radius = 3;             // metres
  int damage = 50;
  float knockbackForce = 8;     // metres per second, outwards
  std::string feedback = "explosion";
  bool damageOwnKind = true;    // blasts hurt friends too
  bool explodeOnStart = false;  // grenades and rocket impacts: explode when made, then go
  bool explodeOnDeath = false;  // barrels: explode when this object's health dies
  engine::ObjectRef owner;      // credited with the damage
  std::string weapon;           // the weapon credited with its hits (a rocket's launcher); empty: none
  int victims = 0;

  void Explode();
  void Start() override;
};

// Registers TouchDamage, Projectile, Explosion for scene files, automation and tests.
void RegisterDamageComponents(engine::Registry& r);

}  // namespace kit
