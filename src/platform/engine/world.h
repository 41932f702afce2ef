#pragma once
// The running game: objects, the fixed-step frame loop, game time, random numbers, input, sounds
// and effects for the frontends, the device, settings and scene loading. Its routines and its
// trigger broad phase are members of their own (routine_scheduler.h, trigger_broad_phase.h).
#include <cstdint>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_clock.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/player_options.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/trigger_broad_phase.h"

namespace engine {

class ScrambledSettings;
class TextTable;
class Collider;
class Rigidbody;
class SceneBuilder;
struct SceneData;

// A language by its code in the text table ("en", "pt"); the table says which it speaks.
using Language = std::string;

// The kind of device the player used last; a hint may name its controls.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

struct Device {
  Language language = "en";
  InputDevice lastInput = InputDevice::KeyboardMouse;
  int screenWidth = 1280;   // pixels
  int screenHeight = 720;   // pixels
  int targetFrameRate = 60;
  bool quitRequested = false;
  // Hands a checked web address to the platform (the window frontend opens a browser).
  std::function<void(const std::string&)> openUrl;
  // The game's own settings by name ("store_page_url", "rewarded_video.ad_unit"), from its
  // settings file: the engine carries them for the game and reads none.
  std::map<std::string, std::string, std::less<>> gameSettings;
  // The game's setting of that name, "" when it has none.
  std::string Setting(std::string_view name) const {
    auto it = gameSettings.find(name);
    return it == gameSettings.end() ? std::string() : it->second;
  }
  // The stand-in rewarded-video service's loads fail (no network).
  bool videoLoadsFail = false;
  // The options screen waits for the next press of a key, mouse or pad button to bind: the
  // frontend hands that press over as InputState::bound instead of acting on it.
  std::optional<BindingDevice> bindingCapture;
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
  // Went down on this frame, "fire" too; a frontend adds a press as it comes, so one let go before
  // the step still counts once (the step holds such a fire for itself).
  std::set<std::string> pressed;
  static constexpr const char* kFire = "fire";  // the fire control's name among the presses
  // While a binding is captured: the input pressed, by its binding name; an empty name is a
  // cancel (Escape, the pad's Start).
  struct Bound {
    BindingDevice device = BindingDevice::KeyboardMouse;
    std::string name;
  };
  std::optional<Bound> bound;
  bool IsPressed(const std::string& b) const { return pressed.count(b) > 0; }
  bool IsHeld(const std::string& b) const { return held.count(b) > 0; }
};

struct SoundEvent {
  std::string clip;
  float volume = 1;
  ObjectRef source;
  std::string sourceName;
  // Where its source stood when it made the sound, for a frontend to pan and fade it by the
  // distance to the listener. Sounds without a source, and an AudioSource's one-shots (the
  // interface, announcements), have no place: they are heard alike everywhere.
  bool placed = false;
  Vec3 position;
};

// Something a frontend draws for a moment: a muzzle flash, blood, an explosion, a screen shake.
struct EffectEvent {
  std::string name;
  Vec3 position;
  float intensity = 1;
  Vec3 direction;
  float time = 0;  // game time it happened at; PlayEffect stamps it
  Color color{0, 0, 0, 0};  // for an effect that takes one (a splatter); alpha 0: its own
  float radius = 0;  // metres an effect reaches (a blast's); 0: its own size
};

struct WorldOptions {
  std::string assetsDir;  // empty: the built-in assets folder
  std::uint64_t seed = 1;
  Language language = "en";
  // How a background scene load completes. False (tests, headless and automation runs): at the
  // end of the frame after the one that asked for it, waiting for the read if need be, so the
  // same input replays the same frames. True (a window): at the end of the first frame after
  // the read is done, so a slow disk never stalls a frame.
  bool wallClockLoads = false;
};

class World {
 public:
  explicit World(const WorldOptions& options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  Object* CreateObject(std::string name, Object* parent = nullptr);
  // A copy of a whole hierarchy (usually a template) at a world position, with no parent.
  // References inside the copied hierarchy point to the copy.
  Object* Instantiate(const Object& original, Vec3 position, Object* parent = nullptr);
  Object* Instantiate(const Object& original) { return Instantiate(original, original.position()); }
  // A copy that setUp(copy) names, places and fills before it comes alive, so that its own
  // creation callbacks already see what setUp gave it.
  template <class SetUp>
  Object* InstantiateWith(const Object& original, SetUp&& setUp) {
    Object* copy = Copy(original, nullptr, false);
    setUp(*copy);
    MakeLive(*copy);
    return copy;
  }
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

  // ---- the ground the cameras keep their views within (a map's edges, x and z in metres);
  // none: the views go anywhere. Set by whatever lays the ground out, cleared when it goes.
  struct GroundBounds {
    Vec2 min, max;
  };
  void SetViewBounds(std::optional<GroundBounds> bounds) { viewBounds_ = bounds; }
  const std::optional<GroundBounds>& viewBounds() const { return viewBounds_; }

  // ---- the one component of a kind in this world (the crowd system, a scene's managers): kept
  // by type here, so that two worlds in one process never see each other's.
  template <class T>
  T* Unique() const {
    return static_cast<T*>(FindUnique(typeid(T)));
  }
  // The object of the world's one T, for tools; empty when there is none.
  template <class T>
  ObjectRef UniqueObject() const {
    const T* one = Unique<T>();
    return one ? one->objectRef() : ObjectRef{};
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
  std::int64_t frame() const { return clock_.frame; }
  std::int64_t timeUnits() const { return clock_.time; }
  float time() const { return static_cast<float>(static_cast<double>(clock_.time) / kTimeUnitsPerSecond); }
  float unscaledTime() const { return static_cast<float>(static_cast<double>(clock_.unscaledTime) / kTimeUnitsPerSecond); }
  float deltaTime() const { return static_cast<float>(static_cast<double>(clock_.lastDelta) / kTimeUnitsPerSecond); }
  float unscaledDeltaTime() const { return 1.0f / kFramesPerSecond; }
  float timeScale() const { return clock_.timeScale; }
  void SetTimeScale(float s) { clock_.timeScale = s < 0 ? 0 : s; }
  // Called after every step, for frontends and tools that watch the world.
  std::function<void(World&)> afterStep;
  int RoutineCount() const { return routines_.count(); }

  // ---- services
  Random& random() { return random_; }
  const Random& random() const { return random_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  InputState& input() { return input_; }
  // The controls that take effect at the start of the next frame.
  InputState& pendingInput() { return pendingInput_; }
  void SetSettings(ScrambledSettings* s) { settings_ = s; }
  ScrambledSettings* settings() const { return settings_; }
  // The player's options (player_options.h); the app opens their file in the profile folder.
  OptionsStore& options() { return options_; }
  const OptionsStore& options() const { return options_; }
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
  // Every load may hand the new scene an argument, a word of how it was asked for, which the
  // scene reads as sceneArgument(); the game gives it its meaning (a retry), the engine none. A
  // plain load hands none.
  // Replaces the current scene at once; throws SceneError (scene_loader.h) when the file is bad,
  // leaving the current scene as it was.
  void LoadScene(int number, std::string argument = {});
  // Starts reading the scene in the background; the old scene stays until the new one is ready,
  // at the end of a later frame (WorldOptions::wallClockLoads says which).
  void LoadSceneAsync(int number, std::string argument = {});
  bool isLoading() const { return pendingScene_.valid(); }
  int currentScene() const { return currentScene_; }
  const std::string& sceneArgument() const { return sceneArgument_; }
  // Replaces the current scene with already-read scene data (tests build scenes from text). A
  // new scene starts at time scale 1, whatever the old one had set (an end panel's pause).
  void ReplaceScene(const SceneData& scene, int number, std::string argument = {});
  void ClearScene();

 private:
  // Object, Component and the colliders tell the world of their lifecycle; the scene builder
  // makes and removes objects outside a frame.
  friend class Object;
  friend class Component;
  friend class Collider;
  friend class Rigidbody;
  friend class SceneBuilder;

  struct DelayedRemoval {
    std::int64_t wake;
    ObjectRef object;
    bool operator>(const DelayedRemoval& o) const { return wake > o.wake; }
  };

  RoutineScheduler& routines() { return routines_; }
  TriggerBroadPhase& triggers() { return triggers_; }
  void RegisterBody(Rigidbody* b);
  void UnregisterBody(Rigidbody* b);
  void ObjectActivated(Object& o);
  void ObjectDeactivated(Object& o);
  void MakeLive(Object& root);
  Object* NewObject(bool isTemplate);
  // A copy of a hierarchy that does not run yet (MakeLive starts it), optionally as a template.
  Object* Copy(const Object& src, Object* parent, bool asTemplate);
  // Removes a hierarchy at once, callbacks included: for loaders and teardown, never mid-frame.
  void DestroyNow(Object* o);
  void ComponentAdded(Object& o, Component& c);

  Component* FindUnique(const std::type_info& type) const;
  bool Claim(const std::type_info& type, Component& c);
  void RunStarts();
  void RunUpdates();
  void IntegrateBodies();
  void FinishRemovals();
  void Activate(Object& o);
  void Deactivate(Object& o);
  Object* CopyHierarchy(const Object& src, Object* parent, bool asTemplate, std::vector<std::pair<ObjectRef, ObjectRef>>& map);
  void Unlist(Object* o);

  std::string assetsDir_;
  Random random_;
  Device device_;
  std::optional<GroundBounds> viewBounds_;
  InputState input_, pendingInput_;
  ScrambledSettings* settings_ = nullptr;
  OptionsStore options_;
  std::unique_ptr<const TextTable> texts_;

  ObjectTable slots_{*this};
  std::vector<Object*> objects_;    // live objects, in creation order
  std::vector<Object*> templates_;  // the scene's templates
  std::vector<std::pair<Object*, Component*>> pendingStarts_;
  std::vector<Component*> updaters_;
  std::vector<ObjectRef> pendingRemovals_;
  std::priority_queue<DelayedRemoval, std::vector<DelayedRemoval>, std::greater<DelayedRemoval>> delayedRemovals_;

  GameClock clock_;
  RoutineScheduler routines_{clock_};
  bool stepping_ = false;
  std::shared_ptr<SceneData> deferredScene_;
  int deferredSceneNumber_ = -1;
  std::string deferredSceneArgument_;

  struct UniqueEntry {
    std::type_index type;
    ObjectRef object;  // guards the pointer: the component lives as long as its object
    Component* component;
  };
  std::vector<UniqueEntry> uniques_;

  std::vector<SoundEvent> soundLog_, frameSounds_;
  std::vector<EffectEvent> frameEffects_;

  TriggerBroadPhase triggers_;
  std::vector<Rigidbody*> bodies_;

  int currentScene_ = -1;
  std::string sceneArgument_;  // what the current scene's load handed it
  int pendingSceneNumber_ = -1;
  std::string pendingSceneArgument_;
  std::future<std::shared_ptr<SceneData>> pendingScene_;
  std::int64_t pendingSceneFrame_ = 0;  // the frame at whose end it completes (input-determined loads)
  bool wallClockLoads_ = false;
};

}  // namespace engine
