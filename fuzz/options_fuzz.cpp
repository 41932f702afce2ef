// The options file as a player's editor or a damaged disk might leave it: the options must load
// whatever it holds, name its problems, never bind one input to two actions, and read back what
// they wrote.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/json_text.h"
#include "platform/engine/player_options.h"
#include "rules/options/game_actions.h"

namespace {

void OneActionPerInput(const engine::PlayerOptions& o, engine::BindingDevice d) {
  std::map<std::string, int> uses;
  for (const auto& [action, input] : o.Bindings(d)) {
    if (!engine::IsBindableAction(action, d)) __builtin_trap();
    if (!input.empty() && (++uses[input] > 1 || !engine::IsBindableInput(d, input))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::RegisterGameActions();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  engine::PlayerOptions o;
  try {
    o = engine::PlayerOptions::FromText(std::string_view(reinterpret_cast<const char*>(data), size), problems);
  } catch (const engine::JsonTextError&) {
    return 0;
  }
  OneActionPerInput(o, engine::BindingDevice::KeyboardMouse);
  OneActionPerInput(o, engine::BindingDevice::Gamepad);
  if (o.musicVolume < 0 || o.musicVolume > 100 || o.effectsVolume < 0 || o.effectsVolume > 100 || o.interfaceVolume < 0 ||
      o.interfaceVolume > 100)
    __builtin_trap();
  std::vector<std::string> again;
  if (!(engine::PlayerOptions::FromJson(o.ToJson(), again) == o) || !again.empty()) __builtin_trap();
  return 0;
}
