#pragma once
// A line of text naming the controls as the player has bound them: the pause panel's reminder and
// the menu's controls page. Its wording has numbered places, filled with the inputs of `actions`
// on the device the line is for (`device`: "keyboard", "gamepad", or "in_use" for the device
// used last, touch then showing `touchKey`), and it follows every change of the bindings.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/world.h"

namespace game {

class BindingsLine : public engine::Component {
 public:
  BindingsLine() { SetWantsUpdate(true); }

  engine::ObjectRef Label;  // the text written
  std::string device = "in_use";
  std::string keyboardKey, gamepadKey, touchKey;  // text keys; an empty key writes nothing
  // With none of the actions bound on the device, the touch wording instead (a key hint that
  // would only show a dash).
  bool touchWhenUnbound = false;
  // One per place; an entry naming several actions, space-separated, fills its place with all their inputs.
  std::vector<std::string> actions;

  void OnEnable() override;  // a panel opening shows the line at once
  void Update() override;

 private:
  void Write();
  std::uint64_t shownRevision_ = 0;
  engine::InputDevice shownDevice_ = engine::InputDevice::KeyboardMouse;
};

// The wording of `key` with its places filled by the inputs of `actions` on `device`.
std::string BindingsText(const engine::World& world, const std::string& key, engine::BindingDevice device,
                         const std::vector<std::string>& actions);

void RegisterBindingsLine();

}  // namespace game
