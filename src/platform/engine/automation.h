#pragma once
// The automation interface: one JSON command per line in, exactly one JSON reply per line out.
// Tests and tools drive the game through it as a player would. Ops that need more than the
// engine (teleport, damage, screenshot) are added by the layers that can serve them.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/math.h"

namespace engine {

class World;
class Object;

class Automation {
 public:
  using Json = nlohmann::json;
  // A handler returns the reply's fields; it throws AutomationError for a bad command.
  using Handler = std::function<Json(const Json& command)>;

  explicit Automation(World& world);
  // Adds an op (or replaces one of that name); `usage` says what it takes and gives, for the
  // list the "ops" op answers with.
  void AddOp(const std::string& name, std::string usage, Handler handler);

  // One line in, one line out (without the newline). Never throws.
  std::string Handle(const std::string& line);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

  // Finds an object by "id", "path" or "name" in a command (tag too where `allowTag`); throws
  // AutomationError naming what is missing.
  Object* Target(const Json& command, bool allowTag = false) const;

 private:
  struct Op {
    std::string usage;
    Handler handler;
  };
  Json Dispatch(const Json& command);
  World& world_;
  std::map<std::string, Op> ops_;
  bool quit_ = false;
};

class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's arguments, checked where they enter: each throws AutomationError naming the
// argument when it is missing, of the wrong kind or out of range.
// A whole number from lo to hi (`what` says what it is, for the message).
std::int64_t WholeArg(const nlohmann::json& command, const char* name, std::int64_t lo, std::int64_t hi, const char* what);
// A number a float holds.
float FloatArg(const nlohmann::json& command, const char* name);
// [x, y, z] inside the world (kWorldLimit).
Vec3 PlaceArg(const nlohmann::json& command, const char* name);

// Reads commands from `in` until it ends or a quit; replies on `out`, flushed per line.
int RunAutomation(Automation& automation, std::istream& in, std::ostream& out);

}  // namespace engine
