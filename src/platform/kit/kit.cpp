/*
 * Fills the engine's one registry by calling the register function of each part of the kit, and
 * hands two outside operations on to the components that carry them out.
 */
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
#include "platform/kit/thrown.h"
#include "platform/kit/weapons.h"

namespace kit {

void RegisterKitComponents() {
  auto& r = engine::Registry::Instance();
  RegisterMapGrid(r);
  RegisterCrowdSystem(r);
  RegisterCharacterComponents(r);
  RegisterHealth(r);
  RegisterWeaponComponents(r);
  RegisterDamageComponents(r);
  RegisterAiComponents(r);
  RegisterInventoryComponents(r);
  RegisterLevelManager(r);
  RegisterFeedbacks(r);
  RegisterThrownComponents(r);
}

// Goes through the virtual Damage, so invulnerability and a subclass's damage rules still apply.
// The zero invincibility time adds no protection afterwards.
void ApplyDamage(engine::Object& object, int amount) {
  if (auto* h = object.Get<Health>()) h->Damage(amount, nullptr, 0, 0);
}

// An object without a controller has just its position set.
void Teleport(engine::Object& object, engine::Vec3 position) {
  if (auto* c = object.Get<TopDownController>())
    c->Teleport(position);
  else
    object.SetPosition(position);
}

}  // namespace kit
