#pragma once
// A headless world for the kit's tests: real scene files or small fixture scenes given as text,
// stepped frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#include "platform/kit/kit.h"

namespace kittest {

class KitTest : public ::testing::Test {
 public:
  // The engine's components and the kit's, under the kit's own names: the game's rules are not
  // linked here.
  void SetUp() override {
    engine::RegisterEngineComponents();
    kit::RegisterKitComponents();
  }

  void LoadScene(int number) { world.LoadScene(number); }
  // A fixture scene; its imports come from the real assets folder.
  void LoadText(const std::string& json) { world.ReplaceScene(*engine::ParseSceneText(world.assetsDir(), json), 99); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * engine::kFramesPerSecond + 0.5f)); }
  engine::Object* Find(const std::string& name) { return world.FindObjectIncludingInactive(name); }
  template <class T>
  T* Get(const std::string& name) {
    engine::Object* o = Find(name);
    return o ? o->Get<T>() : nullptr;
  }
  void Hold(engine::Vec2 move, bool fire = false) {
    world.pendingInput().move = move;
    world.pendingInput().fire = fire;
  }

  engine::World world;
};

}  // namespace kittest
