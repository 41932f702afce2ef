#include "rules/horde/horde_manager_script.h"

#include <cmath>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_texts.h"
#include "rules/horde/number_text.h"
#include "rules/horde/run_stats.h"
#include "rules/horde/scene_helpers.h"
#include "rules/records/records.h"
#include "rules/profile/map_table.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"
#include "rules/profile/progression.h"
#include "rules/shop/weapon_catalogue.h"

namespace game {

HordeManagerScript* HordeManagerScript::Instance(const engine::World& world) { return world.Unique<HordeManagerScript>(); }

namespace {

namespace keys = profile_keys;
namespace texts = horde_texts;

// The numbers of one game duration, indexed by the profile's duration value.
struct Duration {
  int waves;
  int moneyPerWave;
  float growth;  // single precision on purpose: wave sizes are rounded from float products
  int firstWave;
};
constexpr Duration kDurations[] = {{4, 600, 0.35f, 20}, {6, 500, 0.4f, 35}, {8, 400, 0.3f, 40}};

// The victory prize by the number of waves.
struct Prize {
  int waves;
  int xp;
  int money;
};
constexpr Prize kPrizes[] = {{4, 500, 1000}, {6, 1000, 2000}, {8, 2000, 5000}};

const Prize* PrizeFor(int waves) {
  for (const Prize& p : kPrizes)
    if (p.waves == waves) return &p;
  return nullptr;
}

constexpr int kMaxWaveSize = 150;
constexpr int kWaveClearedMoney = 125;  // profile money per cleared wave
constexpr float kWaveClearedXp = 50;
constexpr int kRestSeconds = 90;
constexpr int kGetReadySeconds = 5;
constexpr float kWarningVolume = 0.25f;
constexpr float kLevelUpVolume = 0.5f;

constexpr float kSettleTime = 0.01f;        // seconds of scaled game time start-up waits for the profile and the player
constexpr float kCountDownTick = 1.0f;      // seconds of scaled game time of one count-down step
constexpr float kPlanInterval = 0.1f;       // seconds of scaled game time between two groups planned for a wave
constexpr float kPlaceInterval = 1.75f;     // seconds of scaled game time after a group is placed, before the next
constexpr float kCapRecheck = 1.0f;         // seconds of scaled game time before looking again at a full zombie cap
constexpr float kVictorySlowMotion = 2.0f;  // seconds of scaled game time of slow motion before the victory panel

constexpr float kVictoryTimeScale = 0.6f;  // game seconds per real second during the victory's slow motion
constexpr float kStoppedTimeScale = 0;     // game seconds per real second behind the victory panel: none

// Share of MONEY_PER_WAVE that each wave number adds to the money paid for a cleared wave.
constexpr float kWaveMoneyGrowth = 0.35f;

constexpr int kEscortCheckSeconds = 15;  // seconds of scaled game time between the boss escort's checks
constexpr int kHordeKills = 70;          // kills that win the game once the horde boss starts horde mode

// Seconds left on a count-down when the warning clip plays; skipping the shop jumps there.
constexpr int kWarningAt = 5;

constexpr int kFirstWavesGroups = 3;   // group templates, from the first, that waves 1 and 2 draw from
constexpr int kAllGroupsFromWave = 3;  // wave number from which every group template may be drawn

constexpr int kCrowdBoss = 2;        // index in Bosses of the boss that brings a crowd
constexpr int kCrowdBossCount = 10;  // zombies still to kill that the crowd boss's wave starts with

// Whether a victory on map `map` in a game of duration `duration` opens the map `m`.
bool VictoryOpens(const MapRow& m, int map, int duration) {
  return (m.opens == MapOpening::WinOnMap && m.by == map) || (m.opens == MapOpening::WinOfDuration && m.by == duration);
}

// Scene lists may be shorter than a draw asks for; a missing entry places nothing.
engine::Object* Entry(const std::vector<engine::ObjectRef>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].Get();
}

int GroupSize(const engine::Object* group) { return group ? group->childCount() : 0; }

// Uniform over [0, count); 0 when there is nothing to draw from.
int DrawIndex(engine::World& w, int count) { return w.random().RangeInt(0, count); }

int CountOf(const std::vector<engine::ObjectRef>& list) { return static_cast<int>(list.size()); }

// A copy of a group or boss at a spawn point, unrotated and without a parent.
void Place(engine::World& w, const engine::Object* original, const engine::Object* at) {
  if (!original || !at) return;
  engine::Object* copy = w.Instantiate(*original, at->position());
  copy->eulerAngles = {};
}

// Keeps the lower edge when the indicator is wider than the screen.
float ClampTo(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

PlayerPrefsManagerScript* Profile(const engine::World& w) { return PlayerPrefsManagerScript::Instance(w); }

RunStats* Stats(const engine::World& w) { return RunStats::Instance(w); }

}  // namespace

engine::ScrambledSettings& HordeManagerScript::Store() const { return world().prefs(); }

void HordeManagerScript::Awake() {
  world().ClaimUnique(*this);
  _dealerDiscount = kDealerDiscount;
}

void HordeManagerScript::Start() { StartRoutine(DelayedStart()); }

// ---------------------------------------------------------------- start-up and wave cycle

engine::Routine HordeManagerScript::DelayedStart() {
  co_await engine::Wait(kSettleTime);
  engine::World& w = world();

  _money_earned = 0;
  j = 0;
  if (RunStats* stats = Stats(w)) stats->Began();
  Show(Shop_Particles, false);
  Zombies_Length = static_cast<int>(Zombies.size());
  Level = Store().GetInt(keys::kLevel);
  _XP = Store().GetFloat(keys::kXp);
  XPtoNextLevel();
  // Without a profile manager these keep the scene's values.
  PlayerPrefsManagerScript* profile = Profile(world());
  if (profile) {
    dealerSkill = profile->dealerSkill;
    _dealer_default = profile->dealer_default;
  }
  spawn_z_with_boss_time = kEscortCheckSeconds;
  zombies_boss_horde = kHordeKills;
  if (profile) _map = profile->_favourite_map;
  SetText(LEVEL_TEXT, engine::Localized(w, texts::kLevel, {std::to_string(Level)}));
  ShowLevelBar();
  Show(WinPanel, false);
  if (profile) game_duration = profile->Duracao;
  _zombie_index_level = kFirstWavesGroups;
  Show(DOUBLE_PRIZE, false);
  // An unknown duration keeps the scene's four values.
  if (game_duration >= 0 && game_duration <= 2) {
    const Duration& d = kDurations[game_duration];
    _max_waves = d.waves;
    MONEY_PER_WAVE = d.moneyPerWave;
    _zombies_quantity_difficulty = d.growth;
    Max_Zombies = d.firstWave;
  }
  engine::Object* player = w.FindWithTag("Player");
  Player = player ? player->ref() : engine::ObjectRef{};
  PlaceShopWaypoint(false);
  _audiosource = object().GetRef<engine::AudioSource>();
  PlayOnce(Last_Wave, kWarningVolume);
  Wave_Number = 1;
  ShowWaveLine();
  _in_wave = true;
  Show(Zombies_Remaining_Text, false);
  Show(CountDownTimer, true);
  engine::Object* timer = CountDownTimer.Get();
  _count_down_timer = timer ? timer->GetRef<engine::Text>() : engine::Ref<engine::Text>();
  Max_Zombies_Scene = Store().GetInt(keys::kMaxZombies);
  // Runs MaxZombiesScene() through the slider's change handler when the value changes.
  if (engine::Slider* slider = SliderMaxZombies.Get()) slider->SetValue(static_cast<float>(Max_Zombies_Scene));
  engine::Object* remaining = Zombies_Remaining_Text.Get();
  _zombies_remaining_text = remaining ? remaining->GetRef<engine::Text>() : engine::Ref<engine::Text>();
  Next_Wave_Zombies_number = Max_Zombies;
  Max_Zombies_Current_Wave = 0;
  player = w.FindWithTag("Player");
  Player = player ? player->ref() : engine::ObjectRef{};
  ShowCash();
  Points_To_Spend = Store().GetInt(keys::kPointsToSpend);
  if (!_testing) FirstTimer();
  if (_testing) {
    Show(Get_Ready, false);
    Show(CountDownTimer, false);
    StartRoutine(StartTutorial());
  }
  // The starting handgun is weapon 0; its ammunition is the 9 mm.
  WEAPON_IN_INVENTORY.push_back(0);
  Item_Price = 100;
  SetText(AmmoName, "9 mm");
  UpdateAvender();
  Show(SHOP, false);
  Show(HIDESCREEN, false);
}

void HordeManagerScript::FirstTimer() {
  Show(Get_Ready, true);
  Count_Down = kGetReadySeconds;
  StartRoutine(CountDown());
}

engine::Routine HordeManagerScript::CountDown() {
  if (!_testing) SetText(_count_down_timer, std::to_string(Count_Down));
  PlaceShopWaypoint(true);
  if (!_testing && Count_Down == kWarningAt) PlayOnce(Last_Wave, kWarningVolume);
  co_await engine::Wait(kCountDownTick);
  // The tutorial's chain never counts; it only keeps the indicator placed.
  if (_testing) {
    StartRoutine(CountDown());
    co_return;
  }
  Count_Down -= 1;
  if (Count_Down > 0) {
    StartRoutine(CountDown());
    co_return;
  }
  if (_first_time) {
    Show(Get_Ready, false);
    _first_time = false;
    Show(CountDownTimer, false);
    _in_wave = true;
    if (RunStats* stats = Stats(world())) stats->WaveStarted(Wave_Number);
    StartRoutine(SpawnZombiesCount());
  } else {
    Show(Get_Ready, false);
    Show(SHOPWAYPOINT, false);
    RestartHorde();
  }
  Count_Down = kRestSeconds;
}

void HordeManagerScript::PlaceShopWaypoint(bool countDownVariant) {
  engine::Image* image = WaypointIndicator.Get();
  engine::RectTransform* rect = image ? image->object().Get<engine::RectTransform>() : nullptr;
  engine::Object* shop = ShopLocation.Get();
  engine::Object* player = Player.Get();
  engine::Object* cameraObject = world().FindWithTag("MainCamera");
  engine::Camera* camera = cameraObject ? cameraObject->Get<engine::Camera>() : nullptr;
  if (!rect || !shop || !player || !camera) return;

  engine::ScreenRect r = rect->PixelRect();
  const int screenW = world().device().screenWidth;
  const int screenH = world().device().screenHeight;
  const float minX = r.w / 2;
  const float maxX = static_cast<float>(screenW) - minX;
  const float minY = r.h / 2;
  const float maxY = static_cast<float>(screenH) - minY;
  const engine::Vec3 p = camera->WorldToScreenPoint(shop->position());
  const engine::Vec3 d = shop->position() - player->position();

  // x and y of both vectors: y is height, so on flat ground only x counts.
  const engine::Vec3 right = object().right();
  const float side = d.x * right.x + d.y * right.y;
  float x = minX;
  if (side > 0) x = p.x < static_cast<float>(screenW) / 2 ? maxX : p.x;

  float y = p.y;
  if (countDownVariant) {
    const float ahead = d.Dot(object().forward());
    y = minY;
    if (ahead > 0) y = p.y > static_cast<float>(screenH) / 2 ? maxY : p.y;
  }
  rect->SetScreenPosition({ClampTo(x, minX, maxX), ClampTo(y, minY, maxY)});
}

void HordeManagerScript::ShowWaveLine() {
  SetText(Wave_Number_text,
          engine::Localized(world(), texts::kWave, {std::to_string(Wave_Number), std::to_string(_max_waves)}));
}

void HordeManagerScript::FinishWave() {
  Show(SKIP, true);
  // Single precision, rounded half to even: 810, 1020, 1230 ... for 600 a wave.
  const float exact = static_cast<float>(MONEY_PER_WAVE) +
                      (static_cast<float>(Wave_Number) * kWaveMoneyGrowth) * static_cast<float>(MONEY_PER_WAVE);
  const int waveMoney = static_cast<int>(std::nearbyint(exact));
  if (PlayerPrefsManagerScript* profile = Profile(world())) profile->UpdatePlayerMoney(kWaveClearedMoney);
  UpdatePlayerXP(kWaveClearedXp);
  To_Spawn.clear();
  _in_wave = false;
  GiveMoneyWave(waveMoney);
  ShowStoreCash();
  Show(Shop_Particles, true);
  if (RunStats* stats = Stats(world())) {
    stats->WaveCleared(Wave_Number);
    if (Wave_Number == _max_waves) stats->BossEnded();
  }
  Wave_Number += 1;
  if (Wave_Number > _max_waves) {
    StartRoutine(FinishedGame());
    return;
  }
  ShowWaveCard();
  Show(SHOPWAYPOINT, true);
  StartRoutine(CountDown());
  Show(CountDownTimer, true);
  Show(Zombies_Remaining_Text, false);
  ShowWaveLine();
}

void HordeManagerScript::RestartHorde() {
  j = 0;
  Show(Shop_Particles, false);
  Show(SKIP, false);
  // Grows from the nominal size of the last wave, not from what was drawn.
  const float n = static_cast<float>(Next_Wave_Zombies_number);
  const int grown = static_cast<int>(std::nearbyint(n + _zombies_quantity_difficulty * n));
  Max_Zombies = grown < kMaxWaveSize ? grown : kMaxWaveSize;
  Show(SHOP, false);
  Show(SHOPBUTTON, false);
  Current_Zombies = 0;
  Next_Wave_Zombies_number = Max_Zombies;
  Max_Zombies_Current_Wave = 0;
  Show(CountDownTimer, false);
  _in_wave = true;
  if (Wave_Number >= kAllGroupsFromWave) _zombie_index_level = Zombies_Length;
  FoldWaveCard();
  if (RunStats* stats = Stats(world())) stats->WaveStarted(Wave_Number);
  StartRoutine(SpawnZombiesCount());
}

void HordeManagerScript::MaxZombiesScene() {
  engine::Slider* slider = SliderMaxZombies.Get();
  if (!slider) return;
  Max_Zombies_Scene = static_cast<int>(std::trunc(slider->value));
  SetText(MaxZ, std::to_string(Max_Zombies_Scene));
  Store().SetInt(keys::kMaxZombies, Max_Zombies_Scene);
}

void HordeManagerScript::SkipShop() {
  // Takes effect at the running count-down's next decrement: the next second shows 4.
  if (Count_Down <= kWarningAt) return;
  Count_Down = kWarningAt;
  Show(SKIP, false);
}

// ---------------------------------------------------------------- spawning

engine::Routine HordeManagerScript::SpawnZombiesCount() {
  engine::World& w = world();
  if (Wave_Number != _max_waves && Max_Zombies >= 1) {
    i = DrawIndex(w, _zombie_index_level);
    _count_childs = GroupSize(Entry(Zombies, i));
    Max_Zombies -= _count_childs;
    Current_Zombies += _count_childs;
    To_Spawn.push_back(i);
  }
  co_await engine::Wait(kPlanInterval);
  if (Wave_Number != _max_waves && Max_Zombies >= 1) {
    StartRoutine(SpawnZombiesCount());
    co_return;
  }
  if (Wave_Number == _max_waves) {
    Show(Zombies_Remaining_Text, true);
    SetText(_zombies_remaining_text, engine::Localized(w, texts::kBoss));
    Current_Zombies = 1;
    const int point = DrawIndex(w, CountOf(Spawn_Points));
    const int boss = DrawIndex(w, CountOf(Bosses));
    Place(w, Entry(Bosses, boss), Entry(Spawn_Points, point));
    if (RunStats* stats = Stats(w)) stats->BossMet(boss);
    if (boss == kCrowdBoss) Current_Zombies = kCrowdBossCount;
    StartRoutine(SpawnZombiesWithBoss());
    co_return;
  }
  Show(Zombies_Remaining_Text, true);
  SetText(_zombies_remaining_text, std::to_string(Current_Zombies));
  StartRoutine(SpawnZombies());
  co_await engine::NextFrame();
}

engine::Routine HordeManagerScript::SpawnZombies() {
  if (Wave_Number == _max_waves) co_return;
  // The cap is tested before a group is placed, so a group may overshoot it.
  if (Max_Zombies_Current_Wave < Max_Zombies_Scene && static_cast<std::size_t>(j) < To_Spawn.size()) {
    engine::World& w = world();
    const int point = DrawIndex(w, CountOf(Spawn_Points));
    engine::Object* group = Entry(Zombies, To_Spawn[static_cast<std::size_t>(j)]);
    Place(w, group, Entry(Spawn_Points, point));
    Max_Zombies_Current_Wave += GroupSize(group);
    j += 1;
    co_await engine::Wait(kPlaceInterval);
  } else {
    co_await engine::Wait(kCapRecheck);
  }
  if (static_cast<std::size_t>(j) < To_Spawn.size()) {
    StartRoutine(SpawnZombies());
    co_return;
  }
  co_await engine::NextFrame();
}

engine::Routine HordeManagerScript::SpawnZombiesWithBoss() {
  // Read when the run starts: the boss's encounter may change it for the next run.
  co_await engine::Wait(static_cast<float>(spawn_z_with_boss_time));
  if (Current_Zombies < zombies_with_boss) {
    engine::World& w = world();
    const int point = DrawIndex(w, CountOf(Spawn_Points));
    i = DrawIndex(w, _zombie_index_level);
    engine::Object* group = Entry(Zombies, i);
    Place(w, group, Entry(Spawn_Points, point));
    _count_childs = GroupSize(group);
    Current_Zombies += _count_childs;
  }
  StartRoutine(SpawnZombiesWithBoss());
}

// ---------------------------------------------------------------- kills, cash and experience

void HordeManagerScript::AddBlingBling(int money) {
  if (horde) {
    zombies_boss_horde -= 1;
    SetText(_zombies_remaining_text, std::to_string(zombies_boss_horde));
    if (zombies_boss_horde <= 0) {
      if (RunStats* stats = Stats(world())) stats->BossEnded();
      StartRoutine(FinishedGame());
      horde = false;
    }
  }
  _cash = engine::SaturatingAdd(_cash, money);
  ShowCash();
  if (RunStats* stats = Stats(world())) stats->Earn(money);
  Max_Zombies_Current_Wave -= 1;
  Current_Zombies -= 1;
  _money_earned = engine::SaturatingAdd(_money_earned, money);
  if (Wave_Number != _max_waves) SetText(_zombies_remaining_text, std::to_string(Current_Zombies));
  // Only the exact moment of zero ends a wave; the counts may go below it.
  if (Current_Zombies == 0) {
    if (_testing)
      ChangeTutorialText();
    else if (!horde)
      FinishWave();
  }
}

void HordeManagerScript::UpdatePlayerXP(float amount) {
  _XP += amount;
  total_xp_gained_game += amount;
  if (_XP > _XP_To_Next_Level) ManageLevels(_XP - _XP_To_Next_Level);
  // Still the old level's threshold: a large rest shows the bar more than full until next gain.
  ShowLevelBar();
  SaveXPandLevel();
  XPtoNextLevel();
}

void HordeManagerScript::XPtoNextLevel() { _XP_To_Next_Level = XpToLeaveLevel(Level, _XP_To_Next_Level); }

void HordeManagerScript::ManageLevels(float rest) {
  PlayOnce(LevelUp, kLevelUpVolume);
  _XP = rest;
  GainLevel(Level, Points_To_Spend);
  // The level-up line has its own text: in Portuguese it has no accent, unlike the start-up line.
  SetText(LEVEL_TEXT, engine::Localized(world(), texts::kLevelUp, {std::to_string(Level)}));
}

void HordeManagerScript::SaveXPandLevel() {
  engine::ScrambledSettings& s = Store();
  s.SetInt(keys::kLevel, Level);
  s.SetFloat(keys::kXp, _XP);
  s.SetInt(keys::kPointsToSpend, Points_To_Spend);
}

void HordeManagerScript::GiveMoneyWave(int money) {
  _cash = engine::SaturatingAdd(_cash, money);
  ShowCash();
  if (RunStats* stats = Stats(world())) stats->Earn(money);
}

void HordeManagerScript::UpdatePlayerMoney(int value) {
  // The shop sets the cash after a purchase (spent) or a sale (earned).
  if (RunStats* stats = Stats(world())) {
    if (value < _cash) stats->Spend(engine::SaturatingSub(_cash, value));
    if (value > _cash) stats->Earn(engine::SaturatingSub(value, _cash));
  }
  _cash = value;
  ShowCash();
}

void HordeManagerScript::UpdatePlayerCashShop() { ShowStoreCash(); }
void HordeManagerScript::UpdateShopCash() { ShowStoreCash(); }

void HordeManagerScript::ShowCash() {
  SetText(Cash, engine::Localized(world(), texts::kCash, {std::to_string(_cash)}));
}
void HordeManagerScript::ShowStoreCash() {
  SetText(CashSTORE, engine::Localized(world(), texts::kShopCash, {std::to_string(_cash)}));
}

void HordeManagerScript::ShowLevelBar() {
  if (engine::Image* bar = Level_Image.Get()) bar->object().localScale = {_XP / _XP_To_Next_Level, 1, 1};
}

void HordeManagerScript::PlayOnce(const std::string& clip, float volume) {
  if (engine::AudioSource* source = _audiosource.Get()) source->PlayOneShot(clip, volume);
}

// ---------------------------------------------------------------- end of game

void HordeManagerScript::DeathPanel() {
  Show(Death_Panel, true);
  _player_died = true;
  HideRestTimeControls();
  SetText(XPGAINED,
          engine::Localized(world(), texts::kGained, {RealText(total_xp_gained_game), std::to_string(_money_earned)}));
  ShowSummary(false);
  KeepRecords(false);
  if (PlayerPrefsManagerScript* profile = Profile(world())) {
    profile->UpdatePlayerMoney(_money_earned);
    profile->DecrementRateTime();
  }
}

engine::Routine HordeManagerScript::FinishedGame() {
  // Every road to victory comes through here, and two can arrive in one moment (the boss's own
  // death and the wave it empties): the first start wins, later ones would pay the prize again.
  // A later start comes from a wave emptied after the win, which showed its skip button again.
  if (GAME_ENDED) {
    HideRestTimeControls();
    co_return;
  }
  world().SetTimeScale(kVictoryTimeScale);
  GAME_ENDED = true;
  HideRestTimeControls();
  // The game's clock stops at the winning moment, not after the slow motion.
  if (RunStats* stats = Stats(world())) {
    stats->WaveCleared(_max_waves);
    stats->BossEnded();
    stats->Ended(true);
  }
  co_await engine::Wait(kVictorySlowMotion);
  // What a victory opens, by the map table: a win on a map or in a game of a duration.
  for (const MapRow& m : kMapTable)
    if (VictoryOpens(m, _map, game_duration)) Store().SetInt(m.profileKey, 1);
  world().SetTimeScale(kStoppedTimeScale);
  Show(WinPanel, true);
  // The prize replaces the kill money, which victory does not pay.
  if (const Prize* prize = PrizeFor(_max_waves)) {
    UpdatePlayerXP(static_cast<float>(prize->xp));
    if (PlayerPrefsManagerScript* profile = Profile(world())) profile->UpdatePlayerMoney(prize->money);
    SetText(End_Rewards,
            engine::Localized(world(), texts::kPrizes, {std::to_string(prize->xp), std::to_string(prize->money)}));
  }
  ShowSummary(true);
  KeepRecords(true);
}

void HordeManagerScript::KeepRecords(bool won) {
  if (recorded_) return;
  recorded_ = true;
  RecordGame(world(), won);
}

void HordeManagerScript::HideRestTimeControls() {
  // A game that has ended answers only its end panel: the last wave's skip button (and the video
  // on it), the shop's button and panel would otherwise stay under it, and a video watched from
  // there would set the map running again behind the panel.
  Show(SKIP, false);
  Show(SHOPBUTTON, false);
  Show(SHOP, false);
}

void HordeManagerScript::CallFinishGame() { StartRoutine(FinishedGame()); }

void HordeManagerScript::PrizeMoneyShop(int x) {
  if (!GAME_ENDED && !_player_died)
    if (RunStats* stats = Stats(world())) stats->Earn(x);
  _cash = engine::SaturatingAdd(_cash, x);
  ShowCash();
  UpdatePlayerCashShop();
  if (GAME_ENDED && !_player_died) DoubleReward();
  if (_player_died && !GAME_ENDED) DoubleXPGained();
}

void HordeManagerScript::DoubleReward() {
  const Prize* prize = PrizeFor(_max_waves);
  if (!prize) return;
  PlayerPrefsManagerScript* profile = Profile(world());
  // The 8-wave prize pays its money before its experience; the others the other way round.
  if (prize->waves == 8) {
    if (profile) profile->UpdatePlayerMoney(prize->money);
    UpdatePlayerXP(static_cast<float>(prize->xp));
  } else {
    UpdatePlayerXP(static_cast<float>(prize->xp));
    if (profile) profile->UpdatePlayerMoney(prize->money);
  }
  Show(DOUBLE_PRIZE, true);
}

bool HordeManagerScript::HasPrize() const { return PrizeFor(_max_waves) != nullptr; }

void HordeManagerScript::DoubleXPGained() {
  // Passed by value: the gain is what the game had gathered before this call adds to it.
  UpdatePlayerXP(total_xp_gained_game);
  if (PlayerPrefsManagerScript* profile = Profile(world())) profile->UpdatePlayerMoney(_money_earned);
  Show(RewardsDoubledDeath, true);
}

// ---------------------------------------------------------------- registry

void RegisterHordeManagerScript() {
  using H = HordeManagerScript;
  engine::Registry::Instance()
      .Register<H>("HordeManagerScript")
      .Computed("instance", [](const H& h) { return engine::EncodeObjectRef(h.world().UniqueObject<H>()); })
      .Field("Wave_Number", &H::Wave_Number)
      .Field("_max_waves", &H::_max_waves)
      .Field("Count_Down", &H::Count_Down)
      .Field("_first_time", &H::_first_time)
      .Field("_in_wave", &H::_in_wave)
      .Field("_testing", &H::_testing)
      .Field("game_duration", &H::game_duration)
      .Field("MONEY_PER_WAVE", &H::MONEY_PER_WAVE)
      .Field("_zombies_quantity_difficulty", &H::_zombies_quantity_difficulty)
      .Field("Max_Zombies", &H::Max_Zombies)
      .Field("Next_Wave_Zombies_number", &H::Next_Wave_Zombies_number)
      .Field("Max_Zombies_Current_Wave", &H::Max_Zombies_Current_Wave)
      .Field("Max_Zombies_Scene", &H::Max_Zombies_Scene)
      .Field("Current_Zombies", &H::Current_Zombies)
      .Field("_zombie_index_level", &H::_zombie_index_level)
      .Field("Zombies_Length", &H::Zombies_Length)
      .Field("To_Spawn", &H::To_Spawn)
      .Field("j", &H::j)
      .Field("spawn_z_with_boss_time", &H::spawn_z_with_boss_time)
      .Field("zombies_boss_horde", &H::zombies_boss_horde)
      .Field("_map", &H::_map)
      .Field("dealerSkill", &H::dealerSkill)
      .Field("_dealer_default", &H::_dealer_default)
      .Field("Player", &H::Player)
      .Field("_audiosource", &H::_audiosource)
      .Field("_count_down_timer", &H::_count_down_timer)
      .Field("_zombies_remaining_text", &H::_zombies_remaining_text)
      .Field("Zombies", &H::Zombies)
      .Field("Bosses", &H::Bosses)
      .Field("Spawn_Points", &H::Spawn_Points)
      .Field("i", &H::i)
      .Field("_count_childs", &H::_count_childs)
      .Field("zombies_with_boss", &H::zombies_with_boss)
      .Field("_cash", &H::_cash)
      .Field("_money_earned", &H::_money_earned)
      .Field("horde", &H::horde)
      .Field("Level", &H::Level)
      .Field("_XP", &H::_XP)
      .Field("_XP_To_Next_Level", &H::_XP_To_Next_Level)
      .Field("Points_To_Spend", &H::Points_To_Spend)
      .Field("total_xp_gained_game", &H::total_xp_gained_game)
      .Field("GAME_ENDED", &H::GAME_ENDED)
      .Field("_player_died", &H::_player_died)
      .Field("WEAPON_IN_INVENTORY", &H::WEAPON_IN_INVENTORY)
      .Field("is_selling", &H::is_selling)
      .Field("Item_Number", &H::Item_Number)
      .Field("Item_Price", &H::Item_Price)
      .Field("Item_AmmoNumber", &H::Item_AmmoNumber)
      .Field("Item_AmmoPrice", &H::Item_AmmoPrice)
      .Field("Item_quantity", &H::Item_quantity)
      .Field("_dealerDiscount", &H::_dealerDiscount)
      .Field("_may_open", &H::_may_open)
      .Field("Buy_sound", &H::Buy_sound)
      .Field("Error_Sound", &H::Error_Sound)
      .Field("HIDESCREEN", &H::HIDESCREEN)
      .Field("Get_Ready", &H::Get_Ready)
      .Field("CountDownTimer", &H::CountDownTimer)
      .Field("Wave_Number_text", &H::Wave_Number_text)
      .Field("Zombies_Remaining_Text", &H::Zombies_Remaining_Text)
      .Field("Cash", &H::Cash)
      .Field("CashSTORE", &H::CashSTORE)
      .Field("LEVEL_TEXT", &H::LEVEL_TEXT)
      .Field("Level_Image", &H::Level_Image)
      .Field("SliderMaxZombies", &H::SliderMaxZombies)
      .Field("MaxZ", &H::MaxZ)
      .Field("SHOP", &H::SHOP)
      .Field("SHOPBUTTON", &H::SHOPBUTTON)
      .Field("SHOP_WEAPON_BUTTONS", &H::SHOP_WEAPON_BUTTONS)
      .Field("Weapon_Image", &H::Weapon_Image)
      .Field("WeaponImages", &H::WeaponImages)
      .Field("AmmoImage", &H::AmmoImage)
      .Field("AmmoImages", &H::AmmoImages)
      .Field("WeaponsInfo", &H::WeaponsInfo)
      .Field("Weapon_Price", &H::Weapon_Price)
      .Field("Ammo_Price", &H::Ammo_Price)
      .Field("AmmoName", &H::AmmoName)
      .Field("Weapon_Name", &H::Weapon_Name)
      .Field("Weapon_Resale", &H::Weapon_Resale)
      .Field("SKIP", &H::SKIP)
      .Field("Shop_Particles", &H::Shop_Particles)
      .Field("SHOPWAYPOINT", &H::SHOPWAYPOINT)
      .Field("WaypointIndicator", &H::WaypointIndicator)
      .Field("ShopLocation", &H::ShopLocation)
      .Field("WinPanel", &H::WinPanel)
      .Field("DOUBLE_PRIZE", &H::DOUBLE_PRIZE)
      .Field("Death_Panel", &H::Death_Panel)
      .Field("XPGAINED", &H::XPGAINED)
      .Field("RewardsDoubledDeath", &H::RewardsDoubledDeath)
      .Field("End_Rewards", &H::End_Rewards)
      .Field("WaveCard", &H::WaveCard)
      .Field("WaveCardTitle", &H::WaveCardTitle)
      .Field("WaveCardBody", &H::WaveCardBody)
      .Field("WaveCardSeconds", &H::WaveCardSeconds)
      .Field("_wave_cards", &H::_wave_cards)
      .Field("WinSummary", &H::WinSummary)
      .Field("DeathSummary", &H::DeathSummary)
      .Field("DeathKiller", &H::DeathKiller)
      .Field("WinVideo", &H::WinVideo)
      .Field("DeathVideo", &H::DeathVideo)
      .Field("Last_Wave", &H::Last_Wave)
      .Field("LevelUp", &H::LevelUp)
      .Method("DelayedStart", &H::DelayedStart)
      .Method("FirstTimer", &H::FirstTimer)
      .Method("CountDown", &H::CountDown)
      .Method("FinishWave", &H::FinishWave)
      .Method("RestartHorde", &H::RestartHorde)
      .Method("MaxZombiesScene", &H::MaxZombiesScene)
      .Method("SkipShop", &H::SkipShop)
      .Method("SpawnZombiesCount", &H::SpawnZombiesCount)
      .Method("SpawnZombies", &H::SpawnZombies)
      .Method("SpawnZombiesWithBoss", &H::SpawnZombiesWithBoss)
      .Method("AddBlingBling", &H::AddBlingBling)
      .Method("UpdatePlayerXP", &H::UpdatePlayerXP)
      .Method("XPtoNextLevel", &H::XPtoNextLevel)
      .Method("ManageLevels", &H::ManageLevels)
      .Method("SaveXPandLevel", &H::SaveXPandLevel)
      .Method("GiveMoneyWave", &H::GiveMoneyWave)
      .Method("UpdatePlayerMoney", &H::UpdatePlayerMoney)
      .Method("UpdatePlayerCashShop", &H::UpdatePlayerCashShop)
      .Method("UpdateShopCash", &H::UpdateShopCash)
      .Method("DeathPanel", &H::DeathPanel)
      .Method("FinishedGame", &H::FinishedGame)
      .Method("CallFinishGame", &H::CallFinishGame)
      .Method("PrizeMoneyShop", &H::PrizeMoneyShop)
      .Method("DoubleReward", &H::DoubleReward)
      .Method("DoubleXPGained", &H::DoubleXPGained)
      .Method("ShowWaveCard", &H::ShowWaveCard)
      .Method("FoldWaveCard", &H::FoldWaveCard)
      .Method("ChangeItemNumberAndUI", &H::ChangeItemNumberAndUI)
      .Method("ChooseWeaponType", &H::ChooseWeaponType)
      .Method("XnaLista", &H::XnaLista)
      .Method("UpdateAvender", &H::UpdateAvender)
      .Method("UpdateToSell", &H::UpdateToSell)
      .Method("BuyWeaponList", &H::BuyWeaponList)
      .Method("SellWeaponList", &H::SellWeaponList)
      .Method("BuySound", &H::BuySound)
      .Method("ErrorSound", &H::ErrorSound)
      .Method("CloseShop", &H::CloseShop)
      .Field("_tutorial_index", &H::_tutorial_index)
      .Field("TUTORIAL", &H::TUTORIAL)
      .Field("TUTORIAL_TEXT", &H::TUTORIAL_TEXT)
      .Field("TUTORIAL_TEXT_SHOP", &H::TUTORIAL_TEXT_SHOP)
      .Field("MOVE_TO_SPOT_TUT", &H::MOVE_TO_SPOT_TUT)
      .Field("SHOP_TUTORIAL", &H::SHOP_TUTORIAL)
      .Method("ChangeTutorialText", &H::ChangeTutorialText)
      .Method("StartTutorial", &H::StartTutorial);
}

}  // namespace game
