#pragma once
// The player's own options, apart from the profile: volumes, the bindings of every action on the
// keyboard and mouse and on the gamepad, text size and outline, comfort switches (screen shake,
// flashes, blood), gamepad aim assist and the window. They live in a plain JSON file of their own
// in the profile folder, readable and editable by hand; a damaged file or a bad entry is
// reported, the file is kept aside, and what could not be read falls back to its default.
//
// Inputs are named as the player reads them: keys by their printed names ("R", "Left Shift",
// "Space"), mouse buttons as "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse 4", "Mouse 5",
// gamepad buttons as "B", "X", "Y", "Back", "LB", "RB", "LT", "RT", "LS", "RS". The keys and
// buttons that work the menus and the window (Escape, Tab, Enter, the arrows, F3, F11; the pad's
// A, Start and d-pad) keep their own jobs and cannot be bound.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class BindingDevice { KeyboardMouse, Gamepad };
enum class TextSize { Normal, Large, Largest };
enum class StickSize { Small, Medium, Large };

// One action a player binds, with its defaults ("" where a device has none by default).
struct BindableAction {
  std::string name;  // as the input names it: "reload", "slot1", "move_up"...
  std::string keyboard, gamepad;
  bool stickOnPad = false;  // the pad does it with a stick (walking): no pad button to bind
};

// The game's bindable actions, in the order the options list them: the game registers them
// before any options are made (the engine knows none of its own). A second registration of a
// name replaces the first's defaults and keeps its place.
void RegisterBindableActions(const std::vector<BindableAction>& actions);
// Every registered action.
const std::vector<BindableAction>& BindableActions();
// Whether the action is bound on that device (movement is the left stick's on a gamepad).
bool IsBindableAction(std::string_view action, BindingDevice device);
// Whether the input may be bound on that device (a known key or mouse button; a known pad button).
bool IsBindableInput(BindingDevice device, std::string_view input);
// Every key and mouse button name a keyboard binding may use (the window maps each to its key).
const std::vector<std::string_view>& BindableKeyNames();
const std::vector<std::string_view>& BindablePadNames();

// Text scale of each size, on every text the game draws.
float TextScale(TextSize size);
// The touch sticks' size at each step, as a multiple of the medium one.
float StickScale(StickSize size);

struct PlayerOptions {
  // 0 to 100 %, each on its own mix bus; the game's own music switch mutes whatever this says.
  int musicVolume = 100, effectsVolume = 100, interfaceVolume = 100;
  TextSize textSize = TextSize::Normal;
  bool strongOutline = false;  // a thick black edge on every outlined text (the HUD over the map)
  bool screenShake = true;
  bool flashes = true;  // muzzle flashes, explosions' flare, the splatter overlays
  bool blood = true;
  bool aimAssist = true;  // the gamepad's aim leans toward the nearest zombie in its direction
  StickSize stickSize = StickSize::Medium;  // the on-screen sticks of a touch screen
  bool fullscreen = false, vsync = true, fpsCounter = false;
  // Action to input, per device; an action absent from a map is unbound on that device.
  std::map<std::string, std::string> keyboard, gamepad;

  PlayerOptions();  // the defaults, bindings included

  std::map<std::string, std::string>& Bindings(BindingDevice d) { return d == BindingDevice::Gamepad ? gamepad : keyboard; }
  const std::map<std::string, std::string>& Bindings(BindingDevice d) const {
    return d == BindingDevice::Gamepad ? gamepad : keyboard;
  }
  // The input bound to the action ("" for none), and the action an input is bound to ("" for none).
  std::string InputOf(BindingDevice d, std::string_view action) const;
  std::string ActionOf(BindingDevice d, std::string_view input) const;
  // Binds the input to the action. An input already bound to another action is swapped: that
  // action takes this one's old input (or none), so no input ever holds two actions. False, and
  // nothing changes, for an unknown action or an input that may not be bound.
  bool Bind(BindingDevice d, std::string_view action, std::string_view input);
  void ResetBindings(BindingDevice d);

  nlohmann::json ToJson() const;
  // Reads what it can from a file's JSON; every entry it drops or replaces is named in `problems`
  // ("'sound.music' must be a whole number from 0 to 100 (it was \"loud\"); the default 100 is used").
  static PlayerOptions FromJson(const nlohmann::json& j, std::vector<std::string>& problems);
  // The same from a file's text, where a number beyond a double (1e400) is a bad entry like any
  // other; throws JsonTextError for text that is not JSON at all.
  static PlayerOptions FromText(std::string_view text, std::vector<std::string>& problems);
  bool operator==(const PlayerOptions&) const = default;
};

// The options and their file: loaded once, written when they change (at most every half second
// of play and on Flush), each write a whole new file synced and renamed into place.
class OptionsStore {
 public:
  static constexpr const char* kFileName = "options.json";
  // Unscaled frames a change waits before it is written, so a slider's drag is one write.
  static constexpr int kWriteDelayFrames = 30;
  // Frames before a failed write is tried again.
  static constexpr int kRetryFrames = 300;

  OptionsStore() = default;
  // Reads `folder`/options.json; a missing file is written with the defaults. A file that cannot
  // be read as options, or that had entries dropped, is kept aside as options.json.damaged-<time>
  // and written again as read; a link in its place that leads to no file is moved aside under
  // that name. `problems()` says what happened.
  void Open(const std::string& folder);
  bool isOpen() const { return !path_.empty(); }
  // Told as UTF-8 text.
  const std::string& path() const { return pathText_; }

  const PlayerOptions& get() const { return options_; }
  // Every change goes through here: it counts a revision (frontends follow it) and schedules a write.
  template <class F>
  void Change(F&& change) {
    PlayerOptions before = options_;
    change(options_);
    if (!(before == options_)) Touched();
  }
  std::uint64_t revision() const { return revision_; }

  // Called once a frame: writes a change that has waited long enough.
  void Tick();
  // Writes a waiting change now; false (and the error in lastWriteError) when the disk refused.
  bool Flush();
  bool dirty() const { return dirty_; }
  std::uint64_t writes() const { return writes_; }  // files written (see PersistentSettings::writes)
  const std::string& lastWriteError() const { return lastWriteError_; }
  // What loading found wrong, in the player's terms; empty when the file read cleanly.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void Touched();
  bool Write();
  // Reads the file into options_, naming its problems; false when it could not be read as options.
  bool Read();

  PlayerOptions options_;
  std::filesystem::path path_;
  std::string pathText_;
  std::uint64_t revision_ = 1;
  std::uint64_t writes_ = 0;
  bool dirty_ = false;
  int wait_ = 0;  // frames left before the write
  std::string lastWriteError_;
  std::vector<std::string> problems_;
};

}  // namespace engine
