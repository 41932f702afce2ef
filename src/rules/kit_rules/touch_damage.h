#pragma once
// The game's rules inside the kit's touch damage: the player's shots grow with the military
// ancestry skill and may be marksman hits (double damage, a roll made once per shot). The
// player's shots and the ones that hit an enemy are counted into the game's figures.
// Registered under the kit's name "TouchDamage".
#include <string>

#include "platform/kit/damage.h"

namespace game {

class TouchDamage : public kit::TouchDamage {
 public:
  TouchDamage() = default;
  TouchDamage(const TouchDamage&) = default;

  bool MilitarySkill = false;     // grows with the military ancestry skill
  bool MarksmanSkill = false;     // may be a marksman hit
  float percentagem_dano = 0.07f;  // damage added per military level, of the base damage
  std::string MarksManFeedback;   // played on each hit of a marksman shot
  int military = 0;               // effective levels, filled at creation
  int marksman = 0;
  int marksmanrand = 0;  // the creation-time roll, 0 to 99
  bool _marks = false;   // this object is a marksman hit
  bool _hit_counted = false;  // this shot (or the blade's swing under way) has counted its hit

 protected:
  void OnCreated() override;
  void OnDamageableContact(kit::Health& target) override;
};

void RegisterTouchDamageRules();

}  // namespace game
