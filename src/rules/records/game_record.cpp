// The records' side of a horde map: a finished game's counts as the records take them.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/run_stats.h"
#include "rules/records/records.h"

namespace game {

namespace {

// The kind of boss a template of the horde manager's Bosses is, as the game's counts name
// zombie kinds ("Boss_Clown" is "boss_clown").
std::string BossKind(const HordeManagerScript& h, int index) {
  if (index < 0 || index >= static_cast<int>(h.Bosses.size())) return {};
  const engine::Object* boss = h.Bosses[static_cast<std::size_t>(index)].Get();
  if (!boss) return {};
  std::string kind = boss->name;
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return kind;
}

}  // namespace

void RecordGame(const engine::World& world, bool won) {
  const HordeManagerScript* h = HordeManagerScript::Instance(world);
  const RunStats* s = RunStats::Instance(world);
  const std::string folder = ProfileFolder(world);
  if (!h || !s || h->_testing || folder.empty()) return;
  GameRecord g;
  g.map = world.currentScene();  // a horde map's scene number is its map number
  g.won = won;
  g.waveReached = s->wavesReached;
  g.wavesCleared = s->wavesCleared;
  g.kills = s->run.killCount;
  g.seconds = s->run.seconds;
  for (std::size_t i = 0; i < s->weapons.names.size() && i < s->weapons.counts.size(); ++i)
    if (s->weapons.counts[i] > 0) g.weaponKills[s->weapons.names[i]] += s->weapons.counts[i];
  if (won && s->bossEnded) g.bossBeaten = BossKind(*h, s->boss);
  RecordsFile file;
  file.Open(folder);
  file.Add(g);
}

}  // namespace game
