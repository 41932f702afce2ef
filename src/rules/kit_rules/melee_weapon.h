#pragma once
// The game's rules inside the kit's melee weapon: blades grow with the ninja ancestry and melee
// expert skills when they are equipped; the player's swings are counted as shots of the game.
// Registered under the kit's name "MeleeWeapon".
#include "platform/kit/weapons.h"

namespace game {

class MeleeWeapon : public kit::MeleeWeapon {
 public:
  MeleeWeapon() = default;
  MeleeWeapon(const MeleeWeapon&) = default;

  bool NinjaSkill = false;
  bool MeleeExpertSkill = false;
  float percentagem_dano = 0.15f;       // damage added per ninja level, of the current damage
  float percentagem_dano_melee = 0.2f;  // damage added per melee expert level, of the current damage
  int ninjaskill = 0;                   // effective levels, filled at initialisation
  int melee = 0;

 protected:
  void BeforeDamageArea() override;
  void UseWeapon() override;
};

void RegisterMeleeWeaponRules();

}  // namespace game
