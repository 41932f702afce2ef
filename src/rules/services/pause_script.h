#pragma once
// A horde map's pause: the panel with continue and main menu, the game frozen behind it, and
// the tutorial's guide put away while it shows.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace game {

class PauseScript : public engine::Component {
 public:
  engine::ObjectRef Pause;         // the pause panel
  engine::ObjectRef Tutorial_Guy;  // the tutorial's guide; none outside the tutorial
  bool _can_activate = false;      // the guide was showing when the game was paused

  void PauseButton();
  void Continue();
  void MainMenu();
};

void RegisterPauseScript();

}  // namespace game
