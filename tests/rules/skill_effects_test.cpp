// The skills inside the kit's damage: the military bonus and the marksman roll of the player's
// shots, the ninja and melee-expert bonuses of blades, and the chosen character made on a map;
// all on the real horde map with the real weapon templates.
#include <gtest/gtest.h>

#include <string>

#include "horde_harness.h"
#include "platform/kit/character.h"
#include "rules/kit_rules/melee_weapon.h"
#include "rules/kit_rules/touch_damage.h"

namespace {

using rules_test::Game;

struct Levels {
  int military = 0, militaryInnate = 0, marksman = 0, marksmanInnate = 0, ninja = 0, ninjaInnate = 0, melee = 0;
};

void StartMap(Game& g, const Levels& l, int character = 0) {
  auto& s = g.prefs();
  s.SetInt("MilitaryAncestrySkill", l.military);
  s.SetInt("MilitaryAncestrySkillDef", l.militaryInnate);
  s.SetInt("MarksmanSkill", l.marksman);
  s.SetInt("MarksmanSkillDef", l.marksmanInnate);
  s.SetInt("NinjaAncestrySkill", l.ninja);
  s.SetInt("NinjaAncestrySkillDef", l.ninjaInnate);
  s.SetInt("MeleeExpertSkill", l.melee);
  s.SetInt("PrefabIndex", 0);
  s.SetInt("PlayerIndex", character);
  g.world().LoadScene(1);
  g.Run(rules_test::kStartUpFrames);
}

// A shot made as a weapon makes it: its damage set before it comes alive.
game::TouchDamage& Shot(Game& g, int damage, bool military = true, bool marksman = false) {
  engine::Object* copy = g.world().InstantiateWith(*g.world().FindTemplate("Shot_Bullet"), [&](engine::Object& o) {
    auto* td = o.Get<game::TouchDamage>();
    td->damage = damage;
    td->MilitarySkill = military;
    td->MarksmanSkill = marksman;
  });
  return *copy->Get<game::TouchDamage>();
}

TEST(SkillEffects, TheMilitaryBonusRaisesAShotByItsLevel) {
  struct Case {
    int base, bought, innate;
    bool flag;
    int expected;
  } cases[] = {{10, 3, 0, true, 12}, {10, 5, 3, true, 15}, {100, 2, 3, true, 135}, {10, 0, 0, true, 10}, {10, 5, 0, false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " at level " + std::to_string(c.bought + c.innate));
    Game g;
    StartMap(g, {.military = c.bought, .militaryInnate = c.innate});
    EXPECT_EQ(Shot(g, c.base, c.flag).damage, c.expected);
  }
}

TEST(SkillEffects, MarksmanHitsComeFromTheBoughtLevelOnlyAndDoubleTheRaisedDamage) {
  struct Case {
    Levels levels;
    int least, most;  // marksman hits in 600 shots
  } cases[] = {
      {{.marksman = 0}, 0, 0},
      {{.marksman = 0, .marksmanInnate = 2}, 0, 0},  // an innate level makes none
      {{.military = 3, .marksman = 5}, 60, 120},     // 15 %
  };
  for (const Case& c : cases) {
    Game g;
    StartMap(g, c.levels);
    int marks = 0;
    for (int k = 0; k < 600; ++k) {
      game::TouchDamage& td = Shot(g, 10, c.levels.military > 0, true);
      const int raised = c.levels.military > 0 ? 12 : 10;
      EXPECT_EQ(td.damage, td._marks ? 2 * raised : raised);
      EXPECT_EQ(td._marks, td.marksmanrand >= 100 - 3 * c.levels.marksman);
      marks += td._marks;
    }
    EXPECT_GE(marks, c.least);
    EXPECT_LE(marks, c.most);
  }
}

TEST(SkillEffects, BladesGrowWithNinjaThenMeleeExpertWhenEquipped) {
  Game g;
  StartMap(g, {.ninja = 1, .ninjaInnate = 2, .melee = 2});
  engine::Object* player = g.world().FindWithTag("Player");
  auto* hands = player->Get<kit::CharacterHandleWeapon>();
  hands->EquipWeapon(g.world().FindTemplate("W46_CombatKnife")->ref());
  auto* knife = dynamic_cast<game::MeleeWeapon*>(hands->weapon());
  ASSERT_NE(knife, nullptr);
  // 20 -> 20 + 0.15 x 20 x 3 = 29 -> 29 + 0.2 x 29 x 2 = 40.6, truncated.
  EXPECT_EQ(knife->ninjaskill, 3);
  EXPECT_EQ(knife->melee, 2);
  EXPECT_EQ(knife->damage, 40);
}

TEST(SkillEffects, TheMapMakesTheChosenCharacterUnderTheListsName) {
  for (int character : {0, 13, 24}) {
    Game g;
    StartMap(g, {}, character);
    engine::Object* player = g.world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Player_Survivor");
    EXPECT_EQ(player->Get<kit::Character>()->look, "player_" + std::to_string(character));
    EXPECT_EQ(player->Get<kit::CharacterMovement>()->walkSpeed, character == 13 ? 5.6f : 5.0f);
  }
}

}  // namespace
