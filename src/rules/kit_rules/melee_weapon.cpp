/*
 * Raises a melee weapon's damage by the profile's skill levels and feeds the player's swings into
 * the run's figures. BeforeDamageArea changes damage in place; UseWeapon counts the shot and
 * clears the flag by which TouchDamage counts one hit per swing.
 */
#include "rules/kit_rules/melee_weapon.h"

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/horde/run_stats.h"
#include "rules/kit_rules/touch_damage.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

// Truncates towards zero: 25 at fraction 0.15 and level 1 is 28.75, so 28.
int Raised(int damage, float fraction, int level) {
  return static_cast<int>(static_cast<float>(damage) +
                          fraction * (static_cast<float>(damage) * static_cast<float>(level)));
}

}  // namespace

void MeleeWeapon::BeforeDamageArea() {
  if (!NinjaSkill && !MeleeExpertSkill) return;  // every zombie's claws
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  if (NinjaSkill) {
    ninjaskill = p ? p->NinjaAncestrySkill + p->ninja_default : 0;
    damage = Raised(damage, percentagem_dano, ninjaskill);
  }
  if (MeleeExpertSkill) {
    melee = p ? p->MeleeExpertSkill + p->melee_default : 0;
    // Works on the damage already raised above, so the skills compound: 25 becomes 28, then 33 at
    // 0.2 and level 1.
    damage = Raised(damage, percentagem_dano_melee, melee);
  }
}

void MeleeWeapon::UseWeapon() {
  kit::MeleeWeapon::UseWeapon();
  const kit::Character* holder = owner();
  // Zombies swing through here too, but only the player's swings count.
  if (!holder || holder->kind != kit::CharacterKind::Player) return;
  if (RunStats* stats = RunStats::Instance(world())) stats->Shot(weaponID);
  // A swing is one shot: its first hit on an enemy counts, however many it cuts.
  if (auto* area = dynamic_cast<TouchDamage*>(AreaDamage())) area->_hit_counted = false;
}

void RegisterMeleeWeaponRules() {
  using M = MeleeWeapon;
  engine::Registry::Instance()
      .Register<M>("MeleeWeapon")
      .Inherit<kit::MeleeWeapon>()
      .Field("NinjaSkill", &M::NinjaSkill)
      .Field("MeleeExpertSkill", &M::MeleeExpertSkill)
      .Field("percentagem_dano", &M::percentagem_dano)
      .Field("percentagem_dano_melee", &M::percentagem_dano_melee)
      .Field("ninjaskill", &M::ninjaskill)
      .Field("melee", &M::melee);
}

}  // namespace game
