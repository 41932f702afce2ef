#pragma once
// Weapons: the handle-weapon ability that holds and fires them, the weapon state machine with
// its projectile and melee kinds, the aim, and the switcher that shows the held weapon's model.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/kit/character.h"
#include "platform/kit/codec.h"
#include "platform/kit/ticked_component.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

class Inventory;
class Weapon;
class TouchDamage;

enum class WeaponState { Idle, StartFiring, Firing, Reloading };
enum class TriggerMode { Auto, SemiAuto };

// Holds the character's weapon and works its fire control: the player's from the input (fire,
// the "reload" button), an AI's from its brain's actions.
class CharacterHandleWeapon : public CharacterAbility {
 public:
  // A weapon template to equip at start, or a weapon inside this character: a child, or "." for
  // a weapon component on the character itself (zombie claws: one object less to move).
  // The equipped-weapon inventory's first slot, when it holds a weapon, wins over it.
  engine::ObjectRef initialWeapon;
  // Next to the ability's own fields, ahead of the strings: every tick of a crowd reads it.
  engine::Ref<Weapon> currentWeapon;
  bool Shooting_mine = false;                // the fire control is held
  engine::ObjectRef weaponAttachment;        // where an equipped weapon hangs; empty: the character
  std::string equippedInventory = "WeaponEquiped";
  std::string reloadButton = "reload";

  void ShootStart();
  void ShootStop();
  void Reload();
  // Equips a weapon template (or a weapon object of this character); empty unequips.
  void EquipWeapon(engine::ObjectRef weapon);
  void Unequip();
  Weapon* weapon() const { return currentWeapon.Get(); }
  // The inventory of this character with that name (its own first, then the scene's).
  Inventory* FindInventory(const std::string& name) const;

  void Initialization() override;
  void ProcessAbility() override;
  void ResetAbility() override;
  void Awake() override;

 private:
  bool fireHeld_ = false;
  bool reloadHeld_ = false;
  bool ownsWeapon_ = false;  // made from a template (removed on unequip) rather than part of the character
};

// The state machine every weapon shares: idle, start-firing, firing (between shots) and
// reloading, paced by the fire rate and the reload time in game time.
class Weapon : public engine::Component {
 public:
  // First: the holder's tick reads it on every weapon of a crowd, most of them idle.
  WeaponState state = WeaponState::Idle;
  // Rounds one unit of the ammunition item loads: a fuel canister fills a whole tank. A reload
  // takes whole units, so a part-used tank takes a full canister. (Here, it fills the gap before
  // the strings.)
  int roundsPerAmmoUnit = 1;

  std::string weaponID;              // what model bindings name ("Handgun"), also the item's name
  std::string look = "handgun";      // what the frontend draws in the hands
  TriggerMode triggerMode = TriggerMode::Auto;
  float fireRate = 4;                // shots per second
  int magazineSize = 12;             // rounds per magazine; 0: no magazine (melee)
  int currentAmmo = -1;              // rounds in the magazine; -1: full when first equipped
  int ammoPerShot = 1;
  float reloadTime = 1.5f;           // seconds of game time
  std::string ammoName;              // inventory item drawn on reload ("9 mm"); empty: refills itself
  bool autoReload = true;            // firing on an empty magazine reloads
  float movementSpeedFactor = 1;     // the holder walks at this fraction of its speed
  std::string useSound;              // "shot_handgun"...
  std::string reloadSound = "reload";
  std::string emptySound = "empty_click";
  float soundVolume = 1;
  std::string useFeedback;           // effect played at the muzzle on each use ("muzzle_flash")

  // Runs when the weapon is equipped.
  virtual void Initialization();
  // A copy of a held weapon belongs to nobody until it is equipped.
  void Awake() override;
  void SetOwner(Character* owner, CharacterHandleWeapon* handler);
  Character* owner() const { return owner_.Get(); }

  void WeaponInputStart();
  void WeaponInputStop();
  void Reload();
  // Advances the state machine; the holder's ability calls it on the character's tick.
  void WeaponUpdate();
  // Units of ammunition the store holds for this weapon (rounds, or canisters); -1 when there is
  // no store.
  int AmmoInStore() const;
  // The direction the weapon points on the ground plane.
  engine::Vec2 AimDirection();
  bool firingHeld() const;

 protected:
  // One shot, blow or burst.
  virtual void UseWeapon() {}
  // The trigger went down on an idle weapon, just before its first shot is tried.
  virtual void OnTriggerDown() {}
  Inventory* AmmoStore() const;
  // Metres ahead of the holder where the use feedback plays.
  virtual float MuzzleAhead() const { return 0.6f; }
  engine::Vec3 MuzzlePosition(engine::Vec2 aim) const;

  engine::Ref<Character> owner_;
  CharacterHandleWeapon* handler_ = nullptr;  // on the owner's object: valid while owner_ is
  std::int64_t nextShot_ = 0;                 // game time units
  std::int64_t reloadEnds_ = 0;
  bool triggerHeld_ = false;

