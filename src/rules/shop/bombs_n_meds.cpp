#include "rules/shop/bombs_n_meds.h"

#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/kit_rules/health.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/shop/use_bomb_player_script.h"

namespace game {

namespace {

constexpr int kStartBombs = 2;
constexpr int kStartMeds = 1;
constexpr int kBombPrice = 50;   // game cash
constexpr int kMedPrice = 100;   // game cash
constexpr int kBombPocket = 3;   // grenades held at most, before the extra-pocket levels
constexpr int kMedPocket = 2;    // medkits held at most, before the extra-pocket levels
constexpr float kUseVolume = 0.7f;
constexpr float kFindPlayerDelay = 0.05f;  // seconds of scaled game time: the player is made at start

}  // namespace

void BombsNMeds::Start() {
  _audiosource = object().GetRef<engine::AudioSource>();
  const PlayerPrefsManagerScript* profile = PlayerPrefsManagerScript::Instance(world());
  extrapocketskill = profile ? engine::SaturatingAdd(profile->ExtraPocketSkill, profile->extra_default) : 0;
  StartRoutine(FindPlayer());
  _bombs = kStartBombs;
  _meds = kStartMeds;
  SetText(Meds_Text, std::to_string(_meds));
  SetText(Bombs_Text, std::to_string(_bombs));
}

engine::Routine BombsNMeds::FindPlayer() {
  co_await engine::Wait(kFindPlayerDelay);
  engine::Object* player = world().FindWithTag("Player");
  Player = player ? player->ref() : engine::ObjectRef{};
}

void BombsNMeds::BuyBomb() { Buy(_bombs, kBombPrice, engine::SaturatingAdd(extrapocketskill, kBombPocket), Bombs_Text); }

void BombsNMeds::BuyMeds() { Buy(_meds, kMedPrice, engine::SaturatingAdd(extrapocketskill, kMedPocket), Meds_Text); }

void BombsNMeds::Buy(int& count, int price, int most, const engine::Ref<engine::Text>& shows) {
  // The cash and the shop's sounds are the horde manager's: off a horde map there is no shop.
  HordeManagerScript* horde = HordeManagerScript::Instance(world());
  if (!horde) return;
  _player_money = horde->_cash;
  if (_player_money < price || count >= most) {
    horde->ErrorSound();
    return;
  }
  _player_money -= price;
  horde->BuySound();
  horde->UpdatePlayerMoney(_player_money);
  count += 1;
  SetText(shows, std::to_string(count));
  horde->UpdateShopCash();
}

// Until the player is found (0.05 s after start), and on a character without a thrower or a
// health, the use buttons do nothing and spend nothing: a grenade or medkit is never lost to
// nobody.
void BombsNMeds::UseBomb() {
  if (_bombs <= 0) return;
  engine::Object* player = Player.Get();
  UseBombPlayerScript* thrower = player ? player->Get<UseBombPlayerScript>() : nullptr;
  if (!thrower) return;
  _bombs -= 1;
  PlayOnce(Trow_Grenade, kUseVolume);
  SetText(Bombs_Text, std::to_string(_bombs));
  thrower->UseGrenade();
}

std::optional<UseBombPlayerScript::Aim> BombsNMeds::NextThrow() const {
  const engine::Object* player = _bombs > 0 ? Player.Get() : nullptr;
  const UseBombPlayerScript* thrower = player ? player->Get<UseBombPlayerScript>() : nullptr;
  return thrower ? thrower->NextThrow() : std::nullopt;
}

void BombsNMeds::UseMeds() {
  if (_meds <= 0) return;
  engine::Object* player = Player.Get();
  Health* health = player ? player->Get<Health>() : nullptr;
  if (!health) return;
  if (PlayerPrefsManagerScript* profile = PlayerPrefsManagerScript::Instance(world())) profile->IncrementMedsUsed();
  _meds -= 1;
  PlayOnce(Use_Medkit, kUseVolume);
  // Spent at full health too: the heal stops at the maximum.
  health->GiveNormalHealth();
  SetText(Meds_Text, std::to_string(_meds));
}

void BombsNMeds::PlayOnce(const std::string& clip, float volume) {
  if (engine::AudioSource* source = _audiosource.Get()) source->PlayOneShot(clip, volume);
}

void RegisterBombsNMeds() {
  using B = BombsNMeds;
  engine::Registry::Instance()
      .Register<B>("BombsNMeds")
      .Field("Player", &B::Player)
      .Field("Bombs_Text", &B::Bombs_Text)
      .Field("Meds_Text", &B::Meds_Text)
      .Field("_bombs", &B::_bombs)
      .Field("_meds", &B::_meds)
      .Field("_player_money", &B::_player_money)
      .Field("extrapocketskill", &B::extrapocketskill)
      .Field("Use_Medkit", &B::Use_Medkit)
      .Field("Trow_Grenade", &B::Trow_Grenade)
      .Field("_audiosource", &B::_audiosource)
      .Method("FindPlayer", &B::FindPlayer)
      .Method("BuyBomb", &B::BuyBomb)
      .Method("BuyMeds", &B::BuyMeds)
      .Method("UseBomb", &B::UseBomb)
      .Method("UseMeds", &B::UseMeds);
}

}  // namespace game
