#include "rules/tutorial/tutorial_device_line.h"

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

namespace {

// What the text of the step last performed asks the hands to do.
const char* Topic(int step) {
  switch (step) {
    case 2:
    case 3:
    case 4:
      return "move";
    case 11:
      return "shop";
    case 23:
      return "slot";
    case 24:
      return "grenade";
    case 26:
      return "end";
    default:
      return "continue";
  }
}

}  // namespace

void TutorialDeviceLine::Update() {
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  const engine::InputDevice device = world().device().lastInput;
  const char* topic = Topic(h->_tutorial_index);
  if (shown_ && device == shownDevice_ && topic == shownTopic_) return;
  shown_ = true;
  shownDevice_ = device;
  shownTopic_ = topic;
  std::string line;
  if (device != engine::InputDevice::Touch)
    line = engine::Localized(world(), std::string("tutorial.device_") +
                                          (device == engine::InputDevice::Gamepad ? "gamepad_" : "keyboard_") + topic);
  for (const auto& l : Lines)
    if (engine::Text* t = l.Get()) t->text = line;
}

void RegisterTutorialDeviceLine() {
  engine::Registry::Instance().Register<TutorialDeviceLine>("TutorialDeviceLine").Field("Lines", &TutorialDeviceLine::Lines);
}

}  // namespace game
