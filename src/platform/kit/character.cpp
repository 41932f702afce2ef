/*
 * Drives a character through its tick and carries its wanted movement down to the crowd. Start-up
 * finds the sibling components on the object, initialises the abilities and only then begins the
 * character's tick. Each tick runs the abilities in three passes, turns the facing and feeds the
 * animator. The walking ability scales a direction into a velocity for the controller, which keeps
 * its own copy and passes it to its crowd entry under an agent id. Without an entry the controller
 * falls back on that copy, so movement asked for early is not lost.
 */
#include "platform/kit/character.h"

#include <algorithm>
#include "platform/engine/bit_cast.h"
#include <cmath>
#include <cstdint>

#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/ai.h"
#include "platform/kit/health.h"
#include "platform/kit/weapons.h"

namespace kit {

namespace {

// Animator parameters, made once rather than on every tick.
const std::string kAliveParameter = "Alive";
const std::string kWalkingParameter = "Walking";

// Bit for bit: a wish of -0 is not the wish of +0 (the yaw keeps the sign of a zero).
bool SameBits(engine::Vec2 a, engine::Vec2 b) {
  // With == the two zeros would match, yet facing (+0, -1) gives a yaw of 180 degrees and (-0, -1)
  // gives -180.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

// ---------------------------------------------------------------- Character

void Character::Awake() {
  cache_.object = &object();
  cache_.facingKnown = false;
  abilityCount_ = 0;
  manyAbilities_.clear();
  health_ = nullptr;
  controller_ = nullptr;
  movement_ = nullptr;
  handleWeapon_ = nullptr;
  brain_ = nullptr;
  animator_ = nullptr;
  // A copy of a live character has to add a death listener of its own, because the copied one
  // still refers to the source and ignores this object's health.
  initialized_ = false;
}

void Character::Start() { Initialization(); }

void Character::Initialization() {
  engine::Object& o = object();
  FindAbilities();
  health_ = o.Get<Health>();
  controller_ = o.Get<TopDownController>();
  movement_ = o.Get<CharacterMovement>();
  handleWeapon_ = o.Get<CharacterHandleWeapon>();
  brain_ = o.Get<AIBrain>();
  animator_ = o.Get<engine::Animator>();
  // Whatever set the yaw before the start-up (a spawner's placement), the facing decides it now.
  cache_.facingKnown = false;
  // Clearing facingKnown gets this call past the early return in SetFacing, so the yaw is written
  // even when the facing has not changed.
  SetFacing(facing);
  if (health_ && !initialized_) {
    // The listener checks that the health is this character's own: a live copy of this object
    // copies the listener list too.
    health_->onDeath.push_back([self = RefTo(this)](Health& h) {
      if (Character* c = self.Get(); c && &c->object() == &h.object()) c->OnDeath();
    });
  }
  // The abilities are set up before the character's tick begins, so ProcessAbilities does not meet
  // them half ready.
  for (CharacterAbility* a : abilities()) a->Initialization();
  initialized_ = true;
  BeginTick(tick_, isZombie ? Tick::MyupdateZombie : Tick::MyupdatePlayer);
}

void Character::FindAbilities() {
  std::size_t n = 0;
  manyAbilities_.clear();
  for (auto& c : object().components()) {
    auto* a = dynamic_cast<CharacterAbility*>(c.get());
    if (!a) continue;
    if (n < kFewAbilities) {
      fewAbilities_[n] = a;
    } else {
      // The fifth ability moves the list over: the first four are copied so that manyAbilities_
      // holds them all, in component order, which is also the processing order.
      if (n == kFewAbilities) manyAbilities_.assign(fewAbilities_.begin(), fewAbilities_.end());
      manyAbilities_.push_back(a);
    }
    ++n;
  }
  // The count stops at 5, meaning "use the vector": 3 abilities store 3, while 5 or 9 both store
  // 5. abilities() then takes the real size from manyAbilities_.
  abilityCount_ = static_cast<std::uint8_t>(std::min<std::size_t>(n, kFewAbilities + 1));
}

void Character::OnDeath() {
  // A dead character stops thinking at once, even if its object stays for a while.
  if (brain_) brain_->SetEnabled(false);
}

void Character::Reset() {
  for (CharacterAbility* a : abilities()) a->ResetAbility();
  if (brain_) brain_->ResetBrain();
}

void Character::SetFacing(engine::Vec2 d) {
  // The facing is compared too because it is a public field that others may write. A yaw changed
  // from outside is not noticed here: the same wish again leaves it as it is.
  if (cache_.facingKnown && SameBits(d, cache_.facingWish) && SameBits(facing, cache_.facingMade)) return;
  engine::Vec2 n = d.Normalized();
  // A zero direction has no angle, so the facing, the yaw and the cached wish all stay as they
  // were.
  if (n.Length() == 0) return;
  // A wish of (3, 4) becomes the facing (0.6, 0.8) and a yaw of about 36.9 degrees, measured from
  // +z toward +x.
  facing = n;
  (cache_.object ? *cache_.object : object()).eulerAngles.y = std::atan2(n.x, n.y) / engine::kDegToRad;
  cache_.facingWish = d;
  cache_.facingMade = n;
  cache_.facingKnown = true;
}

// Each pass finishes for the whole list before the next begins, and enabled() is asked again in
// each, so an ability switched off in the early pass misses the later ones.
void Character::ProcessAbilities() {
  const std::span<CharacterAbility* const> list = abilities();
  for (CharacterAbility* a : list)
    if (a->enabled()) a->EarlyProcessAbility();
  for (CharacterAbility* a : list)
    if (a->enabled()) a->ProcessAbility();
  for (CharacterAbility* a : list)
    if (a->enabled()) a->LateProcessAbility();
  // Turning comes after the abilities so that it uses the movement they set in this tick. The
  // player's aim wins over the walking direction, inputs of length 0.01 or less turn nothing, and
  // a dead character keeps its last facing.
  if (IsAlive()) {
    engine::Vec2 aim = IsPlayer() ? world().input().aim : engine::Vec2{};
    if (aim.Length() > 0.01f)
      SetFacing(aim);
    else if (movement_ && movement_->movementVector.Length() > 0.01f)
      SetFacing(movement_->movementVector);
  }
  if (animator_) {
    animator_->SetBool(kAliveParameter, IsAlive());
    // Disabled abilities are included here, unlike in the passes above, so their animator
    // parameters keep following the real state.
    for (CharacterAbility* a : list) a->UpdateAnimator(*animator_);
  }
}

void Character::OnTick(Tick) { ProcessAbilities(); }

void Character::PrefetchTick(Tick) {
  // A tick walks every ability and the animator: ask for their first lines, and the object's
  // transform the facing turns.
  for (const CharacterAbility* a : abilities()) __builtin_prefetch(a);
  if (animator_) __builtin_prefetch(animator_);
  object().PrefetchTransform();
}

// ---------------------------------------------------------------- abilities

void CharacterAbility::Awake() {
  character_ = object().Get<Character>();
  controller_ = object().Get<TopDownController>();
}

bool CharacterAbility::AbilityAuthorized() const {
  return abilityPermitted && enabled() && character_ && character_->IsAlive();
}

// The walk has a tick besides the character's, so HandleMovement is reached from both
// ProcessAbility and OnTick. Sending the same velocity twice costs little, as the controller
// returns early on a repeat.
void CharacterMovement::Initialization() { BeginTick(tick_, Tick::MovementMyupdate); }

void CharacterMovement::SetMovement(engine::Vec2 d) {
  // Steering asks with unit directions: no square root for those.
  const float l2 = d.x * d.x + d.y * d.y;
  // Only longer vectors are shortened: (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) stays and walks
  // at half speed.
  movementVector = l2 > 1 ? d * (1.0f / std::sqrt(l2)) : d;
}

void CharacterMovement::ProcessAbility() {
  // Only a player reads the input; an AI character walks by whatever direction SetMovement was
  // last given.
  if (character_ && character_->IsPlayer() && AbilityAuthorized()) SetMovement(world().input().move);
  HandleMovement();
}

void CharacterMovement::HandleMovement() {
  if (!controller_) return;
  if (!movementAllowed || !AbilityAuthorized()) {
    // A zero has to be sent, since the crowd keeps applying the last input it got. movementVector
    // is kept, so the walk resumes once it is allowed again.
    controller_->SetMovement({});
    return;
  }
  // Direction (0.6, 0.8) at walkSpeed 6 and speedFactor 0.5 gives (1.8, 0, 2.4), which is 3 metres
  // per second; the plane's y becomes the world's z.
  engine::Vec2 v = movementVector * (walkSpeed * speedFactor);
  controller_->SetMovement({v.x, 0, v.y});
}

void CharacterMovement::forceMovementZero() {
  tick_.Cancel();
  movementAllowed = false;
  // The old speed is not stored anywhere, and ResetAbility restores neither it, movementAllowed
  // nor the tick. Whoever wants the character to walk again must set all three.
  walkSpeed = 0;
  if (controller_) controller_->SetMovement({});
  movementVector = {};
}

void CharacterMovement::ResetAbility() {
  // The vector is cleared as well as the controller, or the next HandleMovement would send the old
  // direction again.
  movementVector = {};
  if (controller_) controller_->SetMovement({});
}

void CharacterMovement::UpdateAnimator(engine::Animator& a) {
  if (!animatesWalking) return;
  // For a non-zombie this is the measured velocity, so a player held still by a wall does not show
  // walking.
  float speed = controller_ ? controller_->velocity().Length() : 0;
  a.SetBool(kWalkingParameter, speed > animationThreshold);
}

void CharacterMovement::OnTick(Tick) { HandleMovement(); }

// ---------------------------------------------------------------- TopDownController

void TopDownController::Awake() {
  crowd_ = {};
  // A copied agent id would belong to the source's crowd entry, and unregistering the copy would
  // remove that entry.
  agent_ = kNoAgent;
  started_ = false;
}

void TopDownController::Start() {
  Register();
  started_ = true;
  BeginTick(tick_, isZombie ? Tick::MyupdateZ : Tick::ControllerMyupdate);
}

void TopDownController::Register() {
  // Both are tested because the id can outlast the crowd system it came from.
  if (registered() && crowd()) return;
  CrowdSystem& c = CrowdSystem::For(world());
  crowd_ = c.RefTo(&c);
  agent_ = c.AddAgent(*this);
  // A new crowd entry starts with zero input, so movement asked for before registration is handed
  // over here.
  c.SetInput(agent_, {pendingMovement_.x, pendingMovement_.z});
}

void TopDownController::Unregister() {
  if (CrowdSystem* c = crowd(); c && registered()) c->RemoveAgent(agent_);
  // The crowd reuses freed ids, so a kept one could soon address another character's entry.
  agent_ = kNoAgent;
}

void TopDownController::OnEnable() {
  if (started_) {
    // This does nothing when the entry survived a plain disable; the flag below then wakes it.
    // Before Start no entry is made, as started_ is still false.
    Register();
    crowd()->SetAgentFlag(agent_, kAgentEnabled, true);
  }
  TickedComponent::OnEnable();
}

void TopDownController::OnDisable() {
  // An inactive or departing object gives up its entry. If only this component is disabled, the
  // entry stays with its flag off, and the crowd's step does not move it.
  if (!object().activeInHierarchy() || object().isBeingRemoved())
    Unregister();
  else if (CrowdSystem* c = crowd(); c && registered())
    c->SetAgentFlag(agent_, kAgentEnabled, false);
  TickedComponent::OnDisable();
}

void TopDownController::OnDestroy() {
  Unregister();
  TickedComponent::OnDestroy();
}

void TopDownController::SetMovement(engine::Vec3 v) {
  // The crowd's input mirrors pendingMovement_ while registered (only this writes it): asking
  // again for the same movement, as every tick of a walking character does, changes nothing.
  if (std::bit_cast<std::uint32_t>(v.x) == std::bit_cast<std::uint32_t>(pendingMovement_.x) &&
      std::bit_cast<std::uint32_t>(v.z) == std::bit_cast<std::uint32_t>(pendingMovement_.z))
    return;
  pendingMovement_ = {v.x, 0, v.z};
  if (CrowdSystem* c = crowd(); c && registered()) c->SetInput(agent_, {v.x, v.z});
}

engine::Vec3 TopDownController::currentMovement() const {
  if (CrowdSystem* c = crowd(); c && registered()) {
    engine::Vec2 v = c->Input(agent_);
    return {v.x, 0, v.y};
  }
  return pendingMovement_;
}

engine::Vec3 TopDownController::velocity() const {
  if (CrowdSystem* c = crowd(); c && registered()) {
    engine::Vec2 v = c->Velocity(agent_);
    return {v.x, 0, v.y};
  }
  return {};
}

void TopDownController::SetCollisions(bool on) {
  // The field is written even without an entry, because AddAgent reads it when one is made.
  collisionsEnabled = on;
  if (CrowdSystem* c = crowd(); c && registered()) c->SetAgentFlag(agent_, kAgentCollisions, on);
}

void TopDownController::SetFreeMovement(bool on) {
  freeMovement = on;
  if (CrowdSystem* c = crowd(); c && registered()) c->SetAgentFlag(agent_, kAgentFreeMovement, on);
}

void TopDownController::AddImpact(engine::Vec3 dv) {
  // Unlike movement, a push is not remembered: without a crowd entry it is dropped. Pushes on a
  // registered agent add up.
  if (CrowdSystem* c = crowd(); c && registered()) c->AddImpact(agent_, {dv.x, dv.z});
}

void TopDownController::Teleport(engine::Vec3 p) {
  object().SetPosition(p);
  // Telling the crowd also clears the velocity and any knockback, which moving the object alone
  // would not do.
  if (CrowdSystem* c = crowd(); c && registered()) c->Teleport(agent_, p);
}

// The crowd reads this once, in AddAgent, so a radius changed later has no effect there until the
// controller registers again.
float TopDownController::EffectiveRadius() const {
  if (radius > 0) return radius;
  if (auto* ch = object().Get<Character>(); ch && ch->radius > 0) return ch->radius;
  if (auto* s = object().Get<engine::SphereCollider>(); s && !s->isTrigger) return s->radius;
  return 0.5f;
}

void RegisterCharacterComponents(engine::Registry& r) {
  r.Register<Character>("Character")
      .Field("kind", &Character::kind)
      .Field("condition", &Character::condition)
      .Field("look", &Character::look)
      .Field("radius", &Character::radius)
      .Field("facing", &Character::facing)
      .Field("isZombie", &Character::isZombie)
      .Computed("tick", [](const Character& c) { return DescribeTick(c.tickRunner()); })
      .Method("Reset", &Character::Reset);
  r.Register<CharacterMovement>("CharacterMovement")
      .Field("abilityPermitted", &CharacterMovement::abilityPermitted)
      .Field("walkSpeed", &CharacterMovement::walkSpeed)
      .Field("movementVector", &CharacterMovement::movementVector)
      .Field("movementAllowed", &CharacterMovement::movementAllowed)
      .Field("speedFactor", &CharacterMovement::speedFactor)
      .Field("animationThreshold", &CharacterMovement::animationThreshold)
      .Field("animatesWalking", &CharacterMovement::animatesWalking)
      .Computed("tick", [](const CharacterMovement& c) { return DescribeTick(c.tickRunner()); })
      .Method("SetMovement", &CharacterMovement::SetMovement)
      .Method("forceMovementZero", &CharacterMovement::forceMovementZero);
  // The flag fields bind the plain members; on a registered controller only the Set methods also
  // reach the crowd's flags.
  r.Register<TopDownController>("TopDownController")
      .Field("isZombie", &TopDownController::isZombie)
      .Field("collisionsEnabled", &TopDownController::collisionsEnabled)
      .Field("freeMovement", &TopDownController::freeMovement)
      .Field("radius", &TopDownController::radius)
      .Computed("currentMovement", [](const TopDownController& c) { return engine::Codec<engine::Vec3>::Encode(c.currentMovement()); })
      .Computed("velocity", [](const TopDownController& c) { return engine::Codec<engine::Vec3>::Encode(c.velocity()); })
      .Computed("tick", [](const TopDownController& c) { return DescribeTick(c.tickRunner()); })
      .Method("SetMovement", &TopDownController::SetMovement)
      .Method("SetCollisions", &TopDownController::SetCollisions)
      .Method("SetFreeMovement", &TopDownController::SetFreeMovement)
      .Method("AddImpact", &TopDownController::AddImpact)
      .Method("Teleport", &TopDownController::Teleport);
}

}  // namespace kit
