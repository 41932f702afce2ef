#pragma once
// The line under the tutorial's dialogs that names the controls of the device the player used
// last, for what the step at hand asks: the dialogs' own texts speak of two joysticks, which is
// right only on a touch screen (where the line stays empty). It says Enter (or A) moves on only
// while a continue button is shown, as only then does it.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace game {

class TutorialDeviceLine : public engine::Component {
 public:
  TutorialDeviceLine() { SetWantsUpdate(true); }
  std::vector<engine::Ref<engine::Text>> Lines;  // one under each dialog
  std::vector<engine::ObjectRef> Continues;      // the dialogs' continue buttons: Enter presses the one shown

  void Update() override;

 private:
  // What the lines show now; written again only when the device or the step's topic changes.
  bool shown_ = false;
  engine::InputDevice shownDevice_{};
  const char* shownTopic_ = nullptr;
  std::uint64_t shownBindings_ = 0;  // the options revision the line was written for
};

void RegisterTutorialDeviceLine();

}  // namespace game
