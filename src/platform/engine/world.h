#pragma once
// The running game: objects, the fixed-step frame loop, game time, routines, random numbers,
// input, sounds and effects for the frontends, the device, settings and scene loading.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class ScrambledSettings;
class TextTable;
class Collider;
class Rigidbody;
struct SceneData;

// Game time is counted in whole units of 1/60000 s, so that waits never drift: a 60 Hz frame at
// time scale 1 is exactly 1000 units.
inline constexpr std::int64_t kTimeUnitsPerSecond = 60000;
inline constexpr std::int64_t kUnitsPerFrame = 1000;
inline constexpr int kFramesPerSecond = 60;
std::int64_t SecondsToUnits(float seconds);

enum class Language { English, Portuguese };

struct Device {
  Language language = Language::English;
  int screenWidth = 1280;   // pixels
  int screenHeight = 720;   // pixels
  int targetFrameRate = 60;
  bool quitRequested = false;
  // Hands a checked web address to the platform (the window frontend opens a browser).
  std::function<void(const std::string&)> openUrl;
  bool Portuguese() const { return language == Language::Portuguese; }
};

// One uniform generator for the whole game, seeded once; the same seed and input replay the
// same game. The distributions are our own so that results do not depend on the standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // Uniform integer in [lo, hi): the upper bound is excluded; lo when hi <= lo.
  int RangeInt(int lo, int hi);
  // Uniform float in [lo, hi], both ends included.
  float RangeFloat(float lo, float hi);
  std::uint64_t Next();

 private:
  std::uint64_t s_[4];
};

// Controls held by the player, fed by a frontend or the automation interface. Directions are on
// the ground plane: x to the right, y forward (world z).
struct InputState {
  Vec2 move;
  Vec2 aim;
  bool fire = false;
  std::set<std::string> held;      // named buttons: "reload", "grenade", "medkit", "shop", "pause", "slot1"...
  std::set<std::string> pressed;   // went down on this frame
  bool IsPressed(const std::string& b) const { return pressed.count(b) > 0; }
  bool IsHeld(const std::string& b) const { return held.count(b) > 0; }
};

struct SoundEvent {
  std::string clip;
  float volume = 1;
  ObjectRef source;
  std::string sourceName;
};

// Something a frontend draws for a moment: a muzzle flash, blood, an explosion, a screen shake.
struct EffectEvent {
  std::string name;
  Vec3 position;
  float intensity = 1;
  Vec3 direction;
};

struct WorldOptions {
  std::string assetsDir;  // empty: the built-in assets folder
  std::uint64_t seed = 1;
  Language language = Language::English;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // A copy of a whole hierarchy (usually a template) at a world position, with no parent.
  // References inside the copied hierarchy point to the copy.
  Object* Instantiate(const Object& original, Vec3 position, Object* parent = nullptr);
  Object* Instantiate(const Object& original) { return Instantiate(original, original.position()); }
  // Removal happens at the end of the frame (or after the delay, in scaled game time).
  void Remove(Object* o);
  void Remove(Object* o, float delaySeconds);

