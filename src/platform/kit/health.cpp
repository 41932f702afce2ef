/*
 * Takes a hit from its arrival to the object's disposal. Damage lowers currentHealth, tells the
 * listeners and, at 0, goes on to Kill, which runs the death steps and ends in DestroyObject, at
 * once or after a delay. Awake and Initialization both look up the parts that these steps drive,
 * and OnEnable restores health when an object is reused. The order of the steps matters, because
 * listeners and subclass hooks run in between and see the state as it stands at that moment.
 */
#include "platform/kit/health.h"

#include <algorithm>

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/scene_index.h"

namespace kit {

Health::Health() = default;

// The walk up the parents does not store what it finds, so it is repeated on each call while
// character_ is null, as it is for an object with no character above it.
Character* Health::character() const {
  if (character_) return character_;
  // Before Initialization: the character on this object or the nearest one above it.
  for (const engine::Object* o = &object(); o; o = o->parent())
    if (auto* c = o->Get<Character>()) return c;
  return nullptr;
}

void Health::Awake() {
  // A copy of a live object arrives holding the original's parts; find its own at once, so a
  // hit before its start-up already plays on the right animator.
  character_ = nullptr;
  for (engine::Object* o = &object(); o && !character_; o = o->parent()) character_ = o->Get<Character>();
  animator_ = object().Get<engine::Animator>();
  controller_ = object().Get<TopDownController>();
  movement_ = object().Get<CharacterMovement>();
}

void Health::Start() { Initialization(); }

// The first enabling only sets the flag; the starting values come from Initialization.
void Health::OnEnable() {
  // Coming back after a deactivation (a reused object) brings it back at its initial health.
  if (enabledOnce_) {
    ResetHealth();
    invulnerable = false;
  }
  enabledOnce_ = true;
}

void Health::Initialization() {
  character_ = nullptr;
  for (engine::Object* o = &object(); o && !character_; o = o->parent()) character_ = o->Get<Character>();
  if (engine::Object* m = model.Get()) m->SetActive(true);
  animator_ = object().Get<engine::Animator>();
  controller_ = object().Get<TopDownController>();
  movement_ = object().Get<CharacterMovement>();
  startPosition_ = object().position();
  initialized_ = true;
  currentHealth = initialHealth;
  dead_ = false;
  invulnerable = false;
  // The bar stays hidden until the first hit or heal shows it.
  RefreshHealthBar(false);
  // Objects that the crowd does not carry are tested by projectiles from this list.
  if (!controller_) SceneIndex::For(world()).AddDamageable(*this);
  // Comes last, so a subclass finds the parts and the health already set and may change them.
  OnInitialized();
}

void Health::Damage(int damage, engine::Object* instigator, float /*flickerDuration*/, float invincibilityDuration) {
  // A hit refused here leaves no trace: no listener, feedback or hit time.
  if (invulnerable) return;
  // An object already at 0 takes no more hits, unless its initialHealth is 0: then the first hit
  // goes through and kills it.
  if (currentHealth <= 0 && initialHealth != 0) return;
  // A negative hit would heal past the maximum: damage is never below 0.
  damage = std::max(0, ModifyIncomingDamage(damage));

  int previous = currentHealth;
  // With 30 health and a hit of 50 this gives -20, which onHit listeners can read; the value is
  // raised to 0 after them, so onDamageTaken gets 0, 50 and 30.
  currentHealth = engine::SaturatingSub(currentHealth, damage);
  lastHitTime_ = world().time();
  lastHitDirection_ = {};
  if (instigator && instigator != &object()) lastHitDirection_ = (object().position() - instigator->position()).Flat().Normalized();
  // Copied: a listener may add or remove listeners.
  auto hit = onHit;
  for (auto& f : hit) f(*this);
  if (currentHealth < 0) currentHealth = 0;

  // The longer time counts, not the sum: 0.2 s from the hit and 0.5 s of grace give 0.5 s. It
  // starts before onDamageTaken, so damage dealt back by those listeners is ignored.
  const float invulnerableFor = std::max(invincibilityDuration, damage > 0 ? graceAfterHit : 0.0f);
  if (invulnerableFor > 0) SetInvulnerableFor(invulnerableFor);

  auto taken = onDamageTaken;
  for (auto& f : taken) f(character(), instigator, currentHealth, damage, previous);

  if (animator_) animator_->SetTrigger("Damage");
  PlayFeedback(hitFeedback);
  RefreshHealthBar(true);

  // Tested after the listeners, so one that heals above 0 averts the death. OnLethalDamage cannot:
  // Kill follows whatever it does.
  if (currentHealth <= 0) {
    currentHealth = 0;
    OnLethalDamage(instigator);
    Kill();
  }
}

void Health::DamageWith(const std::string& weapon, int damage, engine::Object* instigator, float flickerDuration,
                        float invincibilityDuration) {
  // Set only around the call, since the listeners and hooks that ask for hitWeapon() run inside
  // Damage.
  hitWeapon_ = weapon;
  Damage(damage, instigator, flickerDuration, invincibilityDuration);
  hitWeapon_.clear();
}

void Health::Kill() {
  OnKillStarting();
  // Already true for the onDeath listeners, but not yet in OnKillStarting.
  dead_ = true;

  // A hit that comes back during the death steps, say from a blast set off by an onDeath listener,
  // stops at the first test in Damage.
  invulnerable = true;
  PlayFeedback(deathFeedback);

  if (animator_) {
    animator_->SetTrigger("Death");
    if (movement_) movement_->forceMovementZero();
  }

  if (disableCollisionsOnDeath) {
    for (auto& c : object().components())
      if (auto* col = dynamic_cast<engine::Collider*>(c.get())) col->SetEnabled(false);
    if (controller_) controller_->SetCollisions(false);
  }

  auto death = onDeath;
  for (auto& f : death) f(*this);

  if (Character* c = character()) {
    c->condition = CharacterCondition::Dead;
    c->Reset();
  }

  if (disableControllerOnDeath && controller_) controller_->SetEnabled(false);
  if (disableModelOnDeath)
    if (engine::Object* m = model.Get()) m->SetActive(false);

  // Without a delay the object is disposed of inside this call, so a caller of Damage or Kill must
  // expect it to be gone or inactive on return.
  if (delayBeforeDestruction > 0)
    StartRoutine(DelayedDestroy(delayBeforeDestruction));
  else
    DestroyObject();
}

void Health::DestroyObject() { Dispose(); }

void Health::Dispose() {
  if (destroyOnDeath)
    object().SetActive(false);
  else
    world().Remove(&object());
}

void Health::Heal(int amount) {
  // With a maximum of 100, 95 plus 20 is cut to 100. A negative amount counts as 0, and the
  // saturating sum keeps a huge one from wrapping round. A heal does not clear dead_.
  currentHealth = std::min(engine::SaturatingAdd(currentHealth, std::max(0, amount)), maximumHealth);
  RefreshHealthBar(true);
}

// Leaves invulnerable as it is; OnEnable clears that itself.
void Health::ResetHealth() {
  currentHealth = initialHealth;
  dead_ = false;
}

float Health::healthBarFraction() const {
  // Avoids a division by zero.
  if (maximumHealth <= 0) return 0;
  return std::clamp(static_cast<float>(currentHealth) / static_cast<float>(maximumHealth), 0.0f, 1.0f);
}

void Health::SetInvulnerableFor(float seconds) {
  invulnerable = true;
  StartRoutine(InvulnerabilityRoutine(seconds));
}

void Health::RefreshHealthBar(bool show) { healthBarShown_ = show; }

void Health::PlayFeedback(const std::string& name) {
  if (name.empty()) return;
  PlayNamedFeedback(object(), name, object().position(), 1);
}

engine::Routine Health::InvulnerabilityRoutine(float seconds) {
  co_await engine::Wait(seconds);
  invulnerable = false;
}

engine::Routine Health::DelayedDestroy(float seconds) {
  co_await engine::Wait(seconds);
  // Goes through the virtual DestroyObject, so a subclass's override also holds after a delay.
  DestroyObject();
}

void RegisterHealth(engine::Registry& r) {
  r.Register<Health>("Health")
      .Field("currentHealth", &Health::currentHealth)
      .Field("initialHealth", &Health::initialHealth)
      .Field("maximumHealth", &Health::maximumHealth)
      .Field("invulnerable", &Health::invulnerable)
      .Field("graceAfterHit", &Health::graceAfterHit)
      .Field("model", &Health::model)
      .Field("destroyOnDeath", &Health::destroyOnDeath)
      .Field("disableControllerOnDeath", &Health::disableControllerOnDeath)
      .Field("disableModelOnDeath", &Health::disableModelOnDeath)
      .Field("disableCollisionsOnDeath", &Health::disableCollisionsOnDeath)
      .Field("delayBeforeDestruction", &Health::delayBeforeDestruction)
      .Field("hitFeedback", &Health::hitFeedback)
      .Field("deathFeedback", &Health::deathFeedback)
      .Field("showHealthBar", &Health::showHealthBar)
      .Computed("dead", [](const Health& h) { return h.isDead(); })
      .Computed("healthBarFraction", [](const Health& h) { return h.healthBarFraction(); })
      .Computed("healthBarVisible", [](const Health& h) { return h.healthBarVisible(); })
      .Method("Kill", &Health::Kill)
      .Method("Heal", &Health::Heal)
      .Method("ResetHealth", &Health::ResetHealth)
      .Method("DestroyObject", &Health::DestroyObject);
}

}  // namespace kit
