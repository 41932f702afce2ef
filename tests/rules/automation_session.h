#pragma once
// A game driven in-process through the automation interface, with a real profile store in a
// folder: what the whole-game and window tests use to play as a test player would. It answers
// the engine's ops and the kit's; the app's own come with tests/e2e/app_session.h.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/automation.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/world.h"
#include "platform/kit/kit.h"
#include "rules/registration.h"

namespace testing_support {

class AutomationSession {
 public:
  explicit AutomationSession(const std::string& profileDir)
      : store_(profileDir), prefs_(store_, "session-key"), automation_(world_) {
    world_.SetSettings(&prefs_);
    kit::AddKitOps(automation_, world_);
  }
  // One command; a reply that is not ok ends the calling test with both.
  nlohmann::json Do(const nlohmann::json& command) {
    nlohmann::json reply = nlohmann::json::parse(automation_.Handle(command.dump()));
    if (reply["ok"] != true) throw std::runtime_error(command.dump() + " -> " + reply.dump());
    return reply;
  }
  nlohmann::json State() { return Do({{"op", "state"}, {"component", "HordeManagerScript"}})["fields"]; }
  // Shoots down every living zombie on the map; returns how many were hit.
  int KillAll() {
    int n = 0;
    nlohmann::json found = Do({{"op", "find"}, {"component", "Health"}});
    for (auto& o : found["objects"]) {
      if (o["tag"] == "Player" || !o["activeInHierarchy"].get<bool>()) continue;
      Do({{"op", "damage"}, {"id", o["id"]}, {"amount", 100000}});
      ++n;
    }
    return n;
  }
  engine::World& world() { return world_; }
  engine::Automation& automation() { return automation_; }

 private:
  // The game's components and bindable actions, registered before the world is made (as the
  // game's own start does): the world reads the player's bindings of the actions it knows then.
  struct Registered {
    Registered() { game::RegisterAllComponents(); }
  } registered_;
  engine::PersistentSettings store_;
  engine::ScrambledSettings prefs_;
  engine::World world_;
  engine::Automation automation_;
};

}  // namespace testing_support
