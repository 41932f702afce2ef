#pragma once
// The scene index: lists of the components the kit looks up all over a scene, so that no lookup
// needs a walk over every object. One per world, on a hidden object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace kit {

class Health;
class Inventory;
class Feedbacks;

class SceneIndex : public engine::Component {
 public:
  SceneIndex() = default;
  SceneIndex(const SceneIndex&) = delete;
  // From the heap, not the components' pools: a crowd's components lie there side by side in the
  // order its ticks visit them, and one block more of their size would shift them all.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* p, std::size_t size) { ::operator delete(p, size); }

  // The world's index, created on a hidden object when first asked for.
  static SceneIndex& For(engine::World& world);
  // The world's index if it exists (never creates one).
  static SceneIndex* Find(engine::World& world);

  void Awake() override;

  void AddDamageable(Health& h);
  // Health components of objects that have no controller (barrels, props): projectiles test them.
  const std::vector<engine::Ref<Health>>& damageables();
  void AddInventory(Inventory& inv);
  std::vector<Inventory*> inventories();
  void AddFeedbacks(Feedbacks& f);
  Feedbacks* sceneFeedbacks();
  // The first active object with the tag, cached: brains of a whole crowd look up one player.
  engine::Object* FindTagged(const std::string& tag);

  // One shared copy of equal values in this world (the brains of one kind share one program);
  // copies nobody holds any more are forgotten.
  template <class T>
  std::shared_ptr<const T> Intern(T value) {
    auto& known = interned_[std::type_index(typeid(T))];
    std::erase_if(known, [](const std::weak_ptr<const void>& w) { return w.expired(); });
    for (const auto& w : known)
      if (auto shared = std::static_pointer_cast<const T>(w.lock()); shared && *shared == value) return shared;
    auto made = std::make_shared<const T>(std::move(value));
    known.push_back(made);
    return made;
  }

 private:
  std::vector<engine::Ref<Health>> damageables_;
  std::vector<engine::Ref<Inventory>> inventories_;
  std::vector<engine::Ref<Feedbacks>> feedbacks_;
  struct TagCache {
    std::string tag;
    engine::ObjectRef object;
    std::int64_t missFrame = -1;
  };
  std::vector<TagCache> tags_;
  std::unordered_map<std::type_index, std::vector<std::weak_ptr<const void>>> interned_;
};

}  // namespace kit
