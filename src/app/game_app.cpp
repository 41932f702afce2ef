#include "app/game_app.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"

namespace app {
int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult r = ParseCommandLine(args);
  if (!r.error.empty()) {
    std::fprintf(stderr, "wavebreak: %s\n", r.error.c_str());
    return 2;
  }
  if (r.options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  return 0;
}
}  // namespace app
