#pragma once
// The game's rules inside the kit's health: what a death pays, the player's and the boss's
// deaths, the fighter, ninja-ancestry and medic skills, and how a dead object is disposed of.
// Registered under the kit's name "Health", so every damageable object carries this one.
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"
#include "platform/kit/health.h"

namespace kit {
class CharacterMovement;
}

namespace game {

class Health : public kit::Health {
 public:
  Health() = default;
  Health(const Health&) = default;

  bool Boss = false;     // its paying death ends the game
  bool PLAYER = false;   // the playable character: skills apply
  int XP_To_Give = 0;    // experience for the kill
  int _cash = 100;       // game cash for the kill; 0 pays nothing and disposes slowly
  bool _barrel = false;  // an exploding barrel never pays
  int medicskill = 0;    // effective levels, filled at start-up for the player only
  int fighterskill = 0;
  int berserkskill = 0;
  engine::Ref<kit::CharacterMovement> _charactermov;  // looked up at start-up
  bool _counting = false;  // the player's damage is counted into the game's figures

  // Starts the horde manager's victory sequence, on the manager, so it outlives this object.
  void EndGame();
  engine::Routine DesactivaAfter();
  // The medkit: 25 plus 2 per medic level, up to the maximum.
  void GiveNormalHealth();
  // Damage as a scene event or a tool sends it, with the instigator as a reference.
  void DamageFrom(int damage, engine::ObjectRef instigator, float flickerDuration, float invincibilityDuration);

 protected:
  void OnInitialized() override;
  int ModifyIncomingDamage(int damage) override;
  void OnLethalDamage(engine::Object* instigator) override;
  void OnKillStarting() override;
  void Dispose() override;
};

void RegisterHealthRules();

}  // namespace game
