#pragma once
// How the bindings read on screen: an input's name in the player's language ("Mouse Left" is
// "Botão esquerdo" in Portuguese, an unbound action shows a dash), and an action's input on a device.
#include <string>
#include <string_view>

#include "platform/engine/player_options.h"

namespace engine {
class World;
}

namespace game {

std::string InputLabel(const engine::World& world, std::string_view input);
std::string ActionInputLabel(const engine::World& world, engine::BindingDevice device, std::string_view action);
// "keyboard" or "gamepad", as scene files name the devices.
bool ParseBindingDevice(std::string_view name, engine::BindingDevice& device);

}  // namespace game
