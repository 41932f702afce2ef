/*
 * Fills the engine's component registry with the kit's types, and gives the automation interface
 * its operations on kit objects. The ops for teleport and damage find their object through the
 * automation, then go through the same two helpers that other code can call. Spawning works on the
 * world itself: it gathers free cells around the player, sorts them by distance and copies a
 * template onto the nearest. Bad arguments leave an op as an AutomationError before it changes
 * anything.
 */
#include "platform/kit/kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/automation.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/damage.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/level.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/thrown.h"
#include "platform/kit/weapons.h"

namespace kit {

void RegisterKitComponents() {
  auto& r = engine::Registry::Instance();
  RegisterMapGrid(r);
  RegisterCrowdSystem(r);
  RegisterCharacterComponents(r);
  RegisterHealth(r);
  RegisterWeaponComponents(r);
  RegisterDamageComponents(r);
  RegisterAiComponents(r);
  RegisterInventoryComponents(r);
  RegisterLevelManager(r);
  RegisterFeedbacks(r);
  RegisterThrownComponents(r);
}

void ApplyDamage(engine::Object& object, int amount) {
  if (auto* h = object.Get<Health>()) h->Damage(amount, nullptr, 0, 0);
}

void Teleport(engine::Object& object, engine::Vec3 position) {
  if (auto* c = object.Get<TopDownController>())
    c->Teleport(position);
  else
    object.SetPosition(position);
}

// The ops keep references to the automation and the world, so both must still exist whenever an op
// runs.
void AddKitOps(engine::Automation& automation, engine::World& world) {
  automation.AddOp("teleport", "an object by \"id\", \"path\", \"name\" or \"tag\" moved to \"position\" [x, y, z]",
                   [&automation](const nlohmann::json& c) {
    engine::Object* o = automation.Target(c, true);
    kit::Teleport(*o, engine::PlaceArg(c, "position"));
    return nlohmann::json{{"id", o->id()}};
  });
  automation.AddOp("damage", "an object by \"id\" hit for \"amount\" (its health and whether it died)",
                   [&automation](const nlohmann::json& c) {
    // Checked here because this op insists on an id, while teleport also accepts a path, name or
    // tag.
    if (!c.contains("id")) throw engine::AutomationError("missing argument 'id'");
    engine::Object* o = automation.Target(c);
    // The bounds are those of a 32-bit int, so the cast loses nothing.
    const int amount = static_cast<int>(engine::WholeArg(c, "amount", INT32_MIN, INT32_MAX, "a whole number"));
    auto* h = o->Get<kit::Health>();
    // ApplyDamage would pass over an object without health in silence; the caller gets an error
    // instead.
    if (!h) throw engine::AutomationError("'" + o->path() + "' has no Health");
    kit::ApplyDamage(*o, amount);
    return nlohmann::json{{"currentHealth", h->currentHealth}, {"dead", h->isDead()}};
  });
  // A crowd for pictures and benchmarks: `count` copies of a template on the walkable cells
  // around the player, from 3 m out, nearest cells first, one a cell.
  automation.AddOp("spawn", "{\"template\": name, \"count\": N}: copies of a template on the free cells around the player",
                   [&world](const nlohmann::json& c) {
    if (!c.contains("template") || !c["template"].is_string()) throw engine::AutomationError("missing argument 'template'");
    const std::string name = c["template"].get<std::string>();
    const engine::Object* t = world.FindTemplate(name);
    if (!t) throw engine::AutomationError("no template named '" + name + "'");
    const auto count = static_cast<int>(engine::WholeArg(c, "count", 1, 20000, "a whole number from 1 to 20000"));
    engine::Object* player = world.FindWithTag("Player");
    if (!player) throw engine::AutomationError("no object tagged 'Player' to spawn around");
    const kit::MapGrid* grid = world.FindComponent<kit::MapGrid>();
    // Null without a map or with one that has no grid loaded; every cell from 3 m out then counts
    // as free.
    const kit::GridData* data = grid ? grid->grid() : nullptr;
    const engine::Vec3 at = player->position();
    std::vector<std::pair<float, engine::Vec3>> cells;
    // 241 x 241 = 58081 cells are looked at, so open floor has room for the largest count allowed,
    // 20000.
    const int reach = 120;
    for (int dz = -reach; dz <= reach; ++dz)
      for (int dx = -reach; dx <= reach; ++dx) {
        // The centre of a cell: with the player at x = 4.3, dx = 2 gives 4 + 2 + 0.5 = 6.5.
        const engine::Vec3 p{std::floor(at.x) + static_cast<float>(dx) + 0.5f, 0, std::floor(at.z) + static_cast<float>(dz) + 0.5f};
        const float d = p.FlatDistance(at);
        if (d < 3) continue;
        if (data) {
          const int col = data->ColOf(p.x), row = data->RowOf(p.z);
          if (!data->InBounds(col, row) || !kit::CellWalkable(data->At(col, row))) continue;
        }
        cells.emplace_back(d, p);
      }
    // Cells at equal distance may come in any order.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Tested before the first copy is made, so a refusal spawns nothing, and the loop below stays
    // within the list.
    if (static_cast<int>(cells.size()) < count)
      throw engine::AutomationError("only " + std::to_string(cells.size()) + " free cells around the player");
    for (int i = 0; i < count; ++i) world.Instantiate(*t, cells[static_cast<std::size_t>(i)].second);
    return nlohmann::json{{"spawned", count}};
  });
}

}  // namespace kit
