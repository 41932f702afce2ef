// The automation interface fed any lines: every line gets one JSON reply and nothing else
// happens to the process. Runs are kept short so that a long `run` is not taken for a hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/automation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "rules/registration.h"

namespace {

struct Rig {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::Automation> automation;
};

Rig& TheRig() {
  static Rig rig = [] {
    engine::SetLogEcho(false);
    game::RegisterAllComponents();
    Rig r;
    r.world = std::make_unique<engine::World>(engine::WorldOptions{std::string(WAVEBREAK_TEST_FIXTURES) + "/assets"});
    r.automation = std::make_unique<engine::Automation>(*r.world);
    return r;
  }();
  return rig;
}

// A run of more than a second of frames only costs time: left out.
bool TooLong(const std::string& line) {
  try {
    const auto c = nlohmann::json::parse(line);
    if (!c.is_object() || c.value("op", "") != "run") return false;
    if (c.contains("frames") && c["frames"].is_number() && c["frames"].get<double>() > 60) return true;
    if (c.contains("seconds") && c["seconds"].is_number() && c["seconds"].get<double>() > 1) return true;
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rig& rig = TheRig();
  rig.world->ClearScene();  // each input from the same empty world
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    if (TooLong(line)) continue;
    const std::string reply = rig.automation->Handle(line);
    if (!nlohmann::json::accept(reply)) __builtin_trap();  // every reply is one JSON value
  }
  engine::DrainLog();
  return 0;
}
