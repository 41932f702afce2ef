#pragma once
// The menu's scene loader: the play button covers the screen at once and loads the favourite
// horde map in the background; the map replaces the menu when it is ready. A load that fails
// takes the cover down again and says so.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace game {

class LevelManagerScript : public engine::Component {
 public:
  engine::ObjectRef HideScreen;  // the cover shown while the map loads
  engine::ObjectRef LoadFailed;  // the line that says a map could not be loaded

  void LoadHordeMap();
  engine::Routine LoadHordeMapAsync();
};

void RegisterLevelManagerScript();

}  // namespace game
