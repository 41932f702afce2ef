/*
 * Applies the profile's skills to a damage area or projectile when it is created, and reports
 * shots and hits to the run's figures. OnCreated settles the damage and the marksman roll;
 * OnDamageableContact then uses _marks for the feedback and _hit_counted to report a single hit,
 * until a melee swing clears that flag.
 */
#include "rules/kit_rules/touch_damage.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "rules/horde/run_stats.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

constexpr int kMarksmanChancePerLevel = 3;  // percent
constexpr int kRollRange = 100;

bool IsPlayer(const engine::Object* o) {
  const kit::Character* c = o ? o->Get<kit::Character>() : nullptr;
  return c && c->kind == kit::CharacterKind::Player;
}

}  // namespace

void TouchDamage::OnCreated() {
  // Each projectile the player's weapon fires is a shot (its weapon has set the owner already).
  if (object().Get<kit::Projectile>() && IsPlayer(owner.Get()))
    if (RunStats* stats = RunStats::Instance(world())) stats->Shot(weapon);
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  if (MilitarySkill) {
    military = p ? p->MilitaryAncestrySkill + p->military_default : 0;
    // Truncated before any marksman doubling: 25 at fraction 0.15 and level 1 becomes 28, and a
    // marked hit then does 56, not 57.
    damage = static_cast<int>(static_cast<float>(damage) +
                              percentagem_dano * (static_cast<float>(damage) * static_cast<float>(military)));
  }
  if (MarksmanSkill) {
    // The bought level only: a character's innate marksman level makes no marksman hits.
    marksman = p ? p->MarksmanSkill : 0;
    marksmanrand = world().random().RangeInt(0, kRollRange);
    // Level 5 puts the threshold at 100 - 15 = 85, so a roll of 85 or more marks; from level 34 it
    // is below 0.
    if (marksmanrand >= kRollRange - kMarksmanChancePerLevel * marksman) {
      _marks = true;
      damage *= 2;
    }
  }
}

void TouchDamage::OnDamageableContact(kit::Health& target) {
  const kit::Character* hurt = target.character();
  // Contact with the player or with something that has no character leaves the flag unset, so a
  // later enemy contact can still count.
  if (!_hit_counted && hurt && hurt->kind != kit::CharacterKind::Player && IsPlayer(owner.Get())) {
    _hit_counted = true;
    if (RunStats* stats = RunStats::Instance(world())) stats->Hit();
  }
  if (_marks && !MarksManFeedback.empty()) kit::PlayNamedFeedback(object(), MarksManFeedback, object().position(), 1);
}

void RegisterTouchDamageRules() {
  using T = TouchDamage;
  engine::Registry::Instance()
      .Register<T>("TouchDamage")
      .Inherit<kit::TouchDamage>()
      .Field("MilitarySkill", &T::MilitarySkill)
      .Field("MarksmanSkill", &T::MarksmanSkill)
      .Field("percentagem_dano", &T::percentagem_dano)
      .Field("MarksManFeedback", &T::MarksManFeedback)
      .Field("military", &T::military)
      .Field("marksman", &T::marksman)
      .Field("marksmanrand", &T::marksmanrand)
      .Field("_marks", &T::_marks)
      .Field("_hit_counted", &T::_hit_counted);
}

}  // namespace game
