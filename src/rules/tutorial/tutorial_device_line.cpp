#include "rules/tutorial/tutorial_device_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/options/bindings_line.h"

namespace game {

namespace {

// What the text of the step last performed asks the hands to do; the other steps are moved on
// by a continue button where one is shown (Enter, or A), else by the button their marker frames.
const char* Topic(int step, bool continues) {
  switch (step) {
    case 2:
    case 3:
    case 4:
      return "move";
    case 11:
      return "shop";
    case 22:
      return "close";
    case 23:
      return "slot";
    case 24:
      return "grenade";
    case 26:
      return "end";
    default:
      return continues ? "continue" : "mark";
  }
}

// The actions whose inputs fill the places of a topic's line, on each device.
std::vector<std::string> ActionsOf(std::string_view topic, bool gamepad) {
  if (topic == "move") return gamepad ? std::vector<std::string>{"fire"}
                                      : std::vector<std::string>{"move_up", "move_left", "move_down", "move_right", "fire"};
  if (topic == "shop" || topic == "close") return {"shop"};
  if (topic == "slot") return gamepad ? std::vector<std::string>{"slot_prev", "slot_next"}
                                      : std::vector<std::string>{"slot1", "slot2", "slot3", "slot4"};
  if (topic == "grenade") return {"grenade", "medkit"};
  return {};
}

}  // namespace

void TutorialDeviceLine::Update() {
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  const engine::InputDevice device = world().device().lastInput;
  bool continues = false;
  for (const auto& c : Continues)
    if (const engine::Object* o = c.Get(); o && engine::ShownOnScreen(*o)) continues = true;
  const char* topic = Topic(h->_tutorial_index, continues);
  const std::uint64_t bindings = world().options().revision();
  if (shown_ && device == shownDevice_ && topic == shownTopic_ && bindings == shownBindings_) return;
  shown_ = true;
  shownDevice_ = device;
  shownTopic_ = topic;
  shownBindings_ = bindings;
  std::string line;
  const bool pad = device == engine::InputDevice::Gamepad;
  if (device != engine::InputDevice::Touch)
    line = BindingsText(world(), std::string("tutorial.device_") + (pad ? "gamepad_" : "keyboard_") + topic,
                        pad ? engine::BindingDevice::Gamepad : engine::BindingDevice::KeyboardMouse, ActionsOf(topic, pad));
  for (const auto& l : Lines)
    if (engine::Text* t = l.Get()) t->text = line;
}

void RegisterTutorialDeviceLine() {
  engine::Registry::Instance()
      .Register<TutorialDeviceLine>("TutorialDeviceLine")
      .Field("Lines", &TutorialDeviceLine::Lines)
      .Field("Continues", &TutorialDeviceLine::Continues);
}

}  // namespace game
