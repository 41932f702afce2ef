/*
 * Builds what a running game needs, in order of dependence: the world, the profile store, the
 * scrambled settings over that store, then the automation that drives the world. A failure on the
 * way leaves the constructor as a SessionError, or as UnknownLanguage when the texts lack the
 * language asked for. Close writes out what is pending and reports failures as lines of text
 * instead of throwing; the destructor only releases.
 */
#include "app/game_session.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_settings.h"
#include "app/ops.h"
#include "platform/engine/automation.h"
#include "platform/engine/os.h"
#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "rules/registration.h"

namespace app {

namespace {

constexpr const char* kFallbackLanguage = "en";

// The system's language (pt_BR.UTF-8 or pt-BR is "pt"), when the texts speak it.
engine::Language SystemLanguage(const engine::TextTable& texts) {
  const std::string code = engine::os::UserLanguage();
  // A system language without texts falls back quietly, unlike one named in the config, which is
  // an error.
  return !code.empty() && texts.Speaks(code) ? code : kFallbackLanguage;
}

}  // namespace

GameSession::GameSession(const SessionConfig& config) : profileDir_(config.profileDir) {
  game::RegisterAllComponents();
  engine::WorldOptions wo;
  wo.seed = config.seed;
  // Only a starting value when no language is given: the system's can be checked once the world
  // has loaded its texts, and replaces this one below.
  wo.language = config.language.empty() ? kFallbackLanguage : config.language;
  wo.wallClockLoads = config.wallClockLoads;
  try {
    world_ = std::make_unique<engine::World>(wo);
  } catch (const engine::TextTableError& e) {
    throw SessionError(e.what());
  }
  const engine::TextTable& texts = world_->texts();
  if (config.language.empty()) {
    world_->device().language = SystemLanguage(texts);
  } else if (!texts.Speaks(config.language)) {
    // Joins the known codes for the message, as in "en or pt".
    std::string known;
    for (const std::string& code : texts.Languages()) known += (known.empty() ? "" : " or ") + code;
    throw UnknownLanguage("--language takes " + known + ", not '" + config.language + "'");
  }
  world_->device().screenWidth = config.width;
  world_->device().screenHeight = config.height;
  try {
    store_ = std::make_unique<engine::PersistentSettings>(engine::os::Utf8Path(profileDir_));
  } catch (const std::exception& e) {
    throw SessionError("cannot open the profile in " + profileDir_ + ": " + e.what());
  }
  world_->options().Open(profileDir_);
  // The settings come from the world's assets folder and yield the key for the scrambled store, so
  // this has to follow the world's creation.
  const nlohmann::json settings = ReadSettings(world_->assetsDir());
  prefs_ = std::make_unique<engine::ScrambledSettings>(*store_, ScrambleKey(settings));
  // The world gets a bare pointer, so prefs_ has to outlive it.
  world_->SetSettings(prefs_.get());
  ApplySettings(settings, world_->device());
  automation_ = std::make_unique<engine::Automation>(*world_);
  AddGameOps(*automation_, *world_);
}

GameSession::~GameSession() {
  // Each holds on to the ones made before it.
  automation_.reset();
  world_.reset();
  prefs_.reset();
  store_.reset();
}

// The options are flushed while the world that owns them still exists, and a failure there does
// not stop the store's sync. After a first call the world is gone, so a second one only syncs the
// store again.
std::vector<std::string> GameSession::Close() {
  std::vector<std::string> unsaved;
  if (world_ && !world_->options().Flush())
    unsaved.push_back("the options could not be written to " + world_->options().path() + ": " +
                      world_->options().lastWriteError());
  automation_.reset();
  world_.reset();
  if (!store_) return unsaved;
  try {
    store_->Sync();
  } catch (const std::exception& e) {
    unsaved.push_back(std::to_string(store_->unsavedCount()) + " profile values could not be written: " + e.what());
  }
  return unsaved;
}

}  // namespace app
