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

  // ---- shop values that start-up sets
  std::vector<int> WEAPON_IN_INVENTORY;
  int Item_Price = 0;
  std::string AmmoName;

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
  void DeathPanel();
  engine::Routine FinishedGame();
  void CallFinishGame();
  void PrizeMoneyShop(int x);
  void DoubleReward();
  void DoubleXPGained();

  // ---- shop and tutorial steps that their own features fill in
  void UpdateAvender();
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
  void PlayOnce(const std::string& clip, float volume);
  engine::ScrambledSettings& Store() const;
};

void RegisterHordeManagerScript();

}  // namespace game
