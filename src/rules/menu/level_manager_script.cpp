#include "rules/menu/level_manager_script.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/profile/map_table.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {
constexpr float kFailedLineSeconds = 6;  // game time the failed load's line stays up
}  // namespace

void LevelManagerScript::LoadHordeMap() { StartRoutine(LoadHordeMapAsync()); }

engine::Routine LevelManagerScript::LoadHordeMapAsync() {
  const PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world());
  const int map = p ? p->_favourite_map : 0;
  if (engine::Object* line = LoadFailed.Get()) line->SetActive(false);
  // The cover goes up in the press's own frame, before the load has done anything.
  if (engine::Object* cover = HideScreen.Get()) cover->SetActive(true);
  // Only the horde maps are played from here; any other scene (a test scene) is never loaded.
  if (FindMap(map)) {
    world().LoadSceneAsync(map);
    while (world().isLoading()) co_await engine::NextFrame();
  }
  // Still here: the map was not loaded (the world has logged why). The menu is usable again.
  engine::LogError("the menu could not start map " + std::to_string(map));
  if (engine::Object* cover = HideScreen.Get()) cover->SetActive(false);
  engine::Object* line = LoadFailed.Get();
  if (!line) co_return;
  line->SetActive(true);
  co_await engine::Wait(kFailedLineSeconds);
  line->SetActive(false);
}

void RegisterLevelManagerScript() {
  engine::Registry::Instance()
      .Register<LevelManagerScript>("LevelManagerScript")
      .Field("HideScreen", &LevelManagerScript::HideScreen)
      .Field("LoadFailed", &LevelManagerScript::LoadFailed)
      .Method("LoadHordeMap", &LevelManagerScript::LoadHordeMap);
}

}  // namespace game
