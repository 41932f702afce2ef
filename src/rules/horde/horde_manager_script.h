#pragma once
// Conducts one game on a horde map: start-up, count-downs, waves and rest times, spawning, kill
// rewards and in-game experience, and the end panels. Exactly one per horde map.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace engine {
class AudioSource;
class Image;
class ScrambledSettings;
class Slider;
class Text;
}  // namespace engine

namespace game {

class HordeManagerScript : public engine::Component {
 public:
  // The manager of the world's running map; null once its object is removed with the scene.
  static HordeManagerScript* Instance(const engine::World& world);

  // ---- wave cycle
  int Wave_Number = 1;                         // counted from 1; _max_waves + 1 once the last wave is cleared
  int _max_waves = 4;                          // scene value, replaced by the duration table
  int Count_Down = 90;                         // seconds left on the running count-down
  bool _first_time = true;                     // the next count-down to run out is the get-ready one
  bool _in_wave = false;                       // false during rest times
  bool _testing = false;                       // this map is the tutorial
  int game_duration = 0;                       // the profile's duration index
  int MONEY_PER_WAVE = 600;                    // scene value, replaced by the duration table
  float _zombies_quantity_difficulty = 0.35f;  // growth of the wave size per wave
  int Max_Zombies = 20;                        // zombies still to plan for the wave being planned
  int Next_Wave_Zombies_number = 0;            // nominal size of the last wave started
  int Max_Zombies_Current_Wave = 0;            // placed by the spawning routine and not yet killed
  int Max_Zombies_Scene = 6;                   // the cap on zombies placed at once
  int Current_Zombies = 0;                     // zombies of the wave still to be killed
  int _zombie_index_level = 3;                 // leading group templates a wave may draw from
  int Zombies_Length = 0;
  std::vector<int> To_Spawn;        // planned template indices, in drawing order
  int j = 0;                        // next entry of To_Spawn to place
  int spawn_z_with_boss_time = 15;  // seconds of game time between escort checks
  int zombies_boss_horde = 70;      // kills still needed in horde mode
  int _map = 0;
  int dealerSkill = 0;
  int _dealer_default = 0;
  engine::ObjectRef Player;
  engine::Ref<engine::AudioSource> _audiosource;
  engine::Ref<engine::Text> _count_down_timer;
  engine::Ref<engine::Text> _zombies_remaining_text;

  // ---- spawning
  std::vector<engine::ObjectRef> Zombies;  // group templates; the first three serve waves 1 and 2
  std::vector<engine::ObjectRef> Bosses;   // the third one comes with an alive count of 10
  std::vector<engine::ObjectRef> Spawn_Points;
  int i = 0;                  // template drawn last
  int _count_childs = 0;      // size of the group drawn last
  int zombies_with_boss = 4;  // the escort adds a group only while fewer are alive

  // ---- kills, cash and experience
  int _cash = 0;  // game cash, this map's shop only
  int _money_earned = 0;
  bool horde = false;  // horde mode, switched on by the horde boss
  int Level = 0;
  float _XP = 0;
  float _XP_To_Next_Level = 1500;
  int Points_To_Spend = 0;
  float total_xp_gained_game = 0;

  // ---- end of game
  bool GAME_ENDED = false;  // the victory sequence has started
  bool _player_died = false;

  // ---- the shop's selection and its lists
  std::vector<int> WEAPON_IN_INVENTORY;  // item numbers bought this game; a sold one's entries hold kSoldMarker
  bool is_selling = true;                // sell mode: the price line shows the sale price and the weapon button sells
  int Item_Number = 0;
  int Item_Price = 200;  // the selected weapon's price after the dealer discount
  int Item_AmmoNumber = 0;
  int Item_AmmoPrice = 0;
  int Item_quantity = 0;
  float _dealerDiscount = 0;  // per dealer level, set when the manager is created
  bool _may_open = false;     // the tutorial lets the shop open
  std::string Buy_sound = "purchase";
  std::string Error_Sound = "refusal";

  // ---- scene elements
  engine::ObjectRef HIDESCREEN;
  engine::ObjectRef Get_Ready;
  engine::ObjectRef CountDownTimer;
  engine::Ref<engine::Text> Wave_Number_text;
  engine::ObjectRef Zombies_Remaining_Text;
  engine::Ref<engine::Text> Cash;
  engine::Ref<engine::Text> CashSTORE;
  engine::Ref<engine::Text> LEVEL_TEXT;
  engine::Ref<engine::Image> Level_Image;
  engine::Ref<engine::Slider> SliderMaxZombies;
  engine::Ref<engine::Text> MaxZ;
  engine::ObjectRef SHOP;
  engine::ObjectRef SHOPBUTTON;
  std::vector<engine::ObjectRef> SHOP_WEAPON_BUTTONS;  // the category groups, one shown at a time
  engine::Ref<engine::Image> Weapon_Image;
  std::vector<std::string> WeaponImages;  // the weapon pictures by item number
  engine::Ref<engine::Image> AmmoImage;
  std::vector<std::string> AmmoImages;
  std::vector<engine::Ref<engine::Image>> WeaponsInfo;  // the rating bars: element 0 is bar 1, element 2 bar 2
  engine::Ref<engine::Text> Weapon_Price;
  engine::Ref<engine::Text> Ammo_Price;
  engine::Ref<engine::Text> AmmoName;
  engine::Ref<engine::Text> Weapon_Name;    // the selected weapon's name in the device's language
  engine::Ref<engine::Text> Weapon_Resale;  // what it would sell back for, shown before buying too
  engine::ObjectRef SKIP;
  engine::ObjectRef Shop_Particles;
  engine::ObjectRef SHOPWAYPOINT;
  engine::Ref<engine::Image> WaypointIndicator;
  engine::ObjectRef ShopLocation;
  engine::ObjectRef WinPanel;
  engine::ObjectRef DOUBLE_PRIZE;
  engine::ObjectRef Death_Panel;
  engine::Ref<engine::Text> XPGAINED;
  engine::ObjectRef RewardsDoubledDeath;
  engine::Ref<engine::Text> End_Rewards;
  std::string Last_Wave;  // warning clip of the count-downs
  std::string LevelUp;    // clip of a level-up

