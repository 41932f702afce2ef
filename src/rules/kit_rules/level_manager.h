#pragma once
// The game's rules inside the kit's level manager: the character made when a horde map starts is
// the one chosen in the menu, from the table of the playable templates. The kit's list still
// says how many are made and what they are called. Registered under the kit's name "LevelManager".
#include <vector>

#include "platform/engine/object_ref.h"
#include "platform/kit/level.h"

namespace game {

class LevelManager : public kit::LevelManager {
 public:
  LevelManager() = default;
  LevelManager(const LevelManager&) = default;

  std::vector<engine::ObjectRef> _PLAYER_MODELS_VORLAND;  // playable templates by character number

 protected:
  const engine::Object* ChoosePlayerTemplate(std::size_t index, const engine::Object& entry) override;
};

void RegisterLevelManagerRules();

}  // namespace game
