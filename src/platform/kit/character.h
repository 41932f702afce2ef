#pragma once
// Characters and their abilities: the character itself (kind, condition, look), the movement
// ability, and the top-down controller that walks the character on the floor.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"
#include "platform/kit/crowd.h"
#include "platform/kit/ticked_component.h"

namespace engine {
class Registry;
class Animator;
}

namespace kit {

class Health;
class AIBrain;
class TopDownController;
class CharacterMovement;
class CharacterHandleWeapon;
class CharacterAbility;

enum class CharacterKind { Player, AI };
enum class CharacterCondition { Alive, Dead };

// A playable or AI character. Its abilities (components derived from CharacterAbility on the
// same object) are processed on the character's tick: early, normal and late, then the animator.
class Character : public TickedComponent<> {
 public:
  CharacterKind kind = CharacterKind::AI;
  CharacterCondition condition = CharacterCondition::Alive;
  float radius = 0.5f;          // metres, for walking, crowding and being hit
  engine::Vec2 facing{0, 1};    // unit vector on the ground plane (x, z)
  bool isZombie = false;        // selects the zombie tick (every 0.065 s instead of every frame)

 private:
  // What the tick reads, together and right after the fields above: a crowd's characters are
  // cold in the cache when their tick comes, so every cache line less counts.
  static constexpr std::size_t kFewAbilities = 4;
  std::uint8_t abilityCount_ = 0;
  // The abilities in the character itself while they are few (they always are): no hop to a
  // heap block of their own. More of them all go to manyAbilities_.
  std::array<CharacterAbility*, kFewAbilities> fewAbilities_{};
  CharacterMovement* movement_ = nullptr;
  engine::Animator* animator_ = nullptr;
  // Derived from this object alone, so a copy starts without it: object(), here rather than on
  // the base's cache line of its own (set by Awake); and the last direction SetFacing turned
  // into the yaw with the facing it made: the same wish again (a crowd mostly keeps its course
  // between two ticks) leaves both as they are.
  struct Cache {
    engine::Object* object = nullptr;
    engine::Vec2 facingWish, facingMade;
    bool facingKnown = false;
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) = delete;
  } cache_;

 public:
  std::string look = "walker";  // what the frontend draws: "player", "walker", "runner", "brute"...

  // Finds the abilities, health, controller, brain and animator on the object, initialises the
  // abilities, then begins the character's tick. Runs in Start.
  virtual void Initialization();
  // Resets the abilities and the brain; the condition is left as it is (death sets it first).
  void Reset();
  // One tick: early, normal and late ability processing, then the animator.
  void ProcessAbilities();
  void SetFacing(engine::Vec2 direction);

  bool IsAlive() const { return condition == CharacterCondition::Alive; }
  bool IsPlayer() const { return kind == CharacterKind::Player; }
  std::span<CharacterAbility* const> abilities() const {
    if (abilityCount_ <= kFewAbilities) return {fewAbilities_.data(), abilityCount_};
    return manyAbilities_;
  }
  template <class T>
  T* FindAbility() const {
    for (auto* a : abilities())
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return nullptr;
  }
  Health* health() const { return health_; }
  TopDownController* controller() const { return controller_; }
  CharacterMovement* movement() const { return movement_; }
  CharacterHandleWeapon* handleWeapon() const { return handleWeapon_; }
  AIBrain* brain() const { return brain_; }
  engine::Animator* animator() const { return animator_; }
  const TickRunner& tickRunner() const { return tick_; }

  void Awake() override;
  void Start() override;
  void OnTick(Tick tick) override;
  void PrefetchTick(Tick tick) override;

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  void OnDeath();
  void FindAbilities();
  std::vector<CharacterAbility*> manyAbilities_;
  bool initialized_ = false;
  TickRunner tick_;
  Health* health_ = nullptr;
  TopDownController* controller_ = nullptr;
  CharacterHandleWeapon* handleWeapon_ = nullptr;
  AIBrain* brain_ = nullptr;
};

// Something a character can do, processed on the character's tick.
class CharacterAbility : public engine::Component {
 public:
  bool abilityPermitted = true;

  // Called by the character's Initialization (after Awake of every component on the object).
  virtual void Initialization() {}
  virtual void EarlyProcessAbility() {}
  virtual void ProcessAbility() {}
  virtual void LateProcessAbility() {}
  virtual void ResetAbility() {}
  virtual void UpdateAnimator(engine::Animator&) {}

