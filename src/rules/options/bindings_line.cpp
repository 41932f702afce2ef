/*
 * Composes one text line from the current bindings and puts it in the label. OnEnable writes at
 * once; Update then compares the options' revision and the device last used with those Write
 * recorded, and calls Write again only when one that matters has changed. Write picks the device
 * and the wording, and BindingsText fills the places.
 */
#include "rules/options/bindings_line.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "rules/options/binding_names.h"

namespace game {

std::string BindingsText(const engine::World& world, const std::string& key, engine::BindingDevice device,
                         const std::vector<std::string>& actions) {
  if (key.empty()) return {};
  std::vector<std::string> inputs;
  inputs.reserve(actions.size());
  // An entry of several actions ("move_up move_left move_down move_right") fills one place with
  // their inputs side by side.
  for (const std::string& group : actions) {
    std::string words;
    std::size_t at = 0;
    // Splits the entry at spaces; end > at skips the empty pieces that doubled or leading spaces
    // leave. With W and A bound, "move_up move_left" becomes "W A".
    while (at < group.size()) {
      std::size_t end = group.find(' ', at);
      if (end == std::string::npos) end = group.size();
      if (end > at) words += (words.empty() ? "" : " ") + ActionInputLabel(world, device, group.substr(at, end - at));
      at = end + 1;
    }
    inputs.push_back(std::move(words));
  }
  // The table fills up to a handful of places from a list of views.
  std::vector<std::string_view> views(inputs.begin(), inputs.end());
  // Pads with empty views so that all eight indexes below exist, and drops entries past the
  // eighth. The views point into inputs, which must outlive the call.
  views.resize(8);
  return engine::Localized(world, key, {views[0], views[1], views[2], views[3], views[4], views[5], views[6], views[7]});
}

void BindingsLine::OnEnable() { Write(); }

void BindingsLine::Update() {
  const engine::InputDevice used = world().device().lastInput;
  // The last device used matters only to an in_use line; a fixed one waits for a new revision.
  if (shownRevision_ == world().options().revision() && (device != "in_use" || used == shownDevice_)) return;
  Write();
}

void BindingsLine::Write() {
  const engine::InputDevice used = world().device().lastInput;
  shownRevision_ = world().options().revision();
  shownDevice_ = used;
  const bool pad = device == "gamepad" || (device == "in_use" && used == engine::InputDevice::Gamepad);
  const engine::BindingDevice d = pad ? engine::BindingDevice::Gamepad : engine::BindingDevice::KeyboardMouse;
  bool touch = device == "in_use" && used == engine::InputDevice::Touch;
  if (!touch && touchWhenUnbound) {
    const engine::PlayerOptions& o = world().options().get();
    // An empty action list also counts as unbound, since all_of is true for no elements.
    touch = std::all_of(actions.begin(), actions.end(), [&](const std::string& a) { return o.InputOf(d, a).empty(); });
  }
  std::string line;
  if (touch) {
    if (!touchKey.empty()) line = engine::Localized(world(), touchKey);
  } else {
    line = BindingsText(world(), pad ? gamepadKey : keyboardKey, d, actions);
  }
  if (engine::Object* o = Label.Get())
    if (auto* t = o->Get<engine::Text>()) t->text = line;
}

void RegisterBindingsLine() {
  using B = BindingsLine;
  engine::Registry::Instance()
      .Register<B>("BindingsLine")
      .Field("Label", &B::Label)
      .Field("device", &B::device)
      .Field("keyboardKey", &B::keyboardKey)
      .Field("gamepadKey", &B::gamepadKey)
      .Field("touchKey", &B::touchKey)
      .Field("touchWhenUnbound", &B::touchWhenUnbound)
      .Field("actions", &B::actions);
}

}  // namespace game
