/*
 * Runs an endless routine that reactivates one random entry of Loot per round.
 */
#include "rules/setpieces/random_loot_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

namespace {
constexpr float kLootSeconds = 20;
}

engine::Routine RandomLootScript::RandomLoot() {
  for (;;) {
    // The draw comes before the wait, so the first pickup returns after 20 s. Drawing one that is
    // still active changes nothing, and that round brings no other.
    const int i = world().random().RangeInt(0, static_cast<int>(Loot.size()));
    co_await engine::Wait(kLootSeconds);
    // An empty list draws 0 and shows nothing.
    if (static_cast<std::size_t>(i) < Loot.size())
      if (engine::Object* o = Loot[static_cast<std::size_t>(i)].Get()) o->SetActive(true);
  }
}

void RegisterRandomLootScript() {
  engine::Registry::Instance().Register<RandomLootScript>("RandomLootScript").Field("Loot", &RandomLootScript::Loot);
}

}  // namespace game
