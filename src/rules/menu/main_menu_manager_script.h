#pragma once
// The main menu's manager: fills every menu screen from the loaded profile and runs them: the
// play panel with the map choice, the character chooser and the unlock screen, the money, level
// and skill displays, the options and the rating prompt. The profile manager of the menu scene
// owns the values; this class keeps copies for its displays.
//
// main_menu_manager_script.cpp holds the start-up and the panel flow; main_menu_characters.cpp,
// main_menu_maps.cpp, main_menu_skills.cpp and main_menu_options.cpp the screens.
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/ui.h"

namespace game {

class PlayerPrefsManagerScript;

class MainMenuManagerScript : public engine::Component {
 public:
  // ---- scene elements, wired by the scene
  engine::ObjectRef Buttons;        // the play and quit buttons
  engine::ObjectRef Mask;           // the play panel
  engine::ObjectRef CharacterMask;  // the character chooser
  engine::ObjectRef CAMERA;         // the menu camera
  engine::ObjectRef Locked_Map_Image;
  engine::ObjectRef UnlockCharacter;        // the unlock screen
  std::vector<engine::ObjectRef> Arrows;    // 0 previous, 1 next
  std::vector<engine::ObjectRef> Heroes;    // the menu models, by character number
  std::vector<engine::ObjectRef> Durations; // the duration marks, by duration index
  engine::ObjectRef Character_Selected;
  engine::Ref<engine::Text> Map_Name;
  engine::Ref<engine::Image> Map_Image;
  std::vector<std::string> Map_Images;  // 15 pictures by picture index
  engine::Ref<engine::Text> Bank_Text;
  engine::Ref<engine::Image> Round_Unlock_Color;
  engine::ObjectRef _XP_BAR;
  engine::Ref<engine::Text> _Level;
  engine::Ref<engine::Text> MUSIC;
  engine::ObjectRef RATED_panel;
  std::vector<engine::ObjectRef> Medics, Fighters, EP, Militarys, Ninjas, Dealers, MeleeExperts, MarksmanExperts;
  engine::ObjectRef _LOCKED;
  engine::Ref<engine::Text> LOCKED;
  engine::Ref<engine::Button> LOCK_BUTTON;
  engine::ObjectRef BUY_MAP_BUTTON;
  std::string rate;  // the store page's address; set at creation from the game's settings
  engine::Ref<engine::Text> PointsSpend;
  engine::Ref<engine::Text> Skills;
  std::vector<engine::ObjectRef> CharacterPanel;  // the five tab panels; 2 is the options
  engine::Ref<engine::Text> Character_defaults;
  engine::Ref<engine::Text> UnlockCharText;

  // ---- the animators of the elements above, taken at start-up
  engine::Ref<engine::Animator> _buttons_animator, _mask_animator, _character_mask, _camera_animation, _unlock_holder;

  bool _mask_open = false;
  bool _character_mask_open = false;
  int _map = 0;
  int _player_prefab = 0;
  int _heroes_length = 0;
  int _current_model = 0;
  int _player_money = 0;
  int _medicskill = 0, _militaryskill = 0, _epskill = 0, _fighterskill = 0, _ninjaskill = 0, _dealer_skill = 0,
      _melee_skill = 0, _marksman_skill = 0;
  float _xp = 0, _xp_to_next_level = 1, _per = 0;
  int _level = 0;
  // the flags of the maps that can be closed, named after the map they open (_map2 is the
  // profile's "MAP1"), one a map of the map table that opens
#include "rules/menu/map_flag_fields.inc"
  engine::Ref<engine::Button> START_BUTTON;
  engine::Ref<engine::Button> UnlockCharButton, UnlockBack;
  engine::ObjectRef LOCK_START;
  bool _unlock_open = false;
  std::string unlockSound = "unlock", unlockSkill = "unlock_skill";
  engine::Ref<engine::AudioSource> _audiosource;
  int _rated = 0, _rated_times = 0;
  int bloom = 1;
  int Max_Zombies_Scene = 6;
  engine::Ref<engine::Slider> SliderMaxZombies;
  engine::Ref<engine::Text> MaxZ;

