/*
 * Reads the game's JSON settings and passes them on as a scrambling key and as fields of the
 * engine's device. ReadSettings yields an object even when it fails, so the other two functions
 * can be called on its result without checking. They test each value's presence and type and
 * ignore a wrong one, leaving the fallback or the device's present value in force.
 */
#include "app/game_settings.h"

#include <cstdlib>
#include <exception>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace app {

// The game's settings file; the scrambling key of the profile lives there (obfuscation only).
nlohmann::json ReadSettings(const std::string& assetsDir) {
  std::ifstream in(assetsDir + "/config/settings.json");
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
  if (settings.contains("store_page_url") && settings["store_page_url"].is_string())
    device.storePage = settings["store_page_url"].get<std::string>();
  if (settings.contains("rewarded_video") && settings["rewarded_video"].is_object()) {
    const auto& v = settings["rewarded_video"];
    if (v.contains("app_id") && v["app_id"].is_string()) device.videoAppId = v["app_id"].get<std::string>();
    if (v.contains("ad_unit") && v["ad_unit"].is_string()) device.videoAdUnit = v["ad_unit"].get<std::string>();
    if (v.contains("fail_loads") && v["fail_loads"].is_boolean()) device.videoLoadsFail = v["fail_loads"].get<bool>();
  }
}

}  // namespace app
