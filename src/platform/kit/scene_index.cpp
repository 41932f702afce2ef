/*
 * Finds damageable objects, inventories, feedbacks and tagged objects without walking the whole
 * world. Components are handed to the Add methods, which list each one once and keep a reference
 * that can stop resolving. Readers erase or skip the references that no longer resolve. Tag
 * lookups go through a small cache, which searches the world only when its remembered answer no
 * longer holds.
 */
#include "platform/kit/scene_index.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/kit/feedbacks.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"

namespace kit {

SceneIndex* SceneIndex::Find(engine::World& world) { return world.Unique<SceneIndex>(); }

SceneIndex& SceneIndex::For(engine::World& world) {
  if (SceneIndex* s = Find(world)) return *s;
  // Its Awake makes it the world's one.
  return *world.CreateObject("SceneIndex")->Add<SceneIndex>();
}

// One per world: a second one (placed in a scene by mistake) stays empty.
void SceneIndex::Awake() { world().ClaimUnique(*this); }

void SceneIndex::AddDamageable(Health& h) {
  for (auto& r : damageables_)
    if (r.Get() == &h) return;
  damageables_.push_back(h.RefTo(&h));
}

const std::vector<engine::Ref<Health>>& SceneIndex::damageables() {
  damageables_.erase(std::remove_if(damageables_.begin(), damageables_.end(), [](const auto& r) { return !r.Get(); }),
                     damageables_.end());
  return damageables_;
}

void SceneIndex::AddInventory(Inventory& inv) {
  for (auto& r : inventories_)
    if (r.Get() == &inv) return;
  inventories_.push_back(inv.RefTo(&inv));
}

std::vector<Inventory*> SceneIndex::inventories() {
  // Dead references are erased for good, while an inventory on an inactive object is only left out
  // of this answer and comes back once its object is active.
  inventories_.erase(std::remove_if(inventories_.begin(), inventories_.end(), [](const auto& r) { return !r.Get(); }),
                     inventories_.end());
  std::vector<Inventory*> out;
  for (auto& r : inventories_)
    if (Inventory* i = r.Get(); i->object().activeInHierarchy()) out.push_back(i);
  return out;
}

void SceneIndex::AddFeedbacks(Feedbacks& f) {
  for (auto& r : feedbacks_)
    if (r.Get() == &f) return;
  feedbacks_.push_back(f.RefTo(&f));
}

Feedbacks* SceneIndex::sceneFeedbacks() {
  for (auto& r : feedbacks_)
    if (Feedbacks* f = r.Get(); f && f->sceneWide && f->IsActiveAndEnabled()) return f;
  return nullptr;
}

engine::Object* SceneIndex::FindTagged(const std::string& tag) {
  engine::World& w = world();
  TagCache* entry = nullptr;
  for (auto& t : tags_)
    if (t.tag == tag) entry = &t;
  if (!entry) {
    tags_.push_back({tag, {}, -1});
    entry = &tags_.back();
  }
  // The cached object may have been deactivated or retagged since, so it is checked again before
  // it is answered.
  if (engine::Object* o = entry->object.Get(); o && o->activeInHierarchy() && o->tag == tag) return o;
  // A miss holds for its own frame only: after a failed search on frame 10, lookups answer null
  // until frame 11 searches again.
  if (entry->missFrame == w.frame()) return nullptr;
  engine::Object* found = w.FindWithTag(tag);
  entry->object = found ? found->ref() : engine::ObjectRef{};
  if (!found) entry->missFrame = w.frame();
  return found;
}

}  // namespace kit