  // ---- what the screens add so that each choice explains itself
  engine::Ref<engine::Text> Skill_Refused;  // why a skill's + bought nothing, until the next purchase
  std::string refusalSound = "refusal";     // a skill's + pressed with no point to spend
  engine::ObjectRef Owned_Mark, Locked_Mark;  // the stage's badge: the survivor shown is the player's or not
  engine::Ref<engine::Text> Map_Facts;        // the picked map's difficulty and waves
  std::vector<engine::Ref<engine::Text>> Map_Waves;  // each map card's waves, by map number - 1
  std::vector<int> Map_Difficulties;                 // by map number - 1: 1 easy to 4 very hard
  std::vector<std::string> Duration_Words;           // the text naming each duration's waves, by duration index

  void Awake() override;
  void Start() override;

  // ---- panel flow
  void HandleAnimationPlayNButtons();
  void HandleAnimationCharacterNButtons();
  void HandleAnimationUnlockAndCharacter();
  void CharacterPanelAndLevel(int x);
  void HandleMapMaskAnimation() {}
  void Quit();

  // ---- the character screen
  void ChangePlayerModel(int _i);
  void PickCharacterModel();
  void BuyingCharacter(int x);
  void ChangeCharacterTextDefaults();

  // ---- the map screen
  void ChangeMap(int _i);
  void BuyMapFunc();
  void UpdateMapUI();
  void HandleAnimationMapAndText();
  void CheckMap();
  void UpdateMaps();
  // Whether the menu's flag copies open a map (maps 1 to 14; always-open maps have no flag).
  bool MapOpen(int map) const;
  // What a game on `map` is at the stored duration: its waves in words, or the tutorial's lesson.
  std::string WavesWords(int map) const;

  // ---- money, level and skills
  void UpdateBankText();
  void UpdateMoney();
  void CheckColorUnlock();
  void ChangePlayerMoney(int _money);
  void LevelSkill(int _x);
  void UpdateUISkills();
  void UpdatePlayerXP();
  void PlaySoundUnlockSkill();
  void PlayUnlockSound();
  // The bought level of skill number `skill` (0 to 8) as the menu copied it, and whether its row
  // of marks is full, so that its + can buy nothing more.
  int BoughtLevel(int skill) const;
  bool SkillFull(int skill) const;

  // ---- options and the rating prompt
  void ChangeGameDur(int x);
  void CheckZMaxZombies();
  void ChangeMaxZombiesScene();
  void CloseOptions();
  void ChangeTextMusic(int x);
  void ChangeQualityBloomText();
  void CheckBloom() {}
  void RateGame();
  void NeverShowAgainRate();

 private:
  static constexpr int kOptionsPanel = 2;  // the tab panel the options are, over the others
  PlayerPrefsManagerScript* Profile() const;
  void ChangeCharacterDefaults();
  void BrowseRefresh();
  // The select button, its label and the lock icon for a browsed character owned or not.
  void ShowOwnership(bool owned);
  void ShowBadge(bool owned);
  // After a skill's +: why nothing was bought, or nothing when a level was.
  void ExplainSpend(int skill, int pointsBefore, int pointsAfter);
  void ShowMapFacts();
  void ShowMapWaves();
  void ShowSkillMarks();
  void ShowPriceLabel();
  void CopyMapFlags();
  void ShowMapPicture(int picture);  // a picture index into Map_Images
  // The profile store's values; a world without a store (tools, the fuzzer) reads 0 and keeps nothing.
  int StoredInt(std::string_view key) const;
  void StoreInt(std::string_view key, int value);
  std::string Words(std::string_view key, std::initializer_list<std::string_view> values = {}) const;
};

void RegisterMainMenuManagerScript();

}  // namespace game
