#include "rules/kit_rules/level_manager.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

const engine::Object* LevelManager::ChoosePlayerTemplate(std::size_t /*index*/, const engine::Object& entry) {
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  const int chosen = p ? p->_player_prefab_index : 0;
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < _PLAYER_MODELS_VORLAND.size())
    if (const engine::Object* t = _PLAYER_MODELS_VORLAND[static_cast<std::size_t>(chosen)].Get()) return t;
  // A scene without the table (the kit's own test maps) or a number it does not hold plays the
  // list's own template, so a game still starts; the table is the scene's to fix.
  if (!_PLAYER_MODELS_VORLAND.empty())
    engine::LogError("level manager '" + object().path() + "': no playable template for character " +
                     std::to_string(chosen) + " (" + std::to_string(_PLAYER_MODELS_VORLAND.size()) + " in the table)");
  return &entry;
}

void RegisterLevelManagerRules() {
  engine::Registry::Instance()
      .Register<LevelManager>("LevelManager")
      .Inherit<kit::LevelManager>()
      .Field("_PLAYER_MODELS_VORLAND", &LevelManager::_PLAYER_MODELS_VORLAND);
}

}  // namespace game
