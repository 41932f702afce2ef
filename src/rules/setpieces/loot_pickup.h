#pragma once
// What the loot spot brings back, picked up by walking over it: ammunition for the weapon in
// hand, a first-aid kit that heals at once, or game cash. A picked one switches itself off, so
// that the loot spot can bring it back.
#include <string>

#include "platform/engine/component.h"

namespace engine {
class Collider;
}

namespace game {

class LootPickup : public engine::Component {
 public:
  std::string kind = "ammo";  // "ammo" (magazines of the weapon in hand), "health" (points), "cash"
  int amount = 2;
  std::string sound = "pickup";

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool GiveAmmo(engine::Object& player) const;
};

void RegisterLootPickup();

}  // namespace game
