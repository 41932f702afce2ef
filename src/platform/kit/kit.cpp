#include "platform/kit/kit.h"

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/damage.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/level.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"

namespace kit {

namespace {

engine::Json TickJson(const TickRunner& t) {
  return engine::Json{{"running", t.running()}, {"works", t.works()}, {"lastWorkFrame", t.lastWorkFrame()}};
}

void RegisterCharacters(engine::Registry& r) {
  r.Register<Character>("Character")
      .Field("kind", &Character::kind)
      .Field("condition", &Character::condition)
      .Field("look", &Character::look)
      .Field("radius", &Character::radius)
      .Field("facing", &Character::facing)
      .Field("isZombie", &Character::isZombie)
      .Computed("tick", [](const Character& c) { return TickJson(c.tickRunner()); })
      .Method("Reset", &Character::Reset);
  r.Register<CharacterMovement>("CharacterMovement")
      .Field("abilityPermitted", &CharacterMovement::abilityPermitted)
      .Field("walkSpeed", &CharacterMovement::walkSpeed)
      .Field("movementVector", &CharacterMovement::movementVector)
      .Field("movementAllowed", &CharacterMovement::movementAllowed)
      .Field("speedFactor", &CharacterMovement::speedFactor)
      .Field("animationThreshold", &CharacterMovement::animationThreshold)
      .Computed("tick", [](const CharacterMovement& c) { return TickJson(c.tickRunner()); })
      .Method("SetMovement", &CharacterMovement::SetMovement)
      .Method("forceMovementZero", &CharacterMovement::forceMovementZero);
  r.Register<TopDownController>("TopDownController")
      .Field("isZombie", &TopDownController::isZombie)
      .Field("collisionsEnabled", &TopDownController::collisionsEnabled)
      .Field("freeMovement", &TopDownController::freeMovement)
      .Field("radius", &TopDownController::radius)
      .Computed("currentMovement", [](const TopDownController& c) { return engine::Codec<engine::Vec3>::Encode(c.currentMovement()); })
      .Computed("velocity", [](const TopDownController& c) { return engine::Codec<engine::Vec3>::Encode(c.velocity()); })
      .Computed("tick", [](const TopDownController& c) { return TickJson(c.tickRunner()); })
      .Method("SetMovement", &TopDownController::SetMovement)
      .Method("SetCollisions", &TopDownController::SetCollisions)
      .Method("SetFreeMovement", &TopDownController::SetFreeMovement)
      .Method("AddImpact", &TopDownController::AddImpact)
      .Method("Teleport", &TopDownController::Teleport);
  r.Register<Health>("Health")
      .Field("currentHealth", &Health::currentHealth)
      .Field("initialHealth", &Health::initialHealth)
      .Field("maximumHealth", &Health::maximumHealth)
      .Field("invulnerable", &Health::invulnerable)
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

void RegisterWeapons(engine::Registry& r) {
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
      .Computed("shotsFired", [](const ProjectileWeapon& w) { return w.shotsFired; });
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
      .Computed("tick", [](const WeaponModelSwitcher& s) { return TickJson(s.tickRunner()); });
  r.Register<TouchDamage>("TouchDamage")
      .Field("damage", &TouchDamage::damage)
      .Field("knockbackForce", &TouchDamage::knockbackForce)
      .Field("invincibilityDuration", &TouchDamage::invincibilityDuration)
      .Field("flickerDuration", &TouchDamage::flickerDuration)
      .Field("damageCausedFeedback", &TouchDamage::damageCausedFeedback)
      .Field("damageOwnKind", &TouchDamage::damageOwnKind)
      .Field("damageOnTrigger", &TouchDamage::damageOnTrigger)
      .Field("owner", &TouchDamage::owner)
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
      .Computed("victims", [](const Explosion& e) { return e.victims; })
      .Method("Explode", &Explosion::Explode);
}

void RegisterAi(engine::Registry& r) {
  r.Register<AIBrain>("AIBrain")
      .Field("states", &AIBrain::states)
      .Field("brainActive", &AIBrain::brainActive)
      .Field("startsEnabled", &AIBrain::startsEnabled)
      .Field("targetTag", &AIBrain::targetTag)
      .Field("target", &AIBrain::target)
      .Computed("currentState", [](const AIBrain& b) { return b.currentStateName(); })
      .Computed("timeInState", [](const AIBrain& b) { return b.timeInState(); })
      .Computed("updates", [](const AIBrain& b) { return b.updates(); })
      .Computed("tick", [](const AIBrain& b) { return TickJson(b.tickRunner()); })
      .Method("TransitionToState", &AIBrain::TransitionToState)
      .Method("ResetBrain", &AIBrain::ResetBrain)
      .Method("SetBrainEnabled", &AIBrain::SetBrainEnabled);
  r.Register<Pathfinder>("Pathfinder")
      .Field("target", &Pathfinder::target)
      .Field("stopDistance", &Pathfinder::stopDistance)
      .Computed("steps", [](const Pathfinder& p) { return p.steps; })
      .Computed("nextWaypoint", [](const Pathfinder& p) { return engine::Codec<engine::Vec3>::Encode(p.nextWaypoint); })
      .Computed("tick", [](const Pathfinder& p) { return TickJson(p.tickRunner()); });
  r.Register<WaypointPath>("WaypointPath")
      .Field("points", &WaypointPath::points)
      .Field("loop", &WaypointPath::loop)
      .Field("minDistanceToGoal", &WaypointPath::minDistanceToGoal)
      .Field("canMove", &WaypointPath::canMove)
      .Computed("currentIndex", [](const WaypointPath& p) { return p.currentIndex; })
      .Computed("endReached", [](const WaypointPath& p) { return p.endReached; });
  r.Register<PathFollower>("PathFollower").Field("path", &PathFollower::path).Field("speed", &PathFollower::speed);
}

void RegisterInventories(engine::Registry& r) {
  r.Register<Inventory>("Inventory")
      .Field("slots", &Inventory::slots)
      .Field("items", &Inventory::items)
      .Field("owner", &Inventory::owner)
      .Computed("name", [](const Inventory& i) { return i.name(); })
      .Method("AddItem", &Inventory::AddItem)
      .Method("RemoveItem", &Inventory::RemoveItem)
      .Method("RemoveByName", &Inventory::RemoveByName)
      .Method("DestroyItem", &Inventory::DestroyItem)
      .Method("DropItem", &Inventory::DropItem)
      .Method("UseItem", &Inventory::UseItem)
      .Method("FindItem", &Inventory::FindItem)
      .Method("Count", &Inventory::Count);
  r.Register<ItemPicker>("ItemPicker")
      .Field("item", &ItemPicker::item)
      .Field("quantity", &ItemPicker::quantity)
      .Field("pickEvenIfFull", &ItemPicker::pickEvenIfFull)
      .Field("deactivateWhenUsedUp", &ItemPicker::deactivateWhenUsedUp)
      .Field("pickerTag", &ItemPicker::pickerTag)
      .Method("Pick", &ItemPicker::Pick)
      .Method("Pickable", &ItemPicker::Pickable);
  r.Register<LevelManager>("LevelManager")
      .Field("playerTemplates", &LevelManager::playerTemplates)
      .Field("startPoint", &LevelManager::startPoint)
      .Field("spacing", &LevelManager::spacing)
      .Computed("players", [](const LevelManager& l) { return engine::Codec<std::vector<engine::ObjectRef>>::Encode(l.players); })
      .Method("InstantiatePlayableCharacters", &LevelManager::InstantiatePlayableCharacters);
  r.Register<Feedbacks>("Feedbacks")
      .Field("sets", &Feedbacks::sets)
      .Field("sceneWide", &Feedbacks::sceneWide)
      .Method("PlayHere", &Feedbacks::PlayHere);
}

}  // namespace

void RegisterKitComponents() {
  auto& r = engine::Registry::Instance();
  r.Register<MapGrid>("MapGrid")
      .Field("file", &MapGrid::file)
      .Field("cells", &MapGrid::cells)
      .Field("theme", &MapGrid::theme)
      .Computed("width", [](const MapGrid& m) { return m.width(); })
      .Computed("height", [](const MapGrid& m) { return m.height(); });
  r.Register<CrowdSystem>("CrowdSystem")
      .Computed("agents", [](const CrowdSystem& c) { return c.agentCount(); })
      .Computed("flowFields", [](const CrowdSystem& c) { return c.fieldCount(); })
      .Computed("stats", [](const CrowdSystem& c) {
        const CrowdStats s = c.stats();
        return engine::Json{{"moveNanos", s.moveNanos}, {"steerNanos", s.steerNanos}, {"fieldNanos", s.fieldNanos},
                            {"moves", s.moves}, {"steers", s.steers}, {"fields", s.fields}};
      })
      .Computed("ticks", [](const CrowdSystem& c) {
        engine::Json j = engine::Json::object();
        for (std::size_t k = 0; k < kTickKinds; ++k)
          j[TickName(static_cast<Tick>(k))] = c.ticks().TicksRunning(static_cast<Tick>(k));
        return j;
      });
  RegisterCharacters(r);
  RegisterWeapons(r);
  RegisterAi(r);
  RegisterInventories(r);
}

void ApplyDamage(engine::Object& object, int amount) {
  if (auto* h = object.Get<Health>()) h->Damage(amount, nullptr, 0, 0);
}

void Teleport(engine::Object& object, engine::Vec3 position) {
  if (auto* c = object.Get<TopDownController>())
    c->Teleport(position);
  else
    object.SetPosition(position);
}

}  // namespace kit
