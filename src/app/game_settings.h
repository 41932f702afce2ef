#pragma once
// The game's own settings file (assets/config/settings.json): the profile's scrambling key, the
// store page, the rewarded-video service's identifiers. Read by every way the game starts (the
// desktop's command line, the browser's page).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
struct Device;
}

namespace app {

// The settings, or an empty object (reported) when the file is missing or unreadable.
nlohmann::json ReadSettings(const std::string& assetsDir);
// The profile's scrambling key (obfuscation only): $WAVEBREAK_SCRAMBLE_KEY, else the settings'.
std::string ScrambleKey(const nlohmann::json& settings);
// The game's settings into the device, by name (the store page, the video service's identifiers),
// and whether the stand-in video service's loads fail.
void ApplySettings(const nlohmann::json& settings, engine::Device& device);

}  // namespace app
