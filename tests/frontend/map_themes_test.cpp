// The maps' looks as data: each horde map finds its theme by the file's order, and a broken
// entry is refused naming the file, the theme and the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/sdl/map_painter.h"
#include "frontend/sdl/map_themes.h"

namespace {

using frontend::MapThemes;
using nlohmann::json;

// The expected array is indexed by map number, and maps start at 1, so its first slot is only a
// filler. Each of the 14 maps goes through ThemeOfMap and then Named, so moving an entry in the
// themes file can break a map that was not edited.
TEST(MapThemes, EveryHordeMapFindsItsThemeInTheFilesOrder) {
  const MapThemes themes = MapThemes::Read(WAVEBREAK_DEFAULT_ASSETS);
  // The specific keys come first: "desert_city" is not "desert", "city_3" is not "city".
  const char* expected[] = {"",        "city",    "factory",  "desert",   "arena",    "tutorial", "woods",   "corridor",
                            "hell",    "desert_city", "village", "hospital", "church", "docks",    "city_3"};
  for (int map = 1; map <= 14; ++map) EXPECT_EQ(themes.Named(frontend::ThemeOfMap(map)).name, expected[map]) << map;
  EXPECT_EQ(themes.Named("Moon Base").name, "desert");  // matched loosely, in any case
  // Addresses are compared here, so a name that matches nothing must give the default entry itself
  // and not an equal copy.
  EXPECT_EQ(&themes.Named("moon"), &themes.Named("default"));
  EXPECT_EQ(themes.Named("moon").floor, 0x66666Au);
}

TEST(MapThemes, BrokenEntriesAreRefusedNamingFileAndTheme) {
  // A complete, valid theme. Each case below copies it and spoils one thing, so the error can only
  // come from that change.
  const json theme = json::parse(R"({"name": "moon", "keys": ["moon"],
      "floorStyle": "dirt", "floor": "#102030", "floor2": "#102030", "noise": 0.5,
      "wallStyle": "rock", "wallTop": "#102030", "wallFace": "#102030", "wallEdge": "#102030",
      "propStyle": "crate", "prop": "#102030", "propDark": "#102030",
      "canopy": "#102030", "canopyDark": "#102030",
      "liquid": "water", "liquid1": "#102030", "liquid2": "#102030", "outside": "#102030"})");
  // The default theme carries neither a name nor keys; giving it keys is refused further down.
  json fallback = theme;
  fallback.erase("name");
  fallback.erase("keys");
  // Each pair holds a change and a text that the error must contain. It is searched for as a part,
  // so the list of wall styles may go on after "concrete". Without a name the message counts the
  // theme's place from 1, hence "theme 1".
  const std::pair<std::function<void(json&)>, const char*> cases[] = {
      {[](json& t) { t["floor"] = "#1020"; }, "m.json: theme 'moon': 'floor' must be a colour \"#RRGGBB\""},
      {[](json& t) { t["outside"] = 1056816; }, "m.json: theme 'moon': 'outside' must be a colour \"#RRGGBB\""},
      {[](json& t) { t.erase("wallEdge"); }, "m.json: theme 'moon': 'wallEdge' is missing"},
      {[](json& t) { t["wallStyle"] = "glass"; }, "m.json: theme 'moon': 'wallStyle' must be one of building, concrete"},
      {[](json& t) { t["noise"] = 2; }, "m.json: theme 'moon': 'noise' must be a number from 0 to 1"},
      {[](json& t) { t["keys"] = json::array({"Moon"}); }, "m.json: theme 'moon': key 'Moon' must be lower case"},
      {[](json& t) { t["keys"] = json::array({""}); }, "m.json: theme 'moon': 'keys' must be a list of lower-case names"},
      {[](json& t) { t["glow"] = "#ffffff"; }, "m.json: theme 'moon': unknown field 'glow'"},
      {[](json& t) { t.erase("name"); }, "m.json: theme 1: 'name' is missing"},
  };
  // Gives the message of a refusal, or an empty string when the file parses. Only ThemeError is
  // caught, so another kind of exception fails the test.
  auto errorOf = [](const json& file) {
    try {
      MapThemes::Parse(file.dump(), "m.json");
    } catch (const frontend::ThemeError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  for (auto& [change, expected] : cases) {
    json broken = theme;
    change(broken);
    std::string error = errorOf(json{{"themes", json::array({broken})}, {"default", fallback}});
    EXPECT_NE(error.find(expected), std::string::npos) << expected << " -> " << error;
  }
  EXPECT_EQ(errorOf(json{{"themes", json::array({theme, theme})}, {"default", fallback}}),
            "m.json: theme 'moon': is given twice");
  EXPECT_EQ(errorOf(json{{"themes", json::array({theme})}, {"default", theme}}),
            "m.json: the default theme: unknown field 'keys'");
  EXPECT_EQ(errorOf(json{{"themes", json::array({theme})}}), "m.json: must hold a list \"themes\" and a \"default\" theme");
  // The unspoiled pair parses, which shows that the refusals above come from their own change.
  EXPECT_EQ(errorOf(json{{"themes", json::array({theme})}, {"default", fallback}}), "");
}

}  // namespace
