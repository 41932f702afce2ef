/*
 * Gives characters their weapons: a holder component equips and drives one weapon, and the weapon
 * runs its own small state machine for firing and reloading. Input or AI calls reach ShootStart,
 * ShootStop and Reload on the holder, which pass them on, while ProcessAbility advances the held
 * weapon through WeaponUpdate. Shots and reloads are timed by comparing the world's game time with
 * stored deadlines, so progress is made only when WeaponUpdate or a trigger call comes. TryShoot
 * checks rate and ammunition, then UseWeapon either spawns projectiles or starts a melee swing
 * that opens a damage area for a while. A weapon needs its owner set before it is initialized,
 * since aim, ammunition and damage credit are all looked up through the owner.
 */
#include "platform/kit/weapons.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/damage.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/inventory.h"

namespace kit {

// ---------------------------------------------------------------- CharacterHandleWeapon

void CharacterHandleWeapon::Awake() {
  // The holder starts with empty hands and owns nothing, whatever values the component held
  // before; Initialization does the equipping later.
  CharacterAbility::Awake();
  currentWeapon = {};
  Shooting_mine = false;
  fireHeld_ = reloadHeld_ = false;
  ownsWeapon_ = false;
}

Inventory* CharacterHandleWeapon::FindInventory(const std::string& name) const {
  return kit::FindInventory(world(), name, &object());
}

// A weapon in slot 0 of the equipped inventory wins over initialWeapon, but only if its reference
// still resolves; otherwise the initial weapon is used, and with neither the hands stay empty.
void CharacterHandleWeapon::Initialization() {
  engine::ObjectRef start = initialWeapon;
  if (Inventory* eq = FindInventory(equippedInventory))
    if (const InventoryItem* it = eq->At(0); it && !it->IsEmpty() && it->kind == ItemKind::Weapon && it->weapon.Get())
      start = it->weapon;
  if (start.Get()) EquipWeapon(start);
}

// Lets go of the old weapon first, so a reference that resolves to nothing leaves the holder
// unarmed. A template is copied under the attachment point, or under the holder if there is none;
// a live object is only switched on and used where it is.
void CharacterHandleWeapon::EquipWeapon(engine::ObjectRef ref) {
  Unequip();
  engine::Object* src = ref.Get();
  if (!src) return;
  engine::Object* held = src;
  if (src->isTemplate()) {
    engine::Object* parent = weaponAttachment.Get() ? weaponAttachment.Get() : &object();
    held = world().Instantiate(*src, parent->position(), parent);
    // This flag decides how Unequip lets go: a copy made here is removed from the world, an object
    // that already existed is merely deactivated.
    ownsWeapon_ = true;
  } else {
    held->SetActive(true);
    ownsWeapon_ = false;
  }
  Weapon* w = held->GetInChildren<Weapon>();
  if (!w) {
    engine::LogWarning("'" + object().path() + "' cannot hold '" + src->name + "': it has no weapon");
    if (ownsWeapon_) world().Remove(held);
    ownsWeapon_ = false;
    return;
  }
  currentWeapon = w->RefTo(w);
  // The owner must be known before Initialization runs, because a melee weapon reads it there to
  // tell its own damage area from another holder's and to credit its damage.
  w->SetOwner(character_, this);
  CharacterMovement* m = character_ && character_->movement() ? character_->movement() : object().Get<CharacterMovement>();
  if (m) m->speedFactor = w->movementSpeedFactor;
  w->Initialization();
}

void CharacterHandleWeapon::Unequip() {
  if (Weapon* w = currentWeapon.Get()) {
    // The input is stopped while the weapon still resolves, so a weapon that is only deactivated
    // does not come back later with its trigger held.
    w->WeaponInputStop();
    if (ownsWeapon_)
      world().Remove(&w->object());
    else if (&w->object() != &object())
      w->object().SetActive(false);
  }
  // A weapon sitting on the holder's own object is not deactivated above, since that would switch
  // off the whole character; dropping the reference is enough. The movement factor then returns to
  // 1, the unarmed speed.
  currentWeapon = {};
  ownsWeapon_ = false;
  if (auto* m = object().Get<CharacterMovement>()) m->speedFactor = 1;
}

void CharacterHandleWeapon::ShootStart() {
  // The wish to fire is recorded even if the ability is not authorized or no weapon is held.
  // Weapon::firingHeld reads it when a reload ends, to decide whether firing resumes.
  Shooting_mine = true;
  if (!AbilityAuthorized()) return;
  if (Weapon* w = weapon()) w->WeaponInputStart();
}

// Unlike ShootStart this asks for no authorization, so a character that loses the ability can
// still let go of the trigger.
void CharacterHandleWeapon::ShootStop() {
  Shooting_mine = false;
  if (Weapon* w = weapon()) w->WeaponInputStop();
}

void CharacterHandleWeapon::Reload() {
  if (!AbilityAuthorized()) return;
  if (Weapon* w = weapon()) w->Reload();
}

// Only a player's holder reads the input; others are driven through ShootStart and ShootStop. The
// WeaponUpdate at the end is outside that branch, so every holder's cooldowns and reloads advance.
void CharacterHandleWeapon::ProcessAbility() {
  if (character_ && character_->IsPlayer() && AbilityAuthorized()) {
    const engine::InputState& in = world().input();
    // Edges of the held controls: a tick may fall between frames at a low time scale. A pull
    // let go and pulled again since the last tick is a new pull (a semi-automatic fires again).
    if (in.IsPressed(engine::InputState::kFire) && fireHeld_) {
      fireHeld_ = false;
      ShootStop();
    }
    if (in.fire && !fireHeld_) {
      fireHeld_ = true;
      ShootStart();
    } else if (!in.fire && fireHeld_) {
      fireHeld_ = false;
      ShootStop();
    }
    // A short tap counts through IsPressed even if the button is up again by this tick, and
    // reloadHeld_ turns a long hold into a single Reload call.
    bool reload = in.IsHeld(reloadButton) || in.IsPressed(reloadButton);
    if (reload && !reloadHeld_) Reload();
    reloadHeld_ = reload;
  }
  if (Weapon* w = weapon()) w->WeaponUpdate();
}

void CharacterHandleWeapon::ResetAbility() {
  ShootStop();
  fireHeld_ = false;
}

// ---------------------------------------------------------------- Weapon

void Weapon::Initialization() {
  // Negative or oversized counts mean a full magazine, while 0 is kept as truly empty. With a
  // magazine of 30, -1 and 45 both become 30 and 0 stays 0.
  if (currentAmmo < 0 || currentAmmo > magazineSize) currentAmmo = magazineSize;
  state = WeaponState::Idle;
  nextShot_ = 0;
  triggerHeld_ = false;
}

void Weapon::Awake() {
  owner_ = {};
  handler_ = nullptr;
}

// The owner is kept as a checked reference but the handler as a plain pointer, which is why
// firingHeld looks at the handler only while the owner still resolves. Without an owner the
// weapon's own triggerHeld_ decides.
void Weapon::SetOwner(Character* owner, CharacterHandleWeapon* handler) {
  owner_ = owner ? owner->RefTo(owner) : engine::Ref<Character>();
  handler_ = handler;
}

bool Weapon::firingHeld() const { return handler_ && owner_.Get() ? handler_->Shooting_mine : triggerHeld_; }

// Only an idle weapon reacts at once. During a cooldown or reload the pull is just remembered in
// triggerHeld_, which an automatic weapon checks when its cooldown ends.
void Weapon::WeaponInputStart() {
  triggerHeld_ = true;
  if (state == WeaponState::Idle) {
    state = WeaponState::StartFiring;
    // This comes before TryShoot because it may push nextShot_ back for a spin-up. TryShoot then
    // returns without firing, the state stays StartFiring, and WeaponUpdate tries again until the
    // time has come.
    OnTriggerDown();
    TryShoot();
  }
}

void Weapon::WeaponInputStop() {
  triggerHeld_ = false;
  // A shot waiting for the fire rate is called off; a reload goes on.
  if (state == WeaponState::StartFiring) state = WeaponState::Idle;
}

void Weapon::Reload() {
  if (state == WeaponState::Reloading || magazineSize <= 0 || currentAmmo >= magazineSize) return;
  // Only an exact 0 refuses the reload: AmmoInStore answers -1 when no store applies, and such a
  // weapon reloads for free.
  if (AmmoInStore() == 0) return;
  StartReload();
}

void Weapon::WeaponUpdate() {
  if (state == WeaponState::Idle) return;  // most of a crowd's weapons, most of the time
  const std::int64_t now = world().timeUnits();
  switch (state) {
    case WeaponState::Idle: break;
    case WeaponState::StartFiring: TryShoot(); break;
    case WeaponState::Firing:
      // The state stays Firing until the next shot is allowed. Then an automatic weapon with its
      // trigger held shoots again, and any other goes idle and needs a new WeaponInputStart.
      if (now < nextShot_) break;
      if (triggerMode == TriggerMode::Auto && triggerHeld_) {
        state = WeaponState::StartFiring;
        TryShoot();
      } else {
        state = WeaponState::Idle;
      }
      break;
    case WeaponState::Reloading:
      if (now < reloadEnds_) break;
      FinishReload();
      // A held fire control resumes firing; one released during the reload leaves it idle.
      if (firingHeld()) {
        triggerHeld_ = true;
        state = WeaponState::StartFiring;
        TryShoot();
      } else {
        state = WeaponState::Idle;
      }
      break;
  }
}

// Fires if the rate and the magazine allow it. Too early, it changes nothing and the caller's
// state stands, so a StartFiring weapon is retried on the next update.
void Weapon::TryShoot() {
  const std::int64_t now = world().timeUnits();
  if (now < nextShot_) return;
  engine::Object* sound = owner() ? &owner()->object() : &object();
  // A magazine size of 0 means the weapon uses no ammunition. Otherwise a remainder smaller than
  // one shot counts as empty: with 10 rounds and 3 per shot, three shots leave 1 and the fourth is
  // refused. Without a reload the weapon goes idle, so a held trigger gives one empty sound and
  // not one per update.
  if (magazineSize > 0 && currentAmmo < ammoPerShot) {
    world().PlaySound(emptySound, soundVolume, sound);
    if (autoReload && AmmoInStore() != 0)
      StartReload();
    else
      state = WeaponState::Idle;
    return;
  }
  if (magazineSize > 0) currentAmmo -= ammoPerShot;
  UseWeapon();
  world().PlaySound(useSound, soundVolume, sound);
  if (!useFeedback.empty()) {
    // Flashes and swings point the way the weapon does.
    const engine::Vec2 aim = AimDirection();
    PlayNamedFeedback(object(), useFeedback, MuzzlePosition(aim), 1, {aim.x, 0, aim.y});
  }
  // A rate of 4 puts the next shot 0.25 s ahead. A rate of 0 or less adds no delay, which also
  // avoids dividing by zero.
  nextShot_ = now + engine::SecondsToUnits(fireRate > 0 ? 1.0f / fireRate : 0.0f);
  state = WeaponState::Firing;
  // This must follow the change to Firing, since StartReload replaces that state with Reloading.
  // nextShot_ keeps its value, so a reload shorter than the cooldown does not speed up the next
  // shot.
  if (magazineSize > 0 && currentAmmo < ammoPerShot && autoReload && AmmoInStore() != 0) StartReload();
}

void Weapon::StartReload() {
  state = WeaponState::Reloading;
  reloadEnds_ = world().timeUnits() + engine::SecondsToUnits(reloadTime);
  world().PlaySound(reloadSound, soundVolume, owner() ? &owner()->object() : &object());
}

// Without a store the magazine simply fills up. Otherwise whole ammunition units are taken,
// rounded up: with 4 of 30 rounds and 10 per unit, (26 + 9) / 10 gives 3 units, and the 34 rounds
// are capped at 30, the surplus being lost. If only 2 units come back, the magazine ends at 24.
void Weapon::FinishReload() {
  Inventory* store = AmmoStore();
  if (!store) {
    currentAmmo = magazineSize;
    return;
  }
  const int perUnit = std::max(1, roundsPerAmmoUnit);
  const int units = store->RemoveByName(ammoName, (magazineSize - currentAmmo + perUnit - 1) / perUnit);
  currentAmmo = std::min(magazineSize, currentAmmo + units * perUnit);
}

// Null means that ammunition is not counted: no ammunition name, no owner, or no suitable
// inventory. The fallback matters because an owner whose pocket has run out must get a count of 0,
// not the free reloads that null brings.
Inventory* Weapon::AmmoStore() const {
  if (ammoName.empty() || !owner()) return nullptr;
  // The holder's inventory that has the ammunition, else its first pocket that is not the hands.
  Inventory* fallback = nullptr;
  for (Inventory* inv : AllInventories(world())) {
    if (inv->Owner() != owner()) continue;
    if (inv->Count(ammoName) > 0) return inv;
    if (!fallback && !inv->IsEquippedWeaponInventory()) fallback = inv;
  }
  return fallback;
}

int Weapon::AmmoInStore() const {
  Inventory* s = AmmoStore();
  return s ? s->Count(ammoName) : -1;
}

// A player aims by the stick once it passes a small dead zone, else by the character's facing; a
// zero direction becomes {0, 1}. With a WeaponAim on the weapon, a player's aim is written into it
// first, while for other holders the aim already set there is used.
engine::Vec2 Weapon::AimDirection() {
  Character* o = owner();
  engine::Vec2 fallback = o ? o->facing : object().forward().Flat().Normalized();
  if (fallback.Length() == 0) fallback = {0, 1};
  engine::Vec2 stick = o && o->IsPlayer() ? world().input().aim : engine::Vec2{};
  if (auto* aim = object().Get<WeaponAim>()) {
    if (o && o->IsPlayer()) aim->SetCurrentAim(stick.Length() > 0.01f ? stick : fallback);
    return aim->currentAim;
  }
  return stick.Length() > 0.01f ? stick.Normalized() : fallback;
}

// Measured from the holder's position, not the weapon's, with the flat aim's y laid along the
// world's z axis.
engine::Vec3 Weapon::MuzzlePosition(engine::Vec2 aim) const {
  engine::Vec3 base = owner() ? owner()->object().position() : object().position();
  return base + engine::Vec3{aim.x, 0, aim.y} * MuzzleAhead();
}

// ---------------------------------------------------------------- ProjectileWeapon

void ProjectileWeapon::UseWeapon() {
  const engine::Object* tmpl = projectile.Get();
  if (!tmpl) {
    engine::LogWarning("weapon '" + object().path() + "' has no projectile template");
    return;
  }
  engine::Vec2 aim = AimDirection();
  // The angle is measured from the z axis, hence atan2(x, y) and the sine going to x below. An aim
  // of {1, 0} gives 90 degrees and the direction {1, 0, 0}.
  float base = std::atan2(aim.x, aim.y);
  // Shots leave from the holder's centre, so a zombie pressed against the muzzle is still hit.
  engine::Vec3 origin = owner() ? owner()->object().position() : object().position();
  engine::ObjectRef shooter = owner() ? owner()->object().ref() : object().ref();
  // At least one projectile leaves even if pellets is 0. Each draws its own angle, so a spread of
  // 10 scatters them up to 5 degrees to either side, and each carries the full damage. A knockback
  // of 0 keeps the force set on the template.
  for (int p = 0; p < std::max(1, pellets); ++p) {
    float a = base;
    if (spread > 0) a += world().random().RangeFloat(-spread * 0.5f, spread * 0.5f) * engine::kDegToRad;
    // Set up before it comes alive, so its creation hook sees this weapon's damage.
    world().InstantiateWith(*tmpl, [&](engine::Object& copy) {
      copy.SetPosition(origin);
      if (auto* pr = copy.Get<Projectile>()) {
        pr->direction = {std::sin(a), 0, std::cos(a)};
        pr->speed = projectileSpeed;
        pr->remainingRange = range;
        if (!projectileLook.empty()) pr->look = projectileLook;
      }
      if (auto* td = copy.Get<TouchDamage>()) {
        td->damage = damage;
        td->owner = shooter;
        td->weapon = weaponID;
        if (knockback > 0) td->knockbackForce = knockback;
      }
    });
    ++shotsFired;
  }
}

// Only WeaponInputStart calls this, so the spin-up delays the first shot of a pull and not the
// later shots of a burst or those resumed after a reload. The later deadline wins: with 0.2 s of
// cooldown left and a spin-up of 0.5 s, the shot waits 0.5 s.
void ProjectileWeapon::OnTriggerDown() {
  if (spinUpTime <= 0) return;
  // A trigger let go during the spin-up and pressed again starts it over.
  nextShot_ = std::max(nextShot_, world().timeUnits() + engine::SecondsToUnits(spinUpTime));
  world().PlaySound(spinUpSound, soundVolume, owner() ? &owner()->object() : &object());
}

// ---------------------------------------------------------------- MeleeWeapon

MeleeWeapon::MeleeWeapon() {
  // No magazine means that the ammunition checks and reloads in Weapon are skipped. The rate of
  // 1.5 allows a swing about every 0.67 s.
  magazineSize = 0;
  currentAmmo = 0;
  fireRate = 1.5f;
  look = "machete";
}

TouchDamage* MeleeWeapon::AreaDamage() const {
  engine::Object* a = damageArea.Get();
  return a ? a->Get<TouchDamage>() : nullptr;
}

namespace {
// The walk starts at the object itself, so a root counts as within itself; a null object is within
// nothing.
bool IsWithin(const engine::Object* o, const engine::Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

// Ends with one inactive, parentless damage area that belongs to this weapon, whether it was
// configured, copied from another holder's or created here. Running it again keeps the same area,
// as the area's recorded owner is then this holder.
void MeleeWeapon::Initialization() {
  Weapon::Initialization();
  engine::Object* area = damageArea.Get();
  // A copy of a live holder names the original's free-hanging area: it gets its own.
  if (area && !IsWithin(area, &object())) {
    auto* td = area->Get<TouchDamage>();
    engine::Object* mine = owner() ? &owner()->object() : &object();
    // A different recorded owner is the sign that the area is in use by someone else. Sharing it
    // would let two weapons move it and switch it on and off for each other.
    if (td && td->owner.Get() && td->owner.Get() != mine) area = world().Instantiate(*area, area->position());
  }
  if (!area) {
    area = world().CreateObject("DamageArea");
    auto* col = area->Add<engine::SphereCollider>();
    col->isTrigger = true;
    col->radius = areaRadius;
    // Made through the registry: the game's own touch damage, when it has one, is the one made.
    if (const engine::TypeInfo* t = engine::Registry::Instance().Find("TouchDamage")) area->AddComponent(t->create());
    damageArea = area->ref();
  }
  // The area hangs free in the world: it is placed at each swing, and carrying it along on every
  // step of its holder would cost a whole crowd dearly.
  if (area->parent()) area->SetParent(nullptr);
  damageArea = area->ref();
  area->SetActive(false);
  BeforeDamageArea();
  if (TouchDamage* td = AreaDamage()) {
    td->damage = damage;
    // This owner also serves the check above: it lets a later Initialization recognise the area as
    // its own, and a copied weapon recognise it as foreign.
    if (owner()) td->owner = owner()->object().ref();
    td->weapon = weaponID;
    if (knockback > 0) td->knockbackForce = knockback;
  }
}

float MeleeWeapon::Reach() const { return areaOffset + areaRadius; }

void MeleeWeapon::UseWeapon() {
  ++swings;
  StartRoutine(Swing());
}

// The aim is taken when the area opens, not when the trigger is pulled, so a holder that turns
// during initialDelay strikes where it then faces.
engine::Routine MeleeWeapon::Swing() {
  if (initialDelay > 0) co_await engine::Wait(initialDelay);
  OpenArea();
  co_await engine::Wait(activeDuration);
  CloseArea();
}

void MeleeWeapon::OpenArea() {
  engine::Object* area = damageArea.Get();
  if (!area) return;
  engine::Vec2 aim = AimDirection();
  engine::Vec3 base = owner() ? owner()->object().position() : object().position();
  // The area is placed before it is activated, so it never comes alive at the spot of the previous
  // swing. It then stays there for the whole active time, even if the holder moves on.
  area->SetPosition(base + engine::Vec3{aim.x, 0, aim.y} * areaOffset);
  // Written again at each swing, so a change of damage after Initialization takes effect.
  if (TouchDamage* td = AreaDamage()) td->damage = damage;
  area->SetActive(true);
}

void MeleeWeapon::CloseArea() {
  if (engine::Object* area = damageArea.Get()) area->SetActive(false);
}

// A swing under way must not leave its area switched on in the world when the weapon is disabled.
void MeleeWeapon::OnDisable() { CloseArea(); }

void MeleeWeapon::OnDestroy() {
  // The free-hanging area goes with its weapon.
  if (engine::Object* area = damageArea.Get(); area && !IsWithin(area, &object())) world().Remove(area);
}

// ---------------------------------------------------------------- WeaponAim, WeaponModelSwitcher

void WeaponAim::SetCurrentAim(engine::Vec2 d) {
  // A zero direction is ignored and the last aim stays, so currentAim is not reset when the stick
  // returns to its centre.
  engine::Vec2 n = d.Normalized();
  if (n.Length() > 0) currentAim = n;
}

void WeaponModelSwitcher::Start() {
  if (isZombie) {
    // Zombies hold one thing for life: show it once and never look again.
    if (!bindings.empty())
      if (engine::Object* m = bindings.front().model.Get()) m->SetActive(true);
    return;
  }
  BeginTick(tick_, Tick::SwitcherMyupdate);
}

// The nearest handler is searched from this object upwards through its parents. With no handler or
// no weapon the models stay as they were, so the last one shown remains visible. If two bindings
// name the same model, the later one decides.
void WeaponModelSwitcher::OnTick(Tick) {
  if (bindings.empty()) return;
  CharacterHandleWeapon* handler = nullptr;
  for (engine::Object* o = &object(); o && !handler; o = o->parent()) handler = o->Get<CharacterHandleWeapon>();
  if (!handler) return;
  Weapon* w = handler->weapon();
  if (!w) return;
  for (const auto& b : bindings)
    if (engine::Object* m = b.model.Get()) m->SetActive(b.weaponID == w->weaponID);
}

// Derived weapons take over the entries of Weapon through Inherit, so a field added to the base is
// registered once, there. Computed entries give only a getter and suit runtime state such as the
// current weapon.
void RegisterWeaponComponents(engine::Registry& r) {
  r.Register<CharacterHandleWeapon>("CharacterHandleWeapon")
      .Field("abilityPermitted", &CharacterHandleWeapon::abilityPermitted)
      .Field("initialWeapon", &CharacterHandleWeapon::initialWeapon)
      .Field("weaponAttachment", &CharacterHandleWeapon::weaponAttachment)
      .Field("equippedInventory", &CharacterHandleWeapon::equippedInventory)
      .Field("reloadButton", &CharacterHandleWeapon::reloadButton)
      .Field("Shooting_mine", &CharacterHandleWeapon::Shooting_mine)
      .Computed("currentWeapon", [](const CharacterHandleWeapon& h) { return engine::Codec<engine::Ref<Weapon>>::Encode(h.currentWeapon); })
      .Method("ShootStart", &CharacterHandleWeapon::ShootStart)
      .Method("ShootStop", &CharacterHandleWeapon::ShootStop)
      .Method("Reload", &CharacterHandleWeapon::Reload)
      .Method("EquipWeapon", &CharacterHandleWeapon::EquipWeapon)
      .Method("Unequip", &CharacterHandleWeapon::Unequip);
  // The computed ammoInStore shows -1 for a weapon whose ammunition is not counted, as opposed to
  // 0 for an empty store.
  r.Register<Weapon>("Weapon")
      .Field("weaponID", &Weapon::weaponID)
      .Field("look", &Weapon::look)
      .Field("triggerMode", &Weapon::triggerMode)
      .Field("fireRate", &Weapon::fireRate)
      .Field("magazineSize", &Weapon::magazineSize)
      .Field("currentAmmo", &Weapon::currentAmmo)
      .Field("ammoPerShot", &Weapon::ammoPerShot)
      .Field("reloadTime", &Weapon::reloadTime)
      .Field("ammoName", &Weapon::ammoName)
      .Field("roundsPerAmmoUnit", &Weapon::roundsPerAmmoUnit)
      .Field("autoReload", &Weapon::autoReload)
      .Field("movementSpeedFactor", &Weapon::movementSpeedFactor)
      .Field("useSound", &Weapon::useSound)
      .Field("reloadSound", &Weapon::reloadSound)
      .Field("emptySound", &Weapon::emptySound)
      .Field("soundVolume", &Weapon::soundVolume)
      .Field("useFeedback", &Weapon::useFeedback)
      .Computed("state", [](const Weapon& w) { return engine::Codec<WeaponState>::Encode(w.state); })
      .Computed("ammoInStore", [](const Weapon& w) { return w.AmmoInStore(); })
      .Method("WeaponInputStart", &Weapon::WeaponInputStart)
      .Method("WeaponInputStop", &Weapon::WeaponInputStop)
      .Method("Reload", &Weapon::Reload);
  r.Register<ProjectileWeapon>("ProjectileWeapon")
      .Inherit<Weapon>()
      .Field("projectile", &ProjectileWeapon::projectile)
      .Field("damage", &ProjectileWeapon::damage)
      .Field("pellets", &ProjectileWeapon::pellets)
      .Field("spread", &ProjectileWeapon::spread)
      .Field("projectileSpeed", &ProjectileWeapon::projectileSpeed)
      .Field("range", &ProjectileWeapon::range)
      .Field("knockback", &ProjectileWeapon::knockback)
      .Field("muzzleOffset", &ProjectileWeapon::muzzleOffset)
      .Field("projectileLook", &ProjectileWeapon::projectileLook)
      .Field("spinUpTime", &ProjectileWeapon::spinUpTime)
      .Field("spinUpSound", &ProjectileWeapon::spinUpSound)
      .Computed("shotsFired", [](const ProjectileWeapon& w) { return w.shotsFired; });
  // Initialization is callable by name here, so it has to stay repeatable on a weapon that already
  // has its area.
  r.Register<MeleeWeapon>("MeleeWeapon")
      .Inherit<Weapon>()
      .Field("damage", &MeleeWeapon::damage)
      .Field("damageArea", &MeleeWeapon::damageArea)
      .Field("areaRadius", &MeleeWeapon::areaRadius)
      .Field("areaOffset", &MeleeWeapon::areaOffset)
      .Field("initialDelay", &MeleeWeapon::initialDelay)
      .Field("activeDuration", &MeleeWeapon::activeDuration)
      .Field("knockback", &MeleeWeapon::knockback)
      .Computed("swings", [](const MeleeWeapon& w) { return w.swings; })
      .Method("Initialization", &MeleeWeapon::Initialization);
  r.Register<WeaponAim>("WeaponAim").Field("currentAim", &WeaponAim::currentAim).Method("SetCurrentAim", &WeaponAim::SetCurrentAim);
  r.Register<WeaponModelSwitcher>("WeaponModelSwitcher")
      .Field("bindings", &WeaponModelSwitcher::bindings)
      .Field("isZombie", &WeaponModelSwitcher::isZombie)
      .Computed("tick", [](const WeaponModelSwitcher& s) { return DescribeTick(s.tickRunner()); });
}

}  // namespace kit
