#pragma once
// The player's profile in one scene: loads every stored key when its object is created, and
// writes each key again the moment an operation changes it. One per scene that needs the profile.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"
#include "rules/profile/characters.h"
#include "rules/profile/map_table.h"

namespace engine {
class ScrambledSettings;
}

namespace game {

class PlayerPrefsManagerScript : public engine::Component {
 public:
  // The manager of the world's running scene; null once its object is removed with the scene.
  static PlayerPrefsManagerScript* Instance(const engine::World& world);

  static constexpr int kCharacters = kCharacterCount;

  // Whether the profile owns character n: its flag holds 1 (a damaged flag reads as 0).
  bool Owns(int n) const;

  // ---- the profile's working copy (the values before loading are the scene's)
  int _player_prefab_index = 0;  // chosen character, 0 to kCharacters - 1
  int MaxZ = 6;                  // zombie cap; kept on the first run
  int _favourite_map = 5;
  float _XP = 0;
  float _XP_To_Next_Level = 1500;  // derived from Level at every load and gain
  int Level = 0;
  int Duracao = 0;  // duration index 0, 1, 2
  int Dinheiro = 0;
  int MusicON = 1;
  int BloomON = 1;
  int Points_To_Spend = 0;
  // bought skill levels, 0-5
  int dealerSkill = 0;
  int MedicSkill = 0;
  int MarksmanSkill = 0;
  int MilitaryAncestrySkill = 0;
  int NinjaAncestrySkill = 0;
  int FighterSkill = 0;
  int ExtraPocketSkill = 0;
  int MeleeExpertSkill = 0;
  // the chosen character's innate levels; melee has no key and keeps its scene value
  int dealer_default = 0;
  int medic_default = 0;
  int military_default = 0;
  int ninja_default = 0;
  int fighter_default = 0;
  int extra_default = 0;
  int melee_default = 0;
  int marksman_default = 0;
  // map unlock flags, loaded in the menu only: one a profile key of the map table, under that name
#include "rules/profile/map_flag_fields.inc"
  std::vector<engine::ObjectRef> _unlock;  // unlock display: entry n - 2 shows character n
  engine::ObjectRef SMOKE;
  int last_unlocked = 0;
  std::vector<int> _characters = std::vector<int>(kCharacters, 0);  // ownership per character
  bool check_char = false;                                          // load the ownership flags (menu scene)
  engine::ObjectRef Main_Menu;                                      // carries the menu manager; menu scene only
  int _rated_times = 5;
  int _rated = 0;
  int tutorial = 0;
  int ZMainSound = 1;
  int _meds_used_achiev = 0;   // never stored
  int _money_made_achiev = 0;  // never stored
  bool inMenu = false;         // load the map flags (menu scene)

  void Awake() override;

  // ---- progression
  void UpdatePlayerXPPrefs(float _xp);
  void SpendLevelPoints(int _skill);
  void UpdatePlayerMoney(int _money);
  void ChangeGameDuration(int _dur);
  void ChangeFavouriteMap(int _i);
  void DecrementRateTime();
  void ChangeMainMenuSound();
  void changeBloomState();
  void IncrementMedsUsed();

  // ---- unlocks: characters and maps (menu scene)
  void BuyRandomCharacter();
  void SetActiveUnlockFalse();
  void ChangePrefab(int _prefab);
  void BuyMap(int map);

 private:
  void SaveCharacters(int i);
  engine::Routine SetActiveUnlock(int x);
  void ShowUnlockEntry(int character, bool on);
  void Initialize();
  // Stored values no play could have left (a hand edit, a damaged file) read as the nearest value
  // the game can reach, each named in the log; the store keeps what it holds until it changes.
  void ReadDamagedValuesSafely();
  void LevelUp(float rest);
  void SaveXPandLevelPrefs();
  void XPtoNextLevel();
  // Asks the menu manager on Main_Menu to run an operation; does nothing outside the menu.
  void CallMenu(const char* method, std::optional<int> arg = {});
  engine::ScrambledSettings& Store() const;
};

void RegisterPlayerPrefsManagerScript();

}  // namespace game
