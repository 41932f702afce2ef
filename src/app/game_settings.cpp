#include "app/game_settings.h"

#include <cstdlib>
#include <exception>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/os.h"
#include "platform/engine/world.h"

namespace app {

// The game's settings file; the scrambling key of the profile lives there (obfuscation only).
nlohmann::json ReadSettings(const std::string& assetsDir) {
  std::ifstream in(engine::os::Utf8Path(assetsDir + "/config/settings.json"));
  if (!in) return nlohmann::json::object();
  try {
    return nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    engine::LogWarning(std::string("config/settings.json is unreadable, using defaults: ") + e.what());
    return nlohmann::json::object();
  }
}

std::string ScrambleKey(const nlohmann::json& settings) {
  // A variable that is set but empty counts as unset and falls through to the settings.
  if (const char* env = std::getenv("WAVEBREAK_SCRAMBLE_KEY"); env && *env) return env;
  // The contains test comes first because operator[] on a const json must not be given a missing
  // key.
  if (settings.contains("settings_scramble_key") && settings["settings_scramble_key"].is_string())
    return settings["settings_scramble_key"].get<std::string>();
  return "wb-7f3a91c2-profile";
}


void ApplySettings(const nlohmann::json& settings, engine::Device& device) {
  // Every string the file gives is a setting of the game's, by name; a section's by "section.name".
  for (const auto& [name, value] : settings.items()) {
    if (value.is_string() && name != "settings_scramble_key") device.gameSettings[name] = value.get<std::string>();
    if (!value.is_object()) continue;
    for (const auto& [inner, v] : value.items())
      if (v.is_string()) device.gameSettings[name + "." + inner] = v.get<std::string>();
  }
  if (settings.contains("rewarded_video") && settings["rewarded_video"].is_object()) {
    const auto& v = settings["rewarded_video"];
    if (v.contains("fail_loads") && v["fail_loads"].is_boolean()) device.videoLoadsFail = v["fail_loads"].get<bool>();
  }
}

}  // namespace app
