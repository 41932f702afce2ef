#pragma once
// One game as every way in starts it (the desktop's command line, the browser's page): the
// components registered, the world with its texts, the profile store under its scrambled layer,
// the player's options, the game's settings and the automation interface, made in one order and
// taken down in the reverse.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace engine {
class Automation;
class PersistentSettings;
class ScrambledSettings;
}  // namespace engine

namespace app {

struct SessionConfig {
  std::uint64_t seed = 1;
  engine::Language language = engine::Language::English;
  bool wallClockLoads = false;  // the window's: a background load is due once its read is done
  int width = 1280, height = 720;  // the screen the world lays its canvas out for, in pixels
  std::string profileDir;          // where the profile and the options live
};

// What stopped a session from starting, as one line for the player.
class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameSession {
 public:
  // Throws SessionError naming what could not start (a text table, the profile folder).
  explicit GameSession(const SessionConfig& config);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::World& world() { return *world_; }
  engine::Automation& automation() { return *automation_; }
  engine::PersistentSettings& store() { return *store_; }
  const std::string& profileDir() const { return profileDir_; }

  // Writes what still waits, the options and then the profile, and takes the world down; one
  // line for each that could not be written (empty: everything is on disk).
  std::vector<std::string> Close();

 private:
  std::string profileDir_;
  std::unique_ptr<engine::PersistentSettings> store_;
  std::unique_ptr<engine::ScrambledSettings> prefs_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::Automation> automation_;
};

}  // namespace app
