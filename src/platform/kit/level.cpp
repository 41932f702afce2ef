/*
 * Turns the list of player templates into living characters when the level starts. For each entry
 * it asks ChoosePlayerTemplate what to copy, then places the copy at StartPosition plus its share
 * of the spacing.
 */
#include "platform/kit/level.h"

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/map_grid.h"

namespace kit {

void LevelManager::Start() { InstantiatePlayableCharacters(); }

engine::Vec3 LevelManager::StartPosition() const {
  if (engine::Object* s = startPoint.Get()) return s->position();
  if (MapGrid* m = FindMapGrid(world()); m && m->HasPlayerStart()) return m->PlayerStart();
  return object().position();
}

void LevelManager::InstantiatePlayableCharacters() {
  // Forgets the characters of an earlier call but does not remove them from the world.
  players.clear();
  for (std::size_t i = 0; i < playerTemplates.size(); ++i) {
    const engine::Object* entry = playerTemplates[i].Get();
    // A skipped entry still uses up its index: with a spacing of 1 along x, entries 0 and 2 stand
    // 2 apart when entry 1 is empty.
    if (!entry) continue;
    const engine::Object* tmpl = ChoosePlayerTemplate(i, *entry);
    if (!tmpl) continue;
    // Named and tagged before it comes alive, so its own start-up already sees both.
    const engine::Vec3 at = StartPosition() + spacing * static_cast<float>(i);
    engine::Object* made = world().InstantiateWith(*tmpl, [&](engine::Object& o) {
      // Taken from the entry, not from the chosen template, so a substitute still carries the
      // listed name.
      o.name = entry->name;
      o.tag = "Player";
      o.SetPosition(at);
    });
    players.push_back(made->ref());
  }
}

void RegisterLevelManager(engine::Registry& r) {
  r.Register<LevelManager>("LevelManager")
      .Field("playerTemplates", &LevelManager::playerTemplates)
      .Field("startPoint", &LevelManager::startPoint)
      .Field("spacing", &LevelManager::spacing)
      .Computed("players", [](const LevelManager& l) { return engine::Codec<std::vector<engine::ObjectRef>>::Encode(l.players); })
      .Method("InstantiatePlayableCharacters", &LevelManager::InstantiatePlayableCharacters);
}

}  // namespace kit
