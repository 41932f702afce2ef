#pragma once
// One game world for the rules tests: a real settings store in a fresh folder, the real engine
// without a window, and a scene read from a fixture file or from text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../test_support.h"
#include "platform/engine/object.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/registration.h"

namespace rules_test {

inline engine::WorldOptions Options(engine::Language language, std::uint64_t seed) {
  game::RegisterAllComponents();
  engine::WorldOptions o;
  o.language = language;
  o.seed = seed;
  return o;
}

class Game {
 public:
  explicit Game(engine::Language language = "en", std::uint64_t seed = 1)
      : store_(dir_.path()), prefs_(store_, "rules-test"), world_(Options(language, seed)) {
    world_.SetSettings(&prefs_);
  }

  engine::World& world() { return world_; }
  engine::ScrambledSettings& prefs() { return prefs_; }

  // Replaces the scene; creation callbacks run now, start callbacks on the first frame.
  void LoadText(const std::string& text) { world_.ReplaceScene(*engine::ParseSceneText(world_.assetsDir(), text), 1); }
  void LoadFixture(const std::string& name) {
    LoadText(testing_support::ReadFile(testing_support::FixturePath("rules/" + name)));
  }

  void Run(int frames) {
    for (int f = 0; f < frames; ++f) world_.Step();
  }
  void RunSeconds(float seconds) { Run(static_cast<int>(seconds * engine::kFramesPerSecond + 0.5f)); }
  // Steps until the condition holds; a failure for the caller to assert when it did not within
  // the frames given.
  ::testing::AssertionResult RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return ::testing::AssertionSuccess();
      world_.Step();
    }
    if (done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the condition did not hold within " << maxFrames << " frames";
  }

  // The object at the path; a missing one ends the calling test.
  engine::Object& Object(const std::string& path) {
    engine::Object* o = world_.FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string Text(const std::string& path) { return Object(path).Get<engine::Text>()->text; }
  bool Shown(const std::string& path) { return Object(path).activeSelf(); }

  // The scene's one component of a type; none or several end the calling test.
  template <class T>
  T& Only() {
    auto all = world_.FindComponents<T>(true);
    if (all.size() != 1) throw std::runtime_error(std::to_string(all.size()) + " components of the asked type, not one");
    return *all.front();
  }

 private:
  testing_support::TempDir dir_;
  engine::PersistentSettings store_;
  engine::ScrambledSettings prefs_;
  engine::World world_;
};

}  // namespace rules_test
