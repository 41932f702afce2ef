#pragma once
// The line under the tutorial's dialogs that names the controls of the device the player used
// last, for what the step at hand asks: the dialogs' own texts speak of two joysticks, which is
// right only on a touch screen (where the line stays empty).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/ui.h"

namespace game {

class TutorialDeviceLine : public engine::Component {
 public:
  TutorialDeviceLine() { SetWantsUpdate(true); }
  std::vector<engine::Ref<engine::Text>> Lines;  // one under each dialog

  void Update() override;

 private:
  std::string shownKey_ = "-";
};

void RegisterTutorialDeviceLine();

}  // namespace game
