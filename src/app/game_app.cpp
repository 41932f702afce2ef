#include "app/game_app.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/cli.h"
#include "app/game_session.h"
#include "app/ops.h"
#include "platform/engine/automation.h"
#include "platform/engine/log.h"
#include "platform/engine/os.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/world.h"
#ifdef WAVEBREAK_HAVE_SDL
#include "frontend/sdl/window_frontend.h"
#endif

namespace app {
namespace fs = std::filesystem;

namespace {

std::string DefaultProfileDir() {
  const fs::path data = engine::os::UserDataFolder();
  if (data.empty()) return "wavebreak-profile";
#if defined(_WIN32)
  constexpr const char* kFolder = "Wavebreak";  // as Windows programs name theirs
#else
  constexpr const char* kFolder = "wavebreak";
#endif
  return engine::os::Utf8Text(data / kFolder);
}

// A bot's profile when no folder is named for it: a fresh folder under the system's temporary
// one, removed with everything in it when the game ends, so a bot never plays in the player's.
class ThrowawayProfile {
 public:
  ThrowawayProfile() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    path_ = engine::os::MakeFreshFolder(temp, "wavebreak-bot-");
    if (path_.empty())
      throw std::runtime_error("cannot make a throwaway profile folder in " + engine::os::Utf8Text(temp) + ": " + std::strerror(errno));
  }
  ~ThrowawayProfile() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ThrowawayProfile(const ThrowawayProfile&) = delete;
  ThrowawayProfile& operator=(const ThrowawayProfile&) = delete;
  std::string path() const { return engine::os::Utf8Text(path_); }

 private:
  fs::path path_;
};

// The window, unless a headless run is asked for or no display can show one; `fallback` is the
// line that says a bot plays instead, to be printed once the game has started.
bool ChooseWindow(const Options& o, std::string& fallback) {
  if (o.automation || o.headless) return false;
  const std::string where = o.profileDir.empty() ? ", in a throwaway profile" : "";
#ifdef WAVEBREAK_HAVE_SDL
  std::string why;
  if (frontend::WindowAvailable(&why)) return true;
  fallback = "wavebreak: no display (" + why + "); running --headless --autoplay instead" + where;
#else
  fallback = "wavebreak: built without a window; running --headless --autoplay instead" + where;
#endif
  return false;
}

}  // namespace

int Main(int argc, char** argv) {
#if defined(SIGXFSZ)
  // A file-size limit reached while saving is a failed write the store reports and retries, not
  // the end of the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  engine::os::UseParentTerminal();
  std::vector<std::string> args = engine::os::CommandLineArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  ParseResult r = ParseCommandLine(args);
  if (!r.error.empty()) {
    std::fprintf(stderr, "wavebreak: %s\n", r.error.c_str());
    return 2;
  }
  const Options& o = r.options;
  if (o.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("wavebreak %s\n", WAVEBREAK_VERSION);
    return 0;
  }

  std::string fallback;
  const bool window = ChooseWindow(o, fallback);
  // Declared before the world and the store, so it goes after them.
  std::optional<ThrowawayProfile> throwaway;
  if (o.profileDir.empty() && !o.automation && (o.autoplay || !window)) {
    try {
      throwaway.emplace();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "wavebreak: %s\n", e.what());
      return 1;
    }
  }

  SessionConfig config;
  config.seed = o.seed;
  config.language = o.language;
  config.wallClockLoads = window;
  config.width = o.width;
  config.height = o.height;
  config.profileDir = throwaway ? throwaway->path() : o.profileDir.empty() ? DefaultProfileDir() : o.profileDir;
  std::optional<GameSession> session;
  try {
    session.emplace(config);
  } catch (const UnknownLanguage& e) {
    std::fprintf(stderr, "wavebreak: %s\n", e.what());
    return 2;
  } catch (const SessionError& e) {
    std::fprintf(stderr, "wavebreak: %s\n", e.what());
    return 1;
  }
  if (!fallback.empty()) std::fprintf(stderr, "%s\n", fallback.c_str());
  engine::World& world = session->world();

  int status = 0;
  if (o.automation) {
    if (o.scene) {
      try {
        world.LoadScene(*o.scene);
        world.Step();
      } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "wavebreak: %s\n", e.what());
        return 1;
      }
    }
    status = engine::RunAutomation(session->automation(), std::cin, std::cout);
  } else if (!window) {
    status = RunAutoplay(world, o.scene.value_or(1), std::cout, BotOptions{o.bot, o.seed});
  } else {
#ifdef WAVEBREAK_HAVE_SDL
    // The bot plays a horde map; a player starts where the game starts.
    const int scene = o.scene.value_or(o.autoplay ? 1 : StartScene(world));
    try {
      world.LoadScene(scene);
    } catch (const engine::SceneError& e) {
      std::fprintf(stderr, "wavebreak: %s\n", e.what());
      return 1;
    }
    frontend::WindowOptions wopt;
    wopt.width = o.width;
    wopt.height = o.height;
    wopt.screenshotPath = o.screenshot;
    wopt.screenshotAfter = o.screenshotAfter;
    // Frames the end panel of a bot's game stays up in the window (three seconds).
    constexpr int kEndPanelFrames = 180;
    std::optional<AutoplayBot> bot;
    if (o.autoplay) {
      bot.emplace(std::cout, BotOptions{o.bot, o.seed});
      wopt.afterFrame = [&bot, shownFor = 0](engine::World& w) mutable {
        // The end panel stays up a few seconds for the watcher, then the window closes.
        if (bot->AfterFrame(w)) return true;
        return ++shownFor < kEndPanelFrames;
      };
    }
    status = frontend::RunWindow(world, wopt);
    if (bot) bot->Finish(world);
#endif
  }
  // What could not be written is said in one line each, and fails the run.
  const std::vector<std::string> unsaved = session->Close();
  for (const std::string& line : unsaved) std::fprintf(stderr, "wavebreak: %s\n", line.c_str());
  return unsaved.empty() || status != 0 ? status : 1;
}

}  // namespace app
