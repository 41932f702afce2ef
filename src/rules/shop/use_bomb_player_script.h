#pragma once
// The player's grenade thrower: makes a thrown grenade at the character, turned the way the
// character faces.
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace game {

class UseBombPlayerScript : public engine::Component {
 public:
  engine::ObjectRef Grenade;         // template of the thrown grenade
  engine::ObjectRef Spawn_Grenade;   // a child of the character, where the grenade appears
  // Whose local rotation turns the throw: the character's own object. Its yaw is the facing that
  // the aim turns (the kit keeps no model child that turns), and a character has no parent, so
  // its local rotation is its rotation.
  engine::ObjectRef Model_Rotation;

  // The throw UseGrenade makes now: its template, where it appears and the velocity it leaves
  // at (what the window shows while the player aims); empty when a field is not set.
  struct Aim {
    const engine::Object* grenade = nullptr;
    engine::Vec3 at, velocity;
  };
  std::optional<Aim> NextThrow() const;

  void UseGrenade();
};

void RegisterUseBombPlayerScript();

}  // namespace game