 private:
  void StartReload();
  void FinishReload();
  void TryShoot();
};

// Fires projectiles: pellets per shot spread over an angle, each a copy of the projectile template.
class ProjectileWeapon : public Weapon {
 public:
  engine::ObjectRef projectile;  // template with a Projectile and a TouchDamage
  int damage = 10;               // per pellet
  int pellets = 1;
  float spread = 0;              // degrees, whole cone
  float projectileSpeed = 40;    // metres per second
  float range = 30;              // metres
  float knockback = 0;           // metres per second given to what is hit
  float muzzleOffset = 0.6f;     // metres ahead of the holder
  std::string projectileLook;    // overrides the template's look when set ("pellet")
  // Seconds from the trigger going down on an idle weapon to its first shot (a minigun's barrels
  // getting up to speed), with the clip played as they start.
  float spinUpTime = 0;
  std::string spinUpSound;
  int shotsFired = 0;

 protected:
  void UseWeapon() override;
  void OnTriggerDown() override;
  float MuzzleAhead() const override { return muzzleOffset; }
};

// Swings: opens a damage area (a trigger with a TouchDamage) in front of the holder for a short time.
class MeleeWeapon : public Weapon {
 public:
  MeleeWeapon();
  int damage = 10;
  // A trigger collider with a TouchDamage, usually a child in the weapon's template (made when
  // empty). Once equipped it hangs free in the world and is placed in front of the holder at
  // each swing; it goes when the weapon goes.
  engine::ObjectRef damageArea;
  float areaRadius = 0.7f;       // metres, when the area is made here
  float areaOffset = 0.7f;       // metres ahead of the holder's centre
  float initialDelay = 0.1f;     // seconds from the swing to the area opening
  float activeDuration = 0.2f;   // seconds the area stays open
  float knockback = 0;           // metres per second given to what is hit
  int swings = 0;

  // When equipped: finds or makes the damage area, lets subclasses raise the damage, then hands
  // the damage to the area.
  void Initialization() override;
  // How far ahead a blow reaches (offset plus area radius), for brains that close in.
  float Reach() const;

  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Called in Initialization before the damage goes to the area: the place to change `damage`.
  virtual void BeforeDamageArea() {}
  void UseWeapon() override;
  TouchDamage* AreaDamage() const;

 private:
  engine::Routine Swing();
  void OpenArea();
  void CloseArea();
};

// The current aim of a weapon: the player's aim stick (or facing), or what an AI aims at.
class WeaponAim : public engine::Component {
 public:
  engine::Vec2 currentAim{0, 1};  // unit vector on the ground plane
  void SetCurrentAim(engine::Vec2 direction);
};

struct WeaponModelBinding {
  std::string weaponID;  // the weapon whose model this is
  engine::ObjectRef model;
};

// Shows the model bound to the held weapon and hides the others. For zombies it shows the first
// bound model once and never ticks.
class WeaponModelSwitcher : public TickedComponent<> {
 public:
  std::vector<WeaponModelBinding> bindings;
  bool isZombie = false;

  void Start() override;
  void OnTick(Tick tick) override;
  const TickRunner& tickRunner() const { return tick_; }

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  TickRunner tick_;
};

// Registers CharacterHandleWeapon, Weapon, ProjectileWeapon, MeleeWeapon, WeaponAim, WeaponModelSwitcher for scene files, automation and tests.
void RegisterWeaponComponents(engine::Registry& r);

}  // namespace kit

namespace engine {
template <>
struct EnumNames<kit::WeaponState> {
  // NOLINTNEXTLINE(readability-identifier-naming): the member name the engine's EnumNames reads
  static constexpr std::pair<kit::WeaponState, const char*> kValues[] = {{kit::WeaponState::Idle, "Idle"},
                                                                        {kit::WeaponState::StartFiring, "StartFiring"},
                                                                        {kit::WeaponState::Firing, "Firing"},
                                                                        {kit::WeaponState::Reloading, "Reloading"}};
};
template <>
struct EnumNames<kit::TriggerMode> {
  // NOLINTNEXTLINE(readability-identifier-naming): the member name the engine's EnumNames reads
  static constexpr std::pair<kit::TriggerMode, const char*> kValues[] = {{kit::TriggerMode::Auto, "Auto"},
                                                                        {kit::TriggerMode::SemiAuto, "SemiAuto"}};
};
template <>
struct HasRefs<kit::WeaponModelBinding> : std::true_type {};
}  // namespace engine

template <>
struct kit::StructMembers<kit::WeaponModelBinding> {
  static constexpr auto kList =
      std::tuple{Member{"weaponID", &WeaponModelBinding::weaponID}, Member{"model", &WeaponModelBinding::model}};
};

template <>
struct engine::Codec<kit::WeaponModelBinding> : kit::StructCodec<kit::WeaponModelBinding> {
  static const char* Name() { return "model binding"; }
};
