/*
 * Settles a shot's damage once, when the object is created, from the profile's military and
 * marksman levels. The contact hook later reads only the outcome of the roll, so every target the
 * shot touches gets the same damage and the same marksman state.
 */
#include "rules/kit_rules/touch_damage.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/feedbacks.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

constexpr int kMarksmanChancePerLevel = 3;  // percent
constexpr int kRollRange = 100;

}  // namespace

void TouchDamage::OnCreated() {
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  if (MilitarySkill) {
    military = p ? p->MilitaryAncestrySkill + p->military_default : 0;
    // Raised before the marksman doubling, with the fraction cut: 10 at level 3 becomes 12.1, so
    // 12, and a marksman hit then deals 24.
    damage = static_cast<int>(static_cast<float>(damage) +
                              percentagem_dano * (static_cast<float>(damage) * static_cast<float>(military)));
  }
  if (MarksmanSkill) {
    // The bought level only: a character's innate marksman level makes no marksman hits.
    marksman = p ? p->MarksmanSkill : 0;
    marksmanrand = world().random().RangeInt(0, kRollRange);
    // The top of the range wins: level 5 puts the bar at 85, so rolls 85 to 99 hit, 15 in 100.
    // Level 0 puts it at 100, which no roll reaches.
    if (marksmanrand >= kRollRange - kMarksmanChancePerLevel * marksman) {
      _marks = true;
      damage *= 2;
    }
  }
}

// Damage was already doubled at creation; this adds only the feedback, at the shot's own position,
// and an empty name plays nothing.
void TouchDamage::OnDamageableContact(kit::Health& /*target*/) {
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
      .Field("_marks", &T::_marks);
}

}  // namespace game
