#pragma once
// A horde map's pause: the panel with continue and main menu, the game frozen behind it, the
// tutorial's guide put away while it shows, and the panel's music switch showing its state.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace game {

class PauseScript : public engine::Component {
 public:
  engine::ObjectRef Pause;         // the pause panel
  engine::ObjectRef Tutorial_Guy;  // the tutorial's guide; none outside the tutorial
  bool _can_activate = false;      // the guide was showing when the game was paused
  // The music switch: lit and ticked (its "Mark" child) while the map's music plays, dimmed and
  // crossed while it is muted.
  engine::ObjectRef MusicButton;
  engine::ObjectRef Music;  // the map's music player
  engine::Color on{0.184f, 0.522f, 0.353f, 1}, off{0.29f, 0.333f, 0.408f, 1};
  std::string onMark = "check", offMark = "close";

  void PauseButton();
  void Continue();
  void MainMenu();
  // The switch as the music player has it; the switch's press calls it after the player's toggle.
  void ShowMusicSwitch();
};

void RegisterPauseScript();

}  // namespace game