  void Awake() override;
  void Start() override;

  // ---- start-up and wave cycle
  engine::Routine DelayedStart();
  void FirstTimer();
  engine::Routine CountDown();
  void FinishWave();
  void RestartHorde();
  void MaxZombiesScene();
  void SkipShop();

  // ---- spawning
  engine::Routine SpawnZombiesCount();
  engine::Routine SpawnZombies();
  engine::Routine SpawnZombiesWithBoss();

  // ---- kills, cash and experience
  void AddBlingBling(int money);
  void UpdatePlayerXP(float amount);
  void XPtoNextLevel();
  void ManageLevels(float rest);
  void SaveXPandLevel();
  void GiveMoneyWave(int money);
  void UpdatePlayerMoney(int value);
  void UpdatePlayerCashShop();
  void UpdateShopCash();

  // ---- end of game
  // Hides the rest time's and the shop's controls once the game has ended.
  void HideRestTimeControls();
  void DeathPanel();
  engine::Routine FinishedGame();
  void CallFinishGame();
  void PrizeMoneyShop(int x);
  void DoubleReward();
  void DoubleXPGained();
  // This game's number of waves has a victory prize.
  bool HasPrize() const;

  // ---- the shop
  void ChangeItemNumberAndUI(int x);
  void ChooseWeaponType(int _type);
  void XnaLista(int x);
  void UpdateAvender();
  void UpdateToSell();
  void BuyWeaponList(int list_number);
  void SellWeaponList(int list_number);
  void BuySound();
  void ErrorSound();
  void CloseShop();

  // ---- the wave card and the end panels' summary (horde_manager_summary.cpp), from RunStats
  engine::ObjectRef WaveCard;
  engine::Ref<engine::Text> WaveCardTitle;
  engine::Ref<engine::Text> WaveCardBody;  // a line each: kills, accuracy, damage taken, cash, time, streak
  float WaveCardSeconds = 20;  // seconds of game time the card stays up unless folded first
  int _wave_cards = 0;         // cards shown so far: a card's timer folds only its own card
  // A line each: waves, time, kills, accuracy, kills by weapon, cash, experience, the boss.
  engine::Ref<engine::Text> WinSummary;
  engine::Ref<engine::Text> DeathSummary;
  engine::Ref<engine::Text> DeathKiller;   // what killed the player, under the death panel's title
  engine::ObjectRef WinVideo;    // the end panels' video buttons, offered only when a video pays
  engine::ObjectRef DeathVideo;
  // The card of the wave just cleared, on the side of the screen away from the shop.
  void ShowWaveCard();
  void FoldWaveCard();

  // ---- the tutorial (horde_manager_tutorial.cpp)
  int _tutorial_index = 0;                // the step last performed; 0 before the first
  std::vector<engine::ObjectRef> TUTORIAL;  // the tutorial's elements 0 to 16
  engine::Ref<engine::Text> TUTORIAL_TEXT;
  engine::Ref<engine::Text> TUTORIAL_TEXT_SHOP;
  engine::ObjectRef MOVE_TO_SPOT_TUT;
  engine::ObjectRef SHOP_TUTORIAL;  // the shop zone's trigger on the tutorial map
  void ChangeTutorialText();
  engine::Routine StartTutorial();

 private:
  // Start-up puts the indicator on the shop's screen point; the count-down also sticks it to
  // the screen's edge when the shop lies ahead of the player.
  void PlaceShopWaypoint(bool countDownVariant);
  void ShowWaveLine();
  void ShowCash();
  void ShowStoreCash();
  void ShowLevelBar();
  void ShowPriceLine(bool selling);
  void PlayOnce(const std::string& clip, float volume);
  engine::ScrambledSettings& Store() const;
  void TutorialStep(int step);  // its table of what each step shows, hides and writes
  void TutorialElement(int i, bool on);
  void TutorialText(int step, bool shop);
  // What a few steps do besides: the shop zone's box on (7), the shop's cash and the rest
  // time's count-down (8), the small wave (25), the tutorial stored as done (26).
  void TutorialOpenShopZone();
  void TutorialCash();
  void TutorialCountDown();
  void TutorialWave();
  void TutorialDone();
  engine::Routine FoldWaveCardAfter(int card);
  void PlaceWaveCard();
  // The summary of the end panel shown (victory or death), and its video button.
  void ShowSummary(bool victory);
  // The ended game into the player's records, once a game.
  void KeepRecords(bool won);

  bool recorded_ = false;  // this game is in the records
};


// What a sold weapon's entries in WEAPON_IN_INVENTORY become: no item number matches it.
inline constexpr int kSoldMarker = 100;

void RegisterHordeManagerScript();

}  // namespace game
