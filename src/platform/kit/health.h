#pragma once
// Health of anything that can be hurt: characters, zombies, bosses, barrels. Damage and death
// run the kit's steps in a fixed order; the game adds its rules at the extension points
// (the protected virtual calls), in its own subclass registered under the same name.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Registry;
class Animator;
}

namespace kit {

class Character;
class CharacterMovement;
class TopDownController;

class Health : public engine::Component {
 public:
  Health();
  Health(const Health&) = default;

  // ---- designer's values
  int currentHealth = 0;
  int initialHealth = 80;    // health at start and after re-enabling
  int maximumHealth = 100;   // ceiling for heals
  bool invulnerable = false;
  // Seconds of invulnerability after any hit that hurts, whatever dealt it: a crowd's blows or a
  // chain of blasts land one at a time. 0 (the default): only a hit's own invincibility counts.
  float graceAfterHit = 0;
  engine::ObjectRef model;   // the visual model, hidden on death when asked
  bool destroyOnDeath = true;
  bool disableControllerOnDeath = true;
  bool disableModelOnDeath = true;
  bool disableCollisionsOnDeath = true;
  float delayBeforeDestruction = 0;  // seconds of game time between death and disposal
  std::string hitFeedback = "hit";      // feedback set played at the object's position on a hit
  std::string deathFeedback = "death";  // ... and on death
  bool showHealthBar = true;

  // ---- listeners (code only)
  std::vector<std::function<void(Health&)>> onHit;
  std::vector<std::function<void(Health&)>> onDeath;
  // The damage-taken event: (character, instigator, current health, damage, previous health).
  std::vector<std::function<void(Character*, engine::Object*, int, int, int)>> onDamageTaken;

  // ---- operations
  // Start-up: the kit's own set-up, then OnInitialized().
  virtual void Initialization();
  virtual void Damage(int damage, engine::Object* instigator, float flickerDuration, float invincibilityDuration);
  // Damage dealt by a weapon (its weaponID; empty: none), which hitWeapon() names while it is dealt.
  void DamageWith(const std::string& weapon, int damage, engine::Object* instigator, float flickerDuration,
                  float invincibilityDuration);
  // The weapon of the hit being dealt now; empty between hits and for damage of no weapon.
  const std::string& hitWeapon() const { return hitWeapon_; }
  virtual void Kill();
  virtual void DestroyObject();
  // Adds health up to the maximum and shows the health bar.
  void Heal(int amount);
  void ResetHealth();

  bool isDead() const { return dead_; }
  bool initialized() const { return initialized_; }
  Character* character() const;
  // The health bar model: how full (0 to 1) and whether it is shown; frontends draw it.
  float healthBarFraction() const;
  bool healthBarVisible() const { return healthBarShown_ && showHealthBar; }
  float lastHitTime() const { return lastHitTime_; }
  // Unit, on the ground plane: the way the last hit came, from its dealer's place to this object
  // (the frontends show the player where a hit came from); zero when its dealer is not known.
  engine::Vec2 lastHitDirection() const { return lastHitDirection_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 protected:
  // Extension points, called where the game's steps stand in the order.
  virtual void OnInitialized() {}                            // after the kit's start-up
  virtual int ModifyIncomingDamage(int damage) { return damage; }  // before health is lowered
  virtual void OnLethalDamage(engine::Object* /*instigator*/) {}   // health reached 0, before Kill()
  virtual void OnKillStarting() {}                           // first step of Kill()
  virtual void Dispose();                                    // what DestroyObject does

  // Kit steps that subclasses may call.
  void SetInvulnerableFor(float seconds);
  void RefreshHealthBar(bool show);
  void PlayFeedback(const std::string& name);

  CharacterMovement* movement_ = nullptr;

 private:
  engine::Routine InvulnerabilityRoutine(float seconds);
  engine::Routine DelayedDestroy(float seconds);
  bool initialized_ = false;
  bool dead_ = false;
  bool enabledOnce_ = false;
  bool healthBarShown_ = false;
  float lastHitTime_ = -1;
  engine::Vec2 lastHitDirection_;
  std::string hitWeapon_;
  // Found at Initialization; same object (or its owning character's), so they live as long as this.
  Character* character_ = nullptr;
  engine::Animator* animator_ = nullptr;
  TopDownController* controller_ = nullptr;
  engine::Vec3 startPosition_;
};

// Registers Health for scene files, automation and tests.
void RegisterHealth(engine::Registry& r);

}  // namespace kit
