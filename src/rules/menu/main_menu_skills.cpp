// The menu manager's money, level and skill displays: the bank, the character price label and
// its colour, the level with its experience bar, the unspent points, the eight rows of level
// marks, the two purchase sounds, and the line that says why a skill's + bought nothing.
//
// Every line here speaks the device's language, also right after a purchase (the bank, the
// price label and the points would otherwise turn English on a Portuguese device until the menu
// is opened again).
#include <iterator>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/world.h"
#include "rules/horde/scene_helpers.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_texts.h"
#include "rules/profile/characters.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

namespace {

constexpr float kPurchaseVolume = 0.5f;
constexpr float kRefusalVolume = 0.5f;

using M = MainMenuManagerScript;
// The menu's copy of each skill's bought level and its row of marks, by skill number (8 is
// marksman again).
struct SkillRow {
  int M::*level;
  std::vector<engine::ObjectRef> M::*marks;
};
constexpr SkillRow kSkillRows[] = {
    {&M::_dealer_skill, &M::Dealers},   {&M::_medicskill, &M::Medics},     {&M::_marksman_skill, &M::MarksmanExperts},
    {&M::_militaryskill, &M::Militarys}, {&M::_ninjaskill, &M::Ninjas},     {&M::_fighterskill, &M::Fighters},
    {&M::_epskill, &M::EP},             {&M::_melee_skill, &M::MeleeExperts}, {&M::_marksman_skill, &M::MarksmanExperts}};
constexpr int kSkillNumbers = static_cast<int>(std::size(kSkillRows));
static_assert(std::size(menu_texts::kSkillNames) == std::size(kSkillRows));

bool IsSkill(int skill) { return skill >= 0 && skill < kSkillNumbers; }

}  // namespace

void MainMenuManagerScript::UpdateBankText() {
  _player_money = StoredInt(profile_keys::kMoney);
  SetText(Bank_Text, Words(menu_texts::kBank, {std::to_string(_player_money)}));
  ShowPriceLabel();
}

void MainMenuManagerScript::ShowPriceLabel() {
  const bool affordable = _player_money > kCharacterPrice - 1;
  if (engine::Text* t = UnlockCharText.Get()) {
    t->text = Words(affordable ? menu_texts::kUnlockPrice : menu_texts::kNoMoney, {std::to_string(kCharacterPrice)});
    t->color = affordable ? menu_texts::kGreen : menu_texts::kRed;
  }
}

void MainMenuManagerScript::UpdateMoney() {
  if (const PlayerPrefsManagerScript* p = Profile()) _player_money = p->Dinheiro;
  SetText(Bank_Text, Words(menu_texts::kBank, {std::to_string(_player_money)}));
  CheckColorUnlock();
  ShowPriceLabel();
}

void MainMenuManagerScript::CheckColorUnlock() {
  if (const PlayerPrefsManagerScript* p = Profile()) _player_money = p->Dinheiro;
  if (engine::Image* round = Round_Unlock_Color.Get()) round->color = _player_money > kCharacterPrice - 1 ? menu_texts::kGreen : menu_texts::kRed;
}

void MainMenuManagerScript::ChangePlayerMoney(int _money) {
  PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  p->UpdatePlayerMoney(_money);
  _player_money = p->Dinheiro;
  SetText(Bank_Text, Words(menu_texts::kBank, {std::to_string(_player_money)}));
}

void MainMenuManagerScript::LevelSkill(int _x) {
  PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  const int before = p->Points_To_Spend;
  p->SpendLevelPoints(_x);
  UpdateUISkills();
  SetText(Skills, std::string(p->Points_To_Spend >= 1 ? menu_texts::kSkillsToSpend : menu_texts::kSkillsLabel));
  ExplainSpend(_x, before, p->Points_To_Spend);
}

void MainMenuManagerScript::ExplainSpend(int skill, int pointsBefore, int pointsAfter) {
  std::string why;
  if (pointsBefore == 0) {
    // The purchase itself stays silent without points and changes nothing; the button answers
    // with a refusal of its own, so the press is not lost on the player.
    why = Words(menu_texts::kSkillNoPoints);
    if (engine::AudioSource* source = _audiosource.Get()) source->PlayOneShot(refusalSound, kRefusalVolume);
  } else if (pointsAfter == pointsBefore && IsSkill(skill)) {
    // The purchase's own sound has played: the line says the row is full.
    why = Words(menu_texts::kSkillAtMost, {Words(menu_texts::kSkillNames[skill])});
  }
  if (engine::Text* line = Skill_Refused.Get()) {
    line->text = why;
    line->object().SetActive(!why.empty());
  }
}

int MainMenuManagerScript::BoughtLevel(int skill) const { return IsSkill(skill) ? this->*kSkillRows[skill].level : 0; }

bool MainMenuManagerScript::SkillFull(int skill) const {
  if (!IsSkill(skill)) return false;
  const std::vector<engine::ObjectRef>& marks = this->*kSkillRows[skill].marks;
  return !marks.empty() && BoughtLevel(skill) >= static_cast<int>(marks.size());
}

void MainMenuManagerScript::UpdateUISkills() {
  const PlayerPrefsManagerScript* p = Profile();
  if (!p) return;
  _medicskill = p->MedicSkill;
  _militaryskill = p->MilitaryAncestrySkill;
  _epskill = p->ExtraPocketSkill;
  _fighterskill = p->FighterSkill;
  _ninjaskill = p->NinjaAncestrySkill;
  _dealer_skill = p->dealerSkill;
  _melee_skill = p->MeleeExpertSkill;
  _marksman_skill = p->MarksmanSkill;
  SetText(PointsSpend, Words(menu_texts::kPointsLeft, {std::to_string(p->Points_To_Spend)}));
  ShowSkillMarks();
}

void MainMenuManagerScript::ShowSkillMarks() {
  // Marks are only ever shown: levels only rise.
  for (const SkillRow& row : kSkillRows)
    for (int i = 0; i < this->*row.level; ++i) ShowAt(this->*row.marks, i, true);
}

void MainMenuManagerScript::UpdatePlayerXP() {
  if (const PlayerPrefsManagerScript* p = Profile()) {
    _xp = p->_XP;
    _xp_to_next_level = p->_XP_To_Next_Level;
  }
  _level = StoredInt(profile_keys::kLevel);
  _per = _xp_to_next_level != 0 ? _xp / _xp_to_next_level : 0;
  if (engine::Object* bar = _XP_BAR.Get()) bar->localScale = {_per, 1, 1};
  SetText(_Level, Words(menu_texts::kLevel, {std::to_string(_level)}));
}

void MainMenuManagerScript::PlaySoundUnlockSkill() {
  if (engine::AudioSource* source = _audiosource.Get()) source->PlayOneShot(unlockSkill, kPurchaseVolume);
}

void MainMenuManagerScript::PlayUnlockSound() {
  if (engine::AudioSource* source = _audiosource.Get()) source->PlayOneShot(unlockSound, kPurchaseVolume);
}

}  // namespace game
