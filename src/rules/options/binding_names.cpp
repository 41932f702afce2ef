/*
 * Turns the names of inputs and devices into what the options screens need. ActionInputLabel looks
 * up the input bound to an action and hands its name to InputLabel, which translates it or passes
 * it through.
 */
#include "rules/options/binding_names.h"

#include <utility>

#include "platform/engine/text_table.h"
#include "platform/engine/world.h"

namespace game {

std::string InputLabel(const engine::World& world, std::string_view input) {
  // Names a player reads differently in each language; the others (letters, pad buttons) read alike.
  static constexpr std::pair<std::string_view, std::string_view> kTranslated[] = {
      {"", "options.unbound"},
      {"Mouse Left", "key.mouse_left"},
      {"Mouse Right", "key.mouse_right"},
      {"Mouse Middle", "key.mouse_middle"},
      {"Mouse 4", "key.mouse_4"},
      {"Mouse 5", "key.mouse_5"},
      {"Space", "key.space"},
      {"Backspace", "key.backspace"},
      {"Left Shift", "key.left_shift"},
      {"Right Shift", "key.right_shift"},
      {"Left Ctrl", "key.left_ctrl"},
      {"Right Ctrl", "key.right_ctrl"},
      {"Left Alt", "key.left_alt"},
      {"Right Alt", "key.right_alt"},
  };
  // The match is exact: "Space" gives the text of key.space, while a name missing from the table
  // comes back unchanged. An empty name hits the first row, so an unbound action still gets a
  // label.
  for (const auto& [name, key] : kTranslated)
    if (name == input) return engine::Localized(world, key);
  return std::string(input);
}

std::string ActionInputLabel(const engine::World& world, engine::BindingDevice device, std::string_view action) {
  return InputLabel(world, world.options().get().InputOf(device, action));
}

// On false the output is left untouched, so a caller must not read it.
bool ParseBindingDevice(std::string_view name, engine::BindingDevice& device) {
  if (name == "keyboard") device = engine::BindingDevice::KeyboardMouse;
  else if (name == "gamepad") device = engine::BindingDevice::Gamepad;
  else return false;
  return true;
}

}  // namespace game
