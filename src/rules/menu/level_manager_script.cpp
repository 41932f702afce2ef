/*
 * Loads the profile's favourite map from a menu button, as a routine that lasts until the world
 * stops reporting a load.
 */
#include "rules/menu/level_manager_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

void LevelManagerScript::LoadHordeMap() { StartRoutine(LoadHordeMapAsync()); }

// The map number is handed on unchanged as the scene to load, and a scene without a profile
// manager loads number 0.
engine::Routine LevelManagerScript::LoadHordeMapAsync() {
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  const int map = p ? p->_favourite_map : 0;
  // The cover goes up in the press's own frame, before the load has done anything.
  if (engine::Object* cover = HideScreen.Get()) cover->SetActive(true);
  // Must come before the wait, which would otherwise find no load running and end at once.
  world().LoadSceneAsync(map);
  while (world().isLoading()) co_await engine::NextFrame();
}

void RegisterLevelManagerScript() {
  engine::Registry::Instance()
      .Register<LevelManagerScript>("LevelManagerScript")
      .Field("HideScreen", &LevelManagerScript::HideScreen)
      .Method("LoadHordeMap", &LevelManagerScript::LoadHordeMap);
}

}  // namespace game
