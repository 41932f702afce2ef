/*
 * Turns the argument strings into an Options value or a one-line error, and builds the help text.
 * ParseCommandLine walks the arguments once from left to right: a flag sets its field, while an
 * option with a value takes the next argument through a local helper and checks it on the spot.
 * The first error ends the walk. Rules that join two options are tested only after it, so the
 * order in which options are given does not matter to them. Nothing is printed here; the caller
 * reads the error before it trusts the options.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "rules/profile/map_table.h"

namespace app {
namespace {
// The whole string has to be the number: for "12x" the parse stops at the x, so p is short of the
// end and the result is false, though `out` already holds 12. Empty text, a leading space or plus
// sign, and a value too large for T fail too. With an unsigned T a minus sign is refused, which is
// how a negative seed is turned down.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// std::stof throws on text without a number and on overflow; the catch makes both a plain false.
// NaN fails the `>= 0` test and infinity the isfinite one.
bool ParseFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && out >= 0 && std::isfinite(out);
  } catch (...) {
    return false;
  }
}
}  // namespace

// The defaults quoted here are typed by hand and must be changed together with the initial values
// in Options; only the highest scene number follows the map table.
std::string UsageText() {
  return "usage: wavebreak [options]\n"
         "  --help               show this text and exit\n"
         "  --version            show the version and exit\n"
         "  --headless           run without a window or sound\n"
         "  --automation         read JSON commands on standard input, one per line (with --headless)\n"
         "  --autoplay           a bot plays one whole game and prints its progress: in the window, at\n"
         "                       real speed, or with --headless as fast as it can; in a throwaway\n"
         "                       profile (removed at the end) unless --profile-dir names one\n"
         "  --bot SKILL          with --autoplay, who plays: expert (the default: sees the whole\n"
         "                       map, aims true) or novice (plays as a new player does)\n"
         "  --scene N            start on scene N (0 the main menu, 1-" + std::to_string(game::kMapCount) + " the horde maps)\n"
         "  --profile-dir DIR    keep the profile in DIR instead of $XDG_DATA_HOME/wavebreak\n"
         "  --language CODE      the game's language, en or pt (default: from the system locale)\n"
         "  --seed N             seed of the game's random numbers (default 1)\n"
         "  --screenshot FILE    write a PNG of the window to FILE ...\n"
         "  --after SECONDS      ... after that many seconds of play (default 0), then exit\n"
         "  --size WxH           window size in pixels (default 1280x720)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Moves `i` on to the value, so the loop does not then read it as an option. The next argument
  // is taken whatever it looks like: "--seed --help" tries to read "--help" as the seed.
  auto value = [&](std::size_t& i, const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      r.error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--automation") {
      o.automation = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--bot") {
      // This break leaves the for loop, not just the branch; the helper has already set the error.
      if (!value(i, a, v)) break;
      if (v == "expert")
        o.bot = BotSkill::Expert;
      else if (v == "novice")
        o.bot = BotSkill::Novice;
      else
        r.error = "--bot takes expert or novice, not '" + v + "'";
      // Kept apart from the skill itself, since an explicit "--bot expert" otherwise looks just
      // like the default and could not be checked against --autoplay below.
      o.botGiven = true;
    } else if (a == "--scene") {
      int n = 0;
      if (!value(i, a, v)) break;
      // The upper bound is inclusive because scene 0 is the menu and the maps start at 1.
      if (!ParseNumber(v, n) || n < 0 || n > game::kMapCount)
        r.error = "--scene takes a scene number from 0 to " + std::to_string(game::kMapCount) + ", not '" + v + "'";
      o.scene = n;
    } else if (a == "--profile-dir") {
      if (!value(i, a, v)) break;
      if (v.empty()) r.error = "--profile-dir needs a folder";
      o.profileDir = v;
    } else if (a == "--language") {
      if (!value(i, a, v)) break;
      // A language's code; whether the texts speak it is the game's to say once they are read.
      if (v.empty() || v.size() > 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        r.error = "--language takes a language's code such as en or pt, not '" + v + "'";
      o.language = v;
    } else if (a == "--seed") {
      if (!value(i, a, v)) break;
      if (!ParseNumber(v, o.seed)) r.error = "--seed takes a whole number from 0 up, not '" + v + "'";
      o.seedGiven = true;
    } else if (a == "--screenshot") {
      if (!value(i, a, v)) break;
      if (v.empty()) r.error = "--screenshot needs a file name";
      o.screenshot = v;
    } else if (a == "--after") {
      if (!value(i, a, v)) break;
      if (!ParseFloat(v, o.screenshotAfter)) r.error = "--after takes a number of seconds, not '" + v + "'";
    } else if (a == "--size") {
      if (!value(i, a, v)) break;
      // Splits at the first x: "1280x720x2" leaves "720x2" for the height, which ParseNumber
      // refuses. The tests below run in order, so the ranges are looked at only once both numbers
      // have been read.
      auto x = v.find('x');
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) || !ParseNumber(v.substr(x + 1), o.height) ||
          o.width < 320 || o.height < 240 || o.width > 7680 || o.height > 4320)
        r.error = "--size takes WIDTHxHEIGHT between 320x240 and 7680x4320, not '" + v + "'";
    } else {
      r.error = "unknown option '" + a + "' (see --help)";
    }
  }
  // Each check asks for an empty error first, so an earlier message is not overwritten.
  if (r.error.empty() && o.automation && !o.headless) r.error = "--automation needs --headless";
  if (r.error.empty() && o.automation && o.autoplay) r.error = "--automation and --autoplay cannot be combined";
  if (r.error.empty() && o.botGiven && !o.autoplay) r.error = "--bot needs --autoplay";
  return r;
}

}  // namespace app
