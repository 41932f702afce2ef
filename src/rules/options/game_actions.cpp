#include "rules/options/game_actions.h"

#include "platform/engine/player_options.h"

namespace game {

void RegisterGameActions() {
  // name, keyboard and mouse, gamepad ("" where the device has none by default), and whether the
  // pad walks with its stick instead.
  engine::RegisterBindableActions({
      {"move_up", "W", "", true},       {"move_down", "S", "", true},     {"move_left", "A", "", true},
      {"move_right", "D", "", true},    {"fire", "Mouse Left", "RT"},     {"reload", "R", "X"},
      {"grenade", "G", "Y"},            {"medkit", "H", "B"},             {"shop", "E", "Back"},
      {"slot1", "1", ""},               {"slot2", "2", ""},               {"slot3", "3", ""},
      {"slot4", "4", ""},               {"slot_prev", "", "LB"},          {"slot_next", "", "RB"},
  });
}

}  // namespace game
