#pragma once
// The action kit's entry points: registering its components, and the operations the automation
// interface offers on kit objects.
#include "platform/engine/math.h"

namespace engine {
class Automation;
class Object;
class World;
}  // namespace engine

namespace kit {

// Registers every component type of the action kit under its plain name.
void RegisterKitComponents();

// A hit on the object's health as a weapon's would be: Damage(amount, nullptr, 0, 0). Nothing
// happens to an object without health.
void ApplyDamage(engine::Object& object, int amount);
// Moves the object together with its crowd entry and controller state (no sweep, no velocity);
// triggers notice the new place on the next frame.
void Teleport(engine::Object& object, engine::Vec3 position);
// The automation's ops on kit objects: teleport, damage and spawn (copies of a template on the
// free cells around the player).
void AddKitOps(engine::Automation& automation, engine::World& world);

}  // namespace kit
