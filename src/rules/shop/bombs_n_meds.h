#pragma once
// The grenades and medkits the player carries through one game on a horde map: the shop's two
// buttons that buy them with game cash, within the pockets' room, and the two on-screen buttons
// that throw a grenade and use a medkit. Counts start afresh on every map and are never stored.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"
#include "rules/shop/use_bomb_player_script.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class BombsNMeds : public engine::Component {
 public:
  engine::ObjectRef Player;  // the character, found by its tag 0.05 s of game time after start
  engine::Ref<engine::Text> Bombs_Text;  // shows _bombs
  engine::Ref<engine::Text> Meds_Text;   // shows _meds
  int _bombs = 2;                        // grenades held; 2 at every start
  int _meds = 1;                         // medkits held; 1 at every start
  int _player_money = 0;                 // game cash as the last purchase read it, less the price
  int extrapocketskill = 0;              // extra-pocket level plus the character's bonus, read at start
  std::string Use_Medkit = "medkit";     // clip of a medkit used
  std::string Trow_Grenade = "grenade_throw";  // clip of a grenade thrown
  engine::Ref<engine::AudioSource> _audiosource;

  void Start() override;
  engine::Routine FindPlayer();
  void BuyBomb();
  void BuyMeds();
  void UseBomb();
  void UseMeds();
  // The throw UseBomb would make now, for the window to show: empty with no grenade held, before
  // the player is found or on a character without a thrower.
  std::optional<UseBombPlayerScript::Aim> NextThrow() const;

 private:
  // One purchase for `count` at `price`, refused when the cash is short or `count` is at `most`.
  void Buy(int& count, int price, int most, const engine::Ref<engine::Text>& shows);
  void PlayOnce(const std::string& clip, float volume);
};

void RegisterBombsNMeds();

}  // namespace game
