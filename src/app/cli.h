#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool automation = false;
  bool autoplay = false;
  BotSkill bot = BotSkill::Expert;  // who plays an --autoplay game
  bool botGiven = false;
  std::optional<int> scene;
  std::string profileDir;
  std::string language;  // a language's code; "" for the system's
  std::uint64_t seed = 1;
  bool seedGiven = false;
  std::string screenshot;
  float screenshotAfter = 0;
  int width = 1280, height = 720;
};

struct ParseResult {
  Options options;
  std::string error;  // one line naming what is wrong; empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