  Character* character() const { return character_; }
  TopDownController* controller() const { return controller_; }
  void Awake() override;

 protected:
  // Permitted, enabled, and its character alive.
  bool AbilityAuthorized() const;
  Character* character_ = nullptr;       // same object: lives exactly as long as this
  TopDownController* controller_ = nullptr;
};

// Walking: turns the wanted direction into the controller's movement at the walk speed.
class CharacterMovement : public TickedComponent<CharacterAbility> {
 public:
  float walkSpeed = 6;           // metres per second at full stick
  engine::Vec2 movementVector;   // wanted direction on the ground plane, length up to 1
  bool movementAllowed = true;
  float speedFactor = 1;         // set by the weapon in hand (heavy guns slow the walk)
  float animationThreshold = 0.1f;  // metres per second above which the animator shows walking
  // Off when another component owns the animator's "Walking" (a scripted entrance, a boss).
  bool animatesWalking = true;

  void SetMovement(engine::Vec2 direction);
  // Sends the wanted movement to the controller (or zero when movement is not allowed).
  void HandleMovement();
  // Stops a dead character for good: ends the movement tick, forbids movement, walk speed 0,
  // and zeroes both the controller's current movement and the movement vector.
  void forceMovementZero();

  void Initialization() override;
  void ProcessAbility() override;
  void ResetAbility() override;
  void UpdateAnimator(engine::Animator& a) override;
  void OnTick(Tick tick) override;
  const TickRunner& tickRunner() const { return tick_; }

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  TickRunner tick_;
};

// The 3D character controller of a top-down game: walks its object on the floor, stops at walls
// without tunnelling at any speed, and keeps crowds from overlapping. Its hot data lives in the
// crowd system; this component is the handle the scene and the other components see.
class TopDownController : public TickedComponent<> {
 public:

  bool isZombie = false;          // zombie variant of the tick: skips measuring and grounding
  bool collisionsEnabled = true;  // walls and crowd; change at run time with SetCollisions
  bool freeMovement = true;       // the tick's guard; change at run time with SetFreeMovement
  float radius = 0;               // metres; 0: the character's radius (else the sphere collider's, else 0.5)

  // The movement asked for, in metres per second on the ground plane (y is ignored).
  void SetMovement(engine::Vec3 velocity);
  engine::Vec3 currentMovement() const;
  // The velocity of the last tick: measured for players, the asked one for zombies.
  engine::Vec3 velocity() const;
  void SetCollisions(bool on);
  void SetFreeMovement(bool on);
  // A push (knockback) in metres per second; it fades within a fraction of a second.
  void AddImpact(engine::Vec3 velocityChange);
  // Moves the object and its crowd entry at once; no sweep, no velocity.
  void Teleport(engine::Vec3 position);
  float EffectiveRadius() const;
  bool registered() const { return agent_ != kNoAgent; }
  std::uint32_t agentId() const { return agent_; }
  const TickRunner& tickRunner() const { return tick_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTick(Tick) override {}

 private:
  static constexpr std::uint32_t kNoAgent = 0xffffffffu;
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  void Register();
  void Unregister();
  CrowdSystem* crowd() const { return crowd_.Get(); }
  engine::Ref<CrowdSystem> crowd_;
  std::uint32_t agent_ = kNoAgent;
  engine::Vec3 pendingMovement_;  // asked before the crowd entry exists, or mirrored for tools
  TickRunner tick_;
  bool started_ = false;
};

// Registers Character, CharacterMovement, TopDownController for scene files, automation and tests.
void RegisterCharacterComponents(engine::Registry& r);

}  // namespace kit

namespace engine {
template <>
struct EnumNames<kit::CharacterKind> {
  // NOLINTNEXTLINE(readability-identifier-naming): the member name the engine's EnumNames reads
  static constexpr std::pair<kit::CharacterKind, const char*> kValues[] = {{kit::CharacterKind::Player, "Player"},
                                                                          {kit::CharacterKind::AI, "AI"}};
};
template <>
struct EnumNames<kit::CharacterCondition> {
  // NOLINTNEXTLINE(readability-identifier-naming): the member name the engine's EnumNames reads
  static constexpr std::pair<kit::CharacterCondition, const char*> kValues[] = {
      {kit::CharacterCondition::Alive, "Alive"}, {kit::CharacterCondition::Dead, "Dead"}};
};
}  // namespace engine
