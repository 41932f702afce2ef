/*
 * Keeps the game's objects from creation to deletion and advances them one fixed frame at a time.
 * Creating or copying builds an object first and MakeLive then runs its callbacks; Awake and
 * OnEnable come at once, Start waits in pendingStarts_ for the next RunStarts, and Update follows
 * only after Start. Removal runs the other way: Remove marks and queues, FinishRemovals hands the
 * queue to DestroyNow at the end of the step. Scene changes use the same two paths and wait until
 * no frame callback is running. Lists point back at their entries through indices stored in the
 * objects and components, so any change to a list must update those indices too.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/background.h"
#include "platform/engine/hash.h"
#include "platform/engine/log.h"
#include "platform/engine/os.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"

namespace engine {

std::int64_t SecondsToUnits(float seconds) {
  // Written as a negated comparison so that NaN gives 0 as well, along with zero and negative
  // values.
  if (!(seconds > 0)) return 0;
  return std::llround(static_cast<double>(seconds) * kTimeUnitsPerSecond);
}

// ---------------------------------------------------------------- random

namespace {
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  // An all-zero xoshiro state would yield zeros for good, so the state comes from SplitMix64 and
  // not from the raw seed, which may be 0.
  for (auto& s : s_) s = SplitMix64(seed);
}

std::uint64_t Random::Next() {
  // xoshiro256**: fast, small state, and the same sequence on every platform.
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below. The xor steps feed one another, so reordering them gives a
  // different sequence and breaks replays.
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::RangeInt(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits before subtracting, because hi - lo can overflow an int, as from INT_MIN to
  // INT_MAX.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the draw exactly uniform.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // The limit is a multiple of span, so each remainder is equally likely below it. For RangeInt(2,
  // 8) span is 6, UINT64_MAX % 6 is 3, the top few values are drawn again, and r % 6 + 2 gives 2
  // to 7. A rejected draw uses up an extra Next().
  do r = Next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::RangeFloat(float lo, float hi) {
  // 24 random bits over [0, 2^24] inclusive give both ends a chance.
  std::uint64_t r = Next() % ((1ull << 24) + 1);
  // r = 0 gives lo and r = 2^24 gives a factor of exactly 1; RangeFloat(2, 4) with r = 2^23 gives
  // 3.
  return lo + (hi - lo) * static_cast<float>(static_cast<double>(r) / static_cast<double>(1ull << 24));
}

// ---------------------------------------------------------------- world

namespace {
// An unpacked or installed game finds its assets where they were put beside its executable
// (WAVEBREAK_INSTALLED_ASSETS, relative to the executable's folder); empty for a game run from
// its build tree.
std::string InstalledAssets() {
#ifdef WAVEBREAK_INSTALLED_ASSETS
  const std::filesystem::path exe = os::ExecutableFolder();
  if (exe.empty()) return {};
  const std::filesystem::path dir = (exe / WAVEBREAK_INSTALLED_ASSETS).lexically_normal();
  // The error_code form reports a failed lookup as "not a directory" instead of throwing, and the
  // caller falls back to the default folder.
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return os::Utf8Text(dir);
#endif
  return {};
}
}  // namespace

// The assets folder is the first non-empty one of the option, the environment variable, the
// installed folder and the built-in default. The text table is read last because it needs the
// folder settled.
World::World(const WorldOptions& options) : random_(options.seed) {
  assetsDir_ = options.assetsDir;
  if (assetsDir_.empty())
    if (const char* env = std::getenv("WAVEBREAK_ASSETS")) assetsDir_ = env;
  if (assetsDir_.empty()) {
    // Looked up once per process and shared by later worlds; the option and the environment
    // variable are read anew for each world.
    static const std::string installed = InstalledAssets();
    assetsDir_ = installed.empty() ? WAVEBREAK_DEFAULT_ASSETS : installed;
  }
  device_.language = options.language;
  wallClockLoads_ = options.wallClockLoads;
  texts_ = std::make_unique<const TextTable>(TextTable::Read(assetsDir_));
}

// Objects go while the members are still whole, since their OnDisable and OnDestroy callbacks and
// DestroyNow itself use the routines, lists and slots.
World::~World() { ClearScene(); }

// The store is not owned by the world: SetSettings attaches it, and it must outlive its use here.
// Callers that can do without one should test settings() first.
ScrambledSettings& World::prefs() const {
  if (!settings_) throw std::logic_error("no settings store is attached to the world");
  return *settings_;
}

// The world owns the new object through templates_ or objects_ until DestroyNow deletes it. The
// object is not live yet and has run no callbacks; callers finish it and then call MakeLive.
Object* World::NewObject(bool isTemplate) {
  auto* o = new Object(*this);
  const ObjectTable::Handle h = slots_.Allocate(o);
  o->self_ = ObjectRef{h.index, slots_.number(), h.generation};
  o->isTemplate_ = isTemplate;
  auto& list = isTemplate ? templates_ : objects_;
  o->listIndex_ = list.size();
  list.push_back(o);
  return o;
}

// Files a component under its kind and records its place there, so that Unindex needs no search. A
// kindIndex_ of -1 means not filed, which makes a second call harmless.
void World::Index(Component& c) {
  if (c.kindIndex_ >= 0) return;
  if (byKind_.size() <= c.kind_) byKind_.resize(static_cast<std::size_t>(c.kind_) + 1);
  auto& list = byKind_[c.kind_];
  c.kindIndex_ = static_cast<std::int32_t>(list.size());
  list.push_back(&c);
}

void World::Unindex(Component& c) {
  if (c.kindIndex_ < 0) return;
  auto& list = byKind_[c.kind_];
  const auto i = static_cast<std::size_t>(c.kindIndex_);
  // The last entry fills the gap: removing B from [A, B, C, D] leaves [A, D, C] with D's index now
  // 1. When c is itself the last entry it is written over itself, which is why its index is set to
  // -1 only after the pop.
  list[i] = list.back();
  list[i]->kindIndex_ = static_cast<std::int32_t>(i);
  list.pop_back();
  c.kindIndex_ = -1;
}

// Sorts by the object's place in its list and then by the component's place in its object, because
// the per-kind lists lose their order when Unindex moves an entry.
void World::InListOrder(std::vector<Component*>& found) {
  auto slot = [](const Component* c) {
    const auto& all = c->object_->components_;
    return std::find_if(all.begin(), all.end(), [c](const auto& p) { return p.get() == c; }) - all.begin();
  };
  std::sort(found.begin(), found.end(), [&slot](const Component* a, const Component* b) {
    if (a->object_ != b->object_) return a->object_->listIndex_ < b->object_->listIndex_;
    return slot(a) < slot(b);
  });
}

void World::Unlist(Object* o) {
  auto& list = o->isTemplate_ ? templates_ : objects_;
  std::size_t i = o->listIndex_;
  // The check makes the call harmless for an object that is not at its recorded place. The last
  // object moves into the gap, so its listIndex_ has to change with it.
  if (i < list.size() && list[i] == o) {
    list[i] = list.back();
    list[i]->listIndex_ = i;
    list.pop_back();
  }
}

// The object starts at its parent's position, or at the default one without a parent. Its
// hierarchy is settled before MakeLive, which reads the activity flags to decide on callbacks.
Object* World::CreateObject(std::string name, Object* parent) {
  Object* o = NewObject(false);
  o->name = std::move(name);
  if (parent) {
    o->position_ = parent->position();
    o->SetParent(parent);
  } else {
    o->activeInHierarchy_ = o->activeSelf_;
  }
  MakeLive(*o);
  return o;
}

void World::ComponentAdded(Object& o, Component& c) {
  // The type comes first: it gives the kind, and Index files by kind. A type unknown to the
  // registry falls under kind 0.
  if (!c.type_) c.type_ = Registry::Instance().FindByType(typeid(c));
  c.kind_ = c.type_ ? c.type_->kind : 0;
  if (!o.isTemplate_) Index(c);
  if (c.wantsUpdate_ && c.updaterIndex_ < 0 && !o.isTemplate_) {
    c.updaterIndex_ = static_cast<std::int32_t>(updaters_.size());
    updaters_.push_back(&c);
  }
  // On an object that is not live yet the callbacks wait; MakeLive runs them once the whole
  // hierarchy is ready.
  if (!o.live_ || !o.activeInHierarchy_) return;
  if (!c.awoken_) {
    // Set before the call, so that an Awake which toggles its own object cannot be entered a
    // second time.
    c.awoken_ = true;
    c.Awake();
  }
  // Activity is tested again because Awake may have switched the object off.
  if (c.enabled_ && !c.enableNotified_ && o.activeInHierarchy_) {
    c.enableNotified_ = true;
    c.OnEnable();
  }
  if (!c.started_) pendingStarts_.push_back({&o, &c});
}

// Wakes a finished hierarchy, parents before children. The whole subtree is marked live before the
// first callback, so an Awake that adds a component to a later object or activates it gets the
// normal treatment.
void World::MakeLive(Object& root) {
  if (root.isTemplate_) return;
  std::vector<Object*> order;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    // Pushed in reverse so that the first child is popped first: a root with children A (holding
    // A1) and B is visited as root, A, A1, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      if (Object* c = it->Get()) stack.push_back(c);
  }
  for (Object* o : order) {
    o->live_ = true;
    for (auto& c : o->components_)
      if (c->wantsUpdate_ && c->updaterIndex_ < 0) {
        c->updaterIndex_ = static_cast<std::int32_t>(updaters_.size());
        updaters_.push_back(c.get());
      }
  }
  for (Object* o : order)
    if (o->activeInHierarchy_ && !o->removing_) Activate(*o);
}

void World::ObjectActivated(Object& o) { Activate(o); }
void World::ObjectDeactivated(Object& o) { Deactivate(o); }

// Can run many times for one object: the flags keep Awake to once and pair each OnEnable with an
// OnDisable. Repeated entries in pendingStarts_ do no harm, as RunStarts skips what has started.
void World::Activate(Object& o) {
  // Indexing, not iterators: Awake may add components.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (!o.activeInHierarchy_) return;  // Awake deactivated its own object
    if (c->enabled_ && !c->enableNotified_) {
      c->enableNotified_ = true;
      c->OnEnable();
    }
    if (!c->started_) pendingStarts_.push_back({&o, c});
  }
}

// Leaves awoken_ and started_ alone, so a reactivated object gets OnEnable again but neither Awake
// nor a second Start. Routines are stopped for disabled components too and are not resumed later.
void World::Deactivate(Object& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
    routines_.Stop(*c);
  }
}

namespace {
// Lists a parent before its children and passes over references whose object is gone.
void CollectSubtree(Object* o, std::vector<Object*>& out) {
  out.push_back(o);
  for (auto& c : o->children())
    if (Object* ch = c.Get()) CollectSubtree(ch, out);
}
}  // namespace

Object* World::CopyHierarchy(const Object& src, Object* parent, bool asTemplate,
                             std::vector<std::pair<ObjectRef, ObjectRef>>& map) {
  // Copies data only: the result is neither live nor marked active, and its references still point
  // into the source. Copy completes both, using the source and copy pairs gathered in map.
  Object* o = NewObject(asTemplate);
  o->name = src.name;
  o->tag = src.tag;
  o->layer = src.layer;
  o->activeSelf_ = src.activeSelf_;
  o->eulerAngles = src.eulerAngles;
  o->localScale = src.localScale;
  o->position_ = src.position_;
  map.push_back({src.self_, o->self_});
  for (auto& c : src.components_) {
    std::unique_ptr<Component> copy;
    if (c->type_ && c->type_->clone) copy = c->type_->clone(*c);
    // A component that cannot be cloned is logged and left out; the rest of the object is still
    // copied.
    if (!copy) {
      LogError("cannot copy component " + (c->type_ ? c->type_->name : std::string("?")) + " of '" + src.path() + "'");
      continue;
    }
    copy->type_ = c->type_;
    // Clones do not pass through ComponentAdded, so type, kind and owner are set by hand, and the
    // kind must be there before Index files the copy.
    copy->kind_ = c->kind_;
    copy->object_ = o;
    o->components_.push_back(std::move(copy));
    if (!asTemplate) Index(*o->components_.back());
  }
  if (parent) {
    o->parent_ = parent->self_;
    parent->children_.push_back(o->self_);
  }
  for (auto& ch : src.children_)
    if (Object* s = ch.Get()) CopyHierarchy(*s, o, asTemplate, map);
  return o;
}

Object* World::Copy(const Object& original, Object* parent, bool asTemplate) {
  std::vector<std::pair<ObjectRef, ObjectRef>> map;
  // Copied without a parent and attached further down, so that parent's list of children does not
  // grow while the hierarchy is walked, even if parent belongs to the original.
  Object* root = CopyHierarchy(original, nullptr, asTemplate, map);
  RemapFn remap = [&map](ObjectRef r) {
    for (auto& [from, to] : map)
      if (from == r) return to;
    // A reference to something outside the copied hierarchy is kept, so the copy shares that
    // object with the original.
    return r;
  };
  std::vector<Object*> all;
  CollectSubtree(root, all);
  // Runs after the whole hierarchy is copied, because a field may refer to an object that comes
  // later in the walk.
  for (Object* o : all)
    for (auto& c : o->components_)
      if (c->type_)
        for (auto& f : c->type_->fields)
          if (f.remap) f.remap(*c, remap);
  if (parent) {
    root->parent_ = parent->self_;
    parent->children_.push_back(root->self_);
  }
  // Copies made as templates are inactive throughout, whatever their own flags say; a copy without
  // a parent depends on its own flags alone.
  bool parentActive = asTemplate ? false : parent ? parent->activeInHierarchy_ : true;
  // Compute activity top-down without callbacks; MakeLive runs them.
  std::vector<std::pair<Object*, bool>> stack{{root, parentActive}};
  while (!stack.empty()) {
    auto [o, pa] = stack.back();
    stack.pop_back();
    o->activeInHierarchy_ = pa && o->activeSelf_;
    for (auto& ch : o->children_)
      if (Object* c = ch.Get()) stack.push_back({c, o->activeInHierarchy_});
  }
  return root;
}

Object* World::Instantiate(const Object& original, Vec3 position, Object* parent) {
  Object* root = Copy(original, parent, false);
  // Placed before MakeLive, so that Awake already sees the position.
  root->SetPosition(position);
  MakeLive(*root);
  return root;
}

void World::Remove(Object* o) {
  if (!o || o->removing_) return;
  std::vector<Object*> all;
  CollectSubtree(o, all);
  // The whole subtree is marked at once, which makes repeated calls harmless and keeps pending
  // Starts from running. Only the top object is queued, since DestroyNow takes its children along.
  // Until then the objects can still be found and updated.
  for (Object* x : all) x->removing_ = true;
  pendingRemovals_.push_back(o->self_);
}

void World::Remove(Object* o, float delaySeconds) {
  if (!o) return;
  if (delaySeconds <= 0) return Remove(o);
  // Holds a reference and not a pointer, as the object may be gone by then. The wake time is in
  // scaled time, so a time scale of 0 holds the removal back.
  delayedRemovals_.push({clock_.time + SecondsToUnits(delaySeconds), o->self_});
}

// Works in phases over the whole subtree: disable, OnDestroy, unlink, delete. Memory is freed only
// in the last one, so callbacks can still reach the other objects of the hierarchy.
void World::DestroyNow(Object* root) {
  std::vector<Object*> all;
  CollectSubtree(root, all);
  for (Object* o : all)
    if (o->live_ && o->activeInHierarchy_) {
      o->activeInHierarchy_ = false;
      Deactivate(*o);
    }
  for (Object* o : all)
    for (auto& c : o->components_) {
      // OnDestroy goes only to components that had their Awake.
      if (o->live_ && c->awoken_) c->OnDestroy();
      routines_.Stop(*c);
      routines_.Forget(*c);
      if (c->updaterIndex_ >= 0) {
        // Blanked, not erased, so the other components' updaterIndex_ values stay right;
        // RunUpdates skips the gaps and closes them later.
        updaters_[static_cast<std::size_t>(c->updaterIndex_)] = nullptr;
        c->updaterIndex_ = -1;
      }
    }
  if (Object* p = root->parent()) {
    auto& ch = p->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), root->self_), ch.end());
  }
  for (auto& [o, c] : pendingStarts_)
    for (Object* x : all)
      if (o == x) o = nullptr;
  for (Object* o : all) {
    for (auto& c : o->components_) Unindex(*c);
    Unlist(o);
    slots_.Release(o->self_.index, o->self_.generation);
  }
  for (Object* o : all) delete o;
}

void World::FinishRemovals() {
  // The queue gives the earliest wake time first. Removals that are due join the ordinary queue,
  // so this must come before that queue is emptied.
  while (!delayedRemovals_.empty() && delayedRemovals_.top().wake <= clock_.time) {
    ObjectRef r = delayedRemovals_.top().object;
    delayedRemovals_.pop();
    Remove(r.Get());
  }
  // Removal callbacks may remove more objects; keep going until none is left.
  while (!pendingRemovals_.empty()) {
    // Moved out first, because OnDestroy may call Remove and grow pendingRemovals_ during the
    // loop. A reference that no longer resolves, such as a child already destroyed with its
    // parent, is skipped.
    auto batch = std::move(pendingRemovals_);
    pendingRemovals_.clear();
    for (ObjectRef r : batch)
      if (Object* o = r.Get()) DestroyNow(o);
  }
}

void World::ClearScene() {
  // Roots first: each takes its whole hierarchy with it.
  while (!objects_.empty()) {
    Object* o = objects_.back();
    while (o->parent()) o = o->parent();
    DestroyNow(o);
  }
  while (!templates_.empty()) {
    Object* o = templates_.back();
    while (o->parent()) o = o->parent();
    DestroyNow(o);
  }
  // Cleared after the destruction, whose callbacks may have queued more.
  pendingStarts_.clear();
  pendingRemovals_.clear();
  delayedRemovals_ = {};
  triggers_.ForgetOverlaps();
  updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
  for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updaterIndex_ = static_cast<std::int32_t>(i);
}

// ---------------------------------------------------------------- finding

Object* World::FindObject(std::string_view name) const {
  for (Object* o : objects_)
    if (o->activeInHierarchy_ && o->name == name) return o;
  return nullptr;
}

Object* World::FindObjectIncludingInactive(std::string_view name) const {
  for (Object* o : objects_)
    if (o->name == name) return o;
  return nullptr;
}

Object* World::FindByPath(std::string_view path) const {
  auto slash = path.find('/');
  // "A/B/C" looks for a root named A and asks it for "B/C". If several roots share the name, the
  // search goes on to the next when one lacks the rest of the path.
  std::string_view head = path.substr(0, slash);
  for (Object* o : objects_)
    if (!o->parent() && o->name == head) {
      if (slash == std::string_view::npos) return o;
      if (Object* found = o->FindChild(path.substr(slash + 1))) return found;
    }
  return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
  for (Object* o : objects_)
    if (o->activeInHierarchy_ && o->tag == tag) return o;
  return nullptr;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
  return out;
}

Object* World::FindTemplate(std::string_view name) const {
  for (Object* o : templates_)
    if (!o->parent() && o->name == name) return o;
  return nullptr;
}

Object* World::ById(std::uint32_t id) const {
  return slots_.ById(id);
}

std::vector<Object*> World::FindByComponentName(std::string_view typeName, bool includeInactive) const {
  std::vector<Object*> out;
  // Matches the exact registered type, not types derived from it, and an unknown name gives an
  // empty result. An object with several such components is listed once.
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) return out;
  for (Object* o : objects_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    for (auto& c : o->components_)
      if (c->type_ == t) {
        out.push_back(o);
        break;
      }
  }
  return out;
}

Component* World::FindUnique(const std::type_info& type) const {
  // The stored component pointer is returned only while its object's reference resolves, so an
  // entry left by a destroyed object counts as empty.
  for (const UniqueEntry& e : uniques_)
    if (e.type == type && e.object.Get()) return e.component;
  return nullptr;
}

bool World::Claim(const std::type_info& type, Component& c) {
  for (UniqueEntry& e : uniques_)
    if (e.type == type) {
      // A live holder keeps its claim, and claiming again with the same component still gives
      // true. An entry whose object is gone is taken over.
      if (e.object.Get()) return e.component == &c;
      e.object = c.objectRef();
      e.component = &c;
      return true;
    }
  uniques_.push_back({std::type_index(type), c.objectRef(), &c});
  return true;
}

// ---------------------------------------------------------------- the frame

void World::RunStarts() {
  // Moved out so that components added by a Start go into a fresh list and start on the next
  // frame.
  auto batch = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& [o, c] : batch) {
    if (!o || c->started_ || o->removing_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // queued again when enabled or activated
    c->started_ = true;
    c->Start();
  }
}

void World::RunUpdates() {
  // The count is fixed up front, so updaters added during the pass wait for the next frame. Access
  // is by index because adding one may reallocate the list.
  const std::size_t n = updaters_.size();
  std::size_t holes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (!c) {
      ++holes;
      continue;
    }
    if (c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->Update();
  }
  // Gaps are closed only after the pass and only when they are many: 100 gaps among 300 entries
  // qualify (400 > 300), 100 among 500 do not. The order is kept and each updaterIndex_ rewritten.
  if (holes > 64 && holes * 4 > updaters_.size()) {
    updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
    for (std::size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updaterIndex_ = static_cast<std::int32_t>(i);
  }
}

void World::Step() {
  stepping_ = true;
  ++clock_.frame;
  // The scaled step is rounded to whole units, so game time adds up exactly. At scale 0 it stands
  // still while unscaledTime runs on.
  clock_.lastDelta = std::llround(static_cast<double>(clock_.timeScale) * kUnitsPerFrame);
  clock_.time += clock_.lastDelta;
  clock_.unscaledTime += kUnitsPerFrame;

  // 1. controls. A fire pressed since the last step is held on this one even when it was let go
  // before it (a click inside one frame), so this step sees the pull once; a fire that goes down
  // is a press whoever holds it (a frontend, the automation, the bot).
  InputState next = pendingInput_;
  // A click released before the step arrives as a press with fire false: this step sees fire held
  // and pressed, the next sees neither.
  if (next.IsPressed(InputState::kFire)) next.fire = true;
  if (next.fire && !input_.fire) next.pressed.insert(InputState::kFire);
  for (const auto& b : next.held)
    if (!input_.held.count(b)) next.pressed.insert(b);
  input_ = next;
  // Presses and a captured binding last one step; movement, aim and held buttons stay until the
  // frontend changes them.
  pendingInput_.pressed.clear();
  pendingInput_.bound.reset();

  // 2. start and per-frame callbacks
  RunStarts();
  RunUpdates();

  // 3. bodies move, then trigger notices from overlap changes
  IntegrateBodies();
  triggers_.Update();

  // 4. routines whose waits end on this frame
  routines_.ResumeDue();

  // 5. removals
  FinishRemovals();
  options_.Tick();

  // From here on LoadScene replaces the scene directly. A deferred load goes before a finished
  // background one, so if both fall on one step the background scene is the one that stays.
  stepping_ = false;
  if (deferredScene_) {
    auto data = std::move(deferredScene_);
    ReplaceScene(*data, deferredSceneNumber_, std::move(deferredSceneArgument_));
  }
  if (pendingScene_.valid() &&
      (wallClockLoads_ ? Due(pendingScene_) : clock_.frame >= pendingSceneFrame_)) {
    try {
      // Taking the result empties the future, so isLoading() turns false before the new scene
      // wakes and its callbacks can ask for another load. An error from the read is rethrown here
      // and logged, and the old scene goes on.
      std::shared_ptr<SceneData> data = pendingScene_.get();
      ReplaceScene(*data, pendingSceneNumber_, std::move(pendingSceneArgument_));
    } catch (const std::exception& e) {
      LogError(std::string("scene ") + std::to_string(pendingSceneNumber_) + " was not loaded: " + e.what());
    }
  }
  if (afterStep) afterStep(*this);
}

// ---------------------------------------------------------------- services

void World::PlaySound(std::string clip, float volume, const Object* source) {
  if (clip.empty()) return;
  // Name and position are copied now, so the event keeps its meaning after the source is
  // destroyed.
  SoundEvent e{std::move(clip), volume, source ? source->ref() : ObjectRef{}, source ? source->name : std::string(),
               source && !source->Get<AudioSource>(), source ? source->position() : Vec3{}};
  frameSounds_.push_back(e);
  // frameSounds_ and soundLog_ have separate readers, so each is capped by itself in case its
  // reader never empties it. The 4097th event drops the oldest 2048, leaving 2049.
  if (frameSounds_.size() > 4096) frameSounds_.erase(frameSounds_.begin(), frameSounds_.begin() + 2048);
  soundLog_.push_back(std::move(e));
  if (soundLog_.size() > 4096) soundLog_.erase(soundLog_.begin(), soundLog_.begin() + 2048);
}

std::vector<SoundEvent> World::DrainSounds() {
  auto out = std::move(soundLog_);
  soundLog_.clear();
  return out;
}

void World::PlayEffect(EffectEvent e) {
  e.time = time();
  frameEffects_.push_back(std::move(e));
  if (frameEffects_.size() > 8192) frameEffects_.erase(frameEffects_.begin(), frameEffects_.begin() + 4096);
}

bool World::OpenUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  bool plain = std::none_of(url.begin(), url.end(), [](char c) {
    // Compared as unsigned, as bytes above 127 could otherwise be negative and be refused as
    // control characters.
    return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\' || c == '`';
  });
  if (!(starts("https://") || starts("http://")) || !plain || url.size() > 2048) {
    LogWarning("refused to open '" + url + "': only plain http and https addresses are opened");
    return false;
  }
  LogInfo("opening " + url);
  if (device_.openUrl) device_.openUrl(url);
  // True means the address was accepted, even when no frontend has set openUrl.
  return true;
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(int number, std::string argument) {
  // Read at once even during a step, so an unreadable file throws to the caller. A second call in
  // the same frame replaces the first; LoadSceneAsync keeps the first.
  auto data = ReadScene(assetsDir_, number);
  if (stepping_) {
    // Callers are inside this frame's callbacks: the scene changes when the frame ends, as
    // nothing may vanish under a running callback.
    deferredScene_ = std::move(data);
    deferredSceneNumber_ = number;
    deferredSceneArgument_ = std::move(argument);
    return;
  }
  ReplaceScene(*data, number, std::move(argument));
}

void World::LoadSceneAsync(int number, std::string argument) {
  if (pendingScene_.valid()) return;  // one load at a time; the first one wins
  pendingSceneNumber_ = number;
  pendingSceneArgument_ = std::move(argument);
  // Asked for during frame 10, the scene changes at the end of frame 11. With wallClockLoads this
  // number is not used.
  pendingSceneFrame_ = clock_.frame + 1;
  // Copied so that the background read does not touch the world.
  std::string dir = assetsDir_;
  // Without threads (the browser's build) the read happens when the load is due.
  pendingScene_ = InBackground([dir, number] { return ReadScene(dir, number); });
}

void World::ReplaceScene(const SceneData& scene, int number, std::string argument) {
  // Gathered before BuildScene adds the new roots to the same lists. They are references because
  // the callbacks run while one root is destroyed may affect another.
  std::vector<ObjectRef> oldRoots;
  for (Object* o : objects_)
    if (!o->parent()) oldRoots.push_back(o->ref());
  for (Object* o : templates_)
    if (!o->parent()) oldRoots.push_back(o->ref());
  std::vector<Object*> roots = BuildScene(*this, scene);  // throws, having removed what it built
  for (ObjectRef r : oldRoots)
    if (Object* o = r.Get()) DestroyNow(o);
  // Whatever the old scene left waiting is dropped before the new objects wake, since their own
  // Starts are queued by MakeLive below.
  pendingStarts_.clear();
  pendingRemovals_.clear();
  delayedRemovals_ = {};
  triggers_.ForgetOverlaps();
  // Set before the new objects wake, so that their Awake can read the scene number and argument.
  currentScene_ = number;
  sceneArgument_ = std::move(argument);
  // Before the new objects wake, so a scene that starts paused still can.
  clock_.timeScale = 1;
  for (Object* o : roots) MakeLive(*o);
}

}  // namespace engine