  const std::vector<Object*>& objects() const { return objects_; }
  const std::vector<Object*>& templates() const { return templates_; }
  Object* FindObject(std::string_view name) const;          // active objects only
  Object* FindObjectIncludingInactive(std::string_view name) const;
  Object* FindByPath(std::string_view path) const;          // "Root/Child", active or not
  Object* FindWithTag(std::string_view tag) const;          // active objects only
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  Object* FindTemplate(std::string_view name) const;
  Object* ById(std::uint32_t id) const;
  template <class T>
  T* FindComponent() const {
    for (Object* o : objects_)
      if (o->activeInHierarchy())
        if (T* t = o->Get<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Object* o : objects_)
      if (includeInactive || o->activeInHierarchy())
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  std::vector<Object*> FindByComponentName(std::string_view typeName, bool includeInactive = false) const;

  // ---- the one component of a kind in this world (the crowd system, a scene's managers): kept
  // by type here, so that two worlds in one process never see each other's.
  template <class T>
  T* Unique() const {
    return static_cast<T*>(FindUnique(typeid(T)));
  }
  // Makes c the world's one T unless a live one is already there; true when c is the one now.
  template <class T>
  bool ClaimUnique(T& c) {
    return Claim(typeid(T), c);
  }

  // ---- the frame
  // One fixed 60 Hz frame: input, start and per-frame callbacks, physics and triggers, routines,
  // removals.
  void Step();
  std::int64_t frame() const { return frame_; }
  std::int64_t timeUnits() const { return time_; }
  float time() const { return static_cast<float>(static_cast<double>(time_) / kTimeUnitsPerSecond); }
  float unscaledTime() const { return static_cast<float>(static_cast<double>(unscaledTime_) / kTimeUnitsPerSecond); }
  float deltaTime() const { return static_cast<float>(static_cast<double>(lastDelta_) / kTimeUnitsPerSecond); }
  float unscaledDeltaTime() const { return 1.0f / kFramesPerSecond; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // Called after every step, for frontends and tools that watch the world.
  std::function<void(World&)> afterStep;

  // ---- routines (used by Component and the awaitables)
  std::uint32_t AdoptRoutine(Routine::Handle h, Component* owner);
  void ResumeRoutine(std::uint32_t slot);
  void StopRoutines(Component* owner);
  void WaitScaled(std::uint32_t slot, float seconds);
  void WaitUnscaledFor(std::uint32_t slot, float seconds);
  void WaitNextFrame(std::uint32_t slot);
  int RoutineCount() const { return liveRoutines_; }

  // ---- services
  Random& random() { return random_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  InputState& input() { return input_; }
  // The controls that take effect at the start of the next frame.
  InputState& pendingInput() { return pendingInput_; }
  void SetSettings(ScrambledSettings* s) { settings_ = s; }
  ScrambledSettings* settings() const { return settings_; }
  ScrambledSettings& prefs() const;
  const std::string& assetsDir() const { return assetsDir_; }
  // Read with the world: a broken table stops the game before anything shows (text_table.h).
  const TextTable& texts() const { return *texts_; }

  void PlaySound(std::string clip, float volume, const Object* source);
  std::vector<SoundEvent> DrainSounds();           // for the automation `sounds` op
  std::vector<SoundEvent>& frameSounds() { return frameSounds_; }   // the frontend empties it
  void PlayEffect(EffectEvent e);
  std::vector<EffectEvent>& frameEffects() { return frameEffects_; }
  // Opens an http or https address through the platform; anything else is refused and logged.
  bool OpenUrl(const std::string& url);
  void Quit() { device_.quitRequested = true; }

  // ---- scenes
  // Replaces the current scene at once; throws SceneError (scene_loader.h) when the file is bad,
  // leaving the current scene as it was.
  void LoadScene(int number);
  // Starts reading the scene in the background; the old scene stays until the new one is ready,
  // at the end of a later frame.
  void LoadSceneAsync(int number);
  bool isLoading() const { return pendingScene_.valid(); }
  int currentScene() const { return currentScene_; }
  // Replaces the current scene with already-read scene data (tests build scenes from text).
  void ReplaceScene(const SceneData& scene, int number);
  void ClearScene();

  // ---- colliders (triggers.cpp)
  void RegisterCollider(Collider* c);
  void UnregisterCollider(Collider* c);
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // An object with registered colliders moved: keeps the broad phase's buckets current.
  void CollidersMoved(Object& o);
  void RegisterBody(Rigidbody* b);
  void UnregisterBody(Rigidbody* b);

  // ---- used by Object and the scene loader
  void ObjectActivated(Object& o);
  void ObjectDeactivated(Object& o);
  void MakeLive(Object& root);
  Object* NewObject(bool isTemplate);
  // A copy of a hierarchy that does not run yet (MakeLive starts it), optionally as a template.
  Object* Copy(const Object& src, Object* parent, bool asTemplate);
  // Removes a hierarchy at once, callbacks included: for loaders and teardown, never mid-frame.
  void DestroyNow(Object* o);
  void ComponentAdded(Object& o, Component& c);

 private:
  struct RoutineSlot {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    bool running = false;
    bool cancelled = false;
  };
  struct Waiter {
    std::int64_t wake;
    std::uint64_t seq;
    std::uint32_t slot, generation;
    std::int64_t minFrame;
    bool operator>(const Waiter& o) const { return wake != o.wake ? wake > o.wake : seq > o.seq; }
  };
  struct DelayedRemoval {
    std::int64_t wake;
    ObjectRef object;
    bool operator>(const DelayedRemoval& o) const { return wake > o.wake; }
  };
  using WaiterQueue = std::priority_queue<Waiter, std::vector<Waiter>, std::greater<Waiter>>;

  Component* FindUnique(const std::type_info& type) const;
  bool Claim(const std::type_info& type, Component& c);
  void FreeRoutine(std::uint32_t slot);
  void ResumeDue(WaiterQueue& q, std::int64_t now);
  void RunStarts();
  void RunUpdates();
  void UpdateTriggers();
  void IntegrateBodies();
  void FinishRemovals();
  void Activate(Object& o);
  void Deactivate(Object& o);
  Object* CopyHierarchy(const Object& src, Object* parent, bool asTemplate, std::vector<std::pair<ObjectRef, ObjectRef>>& map);
  void Unlist(Object* o);

  std::string assetsDir_;
  Random random_;
  Device device_;
  InputState input_, pendingInput_;
  ScrambledSettings* settings_ = nullptr;
  std::unique_ptr<const TextTable> texts_;

  std::vector<Object*> objects_;    // live objects, in creation order
  std::vector<Object*> templates_;  // the scene's templates
  std::vector<std::pair<Object*, Component*>> pendingStarts_;
  std::vector<Component*> updaters_;
  std::vector<ObjectRef> pendingRemovals_;
  std::priority_queue<DelayedRemoval, std::vector<DelayedRemoval>, std::greater<DelayedRemoval>> delayedRemovals_;

  std::int64_t frame_ = 0, time_ = 0, unscaledTime_ = 0, lastDelta_ = 0;
  float timeScale_ = 1;

  std::vector<RoutineSlot> routines_;
  std::vector<std::uint32_t> freeRoutines_;
  int liveRoutines_ = 0;
  std::uint64_t waitSeq_ = 0;
  WaiterQueue scaledWaiters_, unscaledWaiters_;
  std::vector<Waiter> nextFrame_;
  bool stepping_ = false;
  std::shared_ptr<SceneData> deferredScene_;
  int deferredSceneNumber_ = -1;

  struct UniqueEntry {
    std::type_index type;
    ObjectRef object;  // guards the pointer: the component lives as long as its object
    Component* component;
  };
  std::vector<UniqueEntry> uniques_;

  std::vector<SoundEvent> soundLog_, frameSounds_;
  std::vector<EffectEvent> frameEffects_;

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  // The trigger broad phase. Triggers are few and tested every frame; the other colliders (a
  // whole crowd's bodies) stay in square cells by where their object stands, moved between cells
  // as their objects move, so a frame touches only what stands near a trigger.
  struct Overlap {
    std::uint64_t a, b;  // collider keys, a < b when both are triggers; else a is the trigger
    ObjectRef objectA, objectB;
    Collider *colliderA, *colliderB;  // valid while their objects live
  };
  void PlaceCollider(Collider* c);
  void UnplaceCollider(Collider* c);
  void PlaceNewColliders();
  std::vector<Collider*> unplaced_, triggers_, oversize_;
  // Cells by key in one open-addressed table: a crowd refiles hundreds of bodies a frame.
  class ColliderCells {
   public:
    std::vector<Collider*>& operator[](std::uint64_t key);
    const std::vector<Collider*>* Find(std::uint64_t key) const;

   private:
    std::size_t Slot(std::uint64_t key) const;
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> index_;  // into cells_, for the keys in use
    std::vector<std::vector<Collider*>> cells_;
  };
  ColliderCells solidCells_;
  float cellReach_ = 0;  // how far a collider kept in a cell reaches from its object's position
  std::vector<Overlap> overlaps_, nowOverlaps_;  // sorted by keys

  int currentScene_ = -1;
  int pendingSceneNumber_ = -1;
  std::future<std::shared_ptr<SceneData>> pendingScene_;
};

}  // namespace engine
