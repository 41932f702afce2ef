/*
 * Holds the table of bindable actions, turns the player's options into JSON and back, and keeps
 * the file on disk in step with the options in memory. Loading runs from Open through Read and
 * FromText to FromJson, which starts from the defaults and overwrites only what a section reader
 * accepts, adding every refusal to one shared list of problems. Saving runs the other way: Touched
 * marks a change, Tick counts down, and Flush writes what ToJson builds. Actions must be
 * registered before a PlayerOptions is built, because its constructor copies their default
 * bindings from the table.
 */
#include "platform/engine/player_options.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/durable_file.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/os.h"

namespace engine {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// No options file is more than a few kilobytes; a bigger one is not ours.
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;

// Used in both directions, by WordOf when saving and by SectionReader::Size when loading, so a
// word changed here changes both. The order is also the order in which a problem lists the
// choices.
constexpr std::pair<TextSize, const char*> kTextSizes[] = {
    {TextSize::Normal, "normal"}, {TextSize::Large, "large"}, {TextSize::Largest, "largest"}};
constexpr std::pair<StickSize, const char*> kStickSizes[] = {
    {StickSize::Small, "small"}, {StickSize::Medium, "medium"}, {StickSize::Large, "large"}};

// The file's word for a step of a size, and "" for none.
template <class Size, std::size_t N>
const char* WordOf(const std::pair<Size, const char*> (&table)[N], Size size) {
  for (const auto& [s, word] : table)
    if (s == size) return word;
  return "";
}

// The value as a problem message quotes it: on one line and at most 40 bytes long.
std::string Shown(const Json& j) {
  std::string s = j.dump();
  // A number beyond a double was read as a marked string: it is shown as it was written.
  static const std::string mark = [] {
    // Dumped as JSON so that the mark has the same escapes here as in the text searched. Without
    // the closing quote it matches the start of a marked string, whatever number follows.
    std::string quoted = Json(std::string(kHugeNumberMark)).dump();
    quoted.pop_back();  // its closing quote
    return quoted;
  }();
  // Each pass removes one marked string, so the search can go on from the same place. With the
  // mark written as M, "M1e400" in quotes becomes a bare 1e400.
  for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at)) {
    const std::size_t close = s.find('"', at + mark.size());
    s.replace(at, close + 1 - at, s.substr(at + mark.size(), close - at - mark.size()));
  }
  // 41 bytes or more become the first 37 and three dots, 40 in all.
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Reads one section's entries, naming each problem; unknown entries are named and ignored.
class SectionReader {
 public:
  // `root` must outlive the reader, which keeps a pointer into it.
  SectionReader(const Json& root, const char* section, std::vector<std::string>& problems)
      : name_(section), problems_(problems) {
    // The const operator[] needs a key that exists, so contains is asked first here and in Find.
    if (!root.contains(section)) return;
    const Json& s = root[section];
    if (!s.is_object()) {
      problems_.push_back("'" + name_ + "' must be a group of entries (it was " + Shown(s) + "); its defaults are used");
      // section_ stays null, so the later reads find nothing and the player sees one problem for
      // the group instead of one for each entry.
      return;
    }
    section_ = &s;
  }
  const Json* section() const { return section_; }

  // `v` comes in holding the default and is written only when the entry is good, so returning
  // early is what keeps the default. Flag and Size work the same way.
  void Percent(const char* key, int& v) {
    const Json* j = Find(key);
    if (!j) return;
    // A number above the signed 64-bit range turns negative in this read and fails the lower
    // bound: 18446744073709551615 reads as -1. A number written with a fraction, even 50.0, is not
    // an integer here and is refused.
    if (j->is_number_integer() && j->get<std::int64_t>() >= 0 && j->get<std::int64_t>() <= 100) {
      v = static_cast<int>(j->get<std::int64_t>());
      return;
    }
    Bad(key, "a whole number from 0 to 100", *j, std::to_string(v));
  }
  void Flag(const char* key, bool& v) {
    const Json* j = Find(key);
    if (!j) return;
    // Nothing is converted: 1 and "true" are both refused.
    if (j->is_boolean()) {
      v = j->get<bool>();
      return;
    }
    Bad(key, "true or false", *j, v ? "true" : "false");
  }
  // One step of a size by its word in `table`; the first step is the default named.
  template <class Step, std::size_t N>
  void Size(const char* key, Step& v, const std::pair<Step, const char*> (&table)[N], const char* fallback) {
    const Json* j = Find(key);
    if (!j) return;
    // The word must match exactly, capitals included: "Large" is refused where "large" is
    // accepted.
    if (j->is_string())
      for (const auto& [size, word] : table)
        if (j->get<std::string>() == word) {
          v = size;
          return;
        }
    // Lists the choices as a sentence would. For the stick sizes the three passes add "small",
    // then a comma and "medium", then the word or and "large".
    std::string want;
    for (std::size_t i = 0; i < N; ++i)
      want += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"") + std::string(table[i].second) + "\"";
    // The default's word comes from the caller, not from `v`, so it has to agree with the value
    // PlayerOptions starts with.
    Bad(key, want.c_str(), *j, "\"" + std::string(fallback) + "\"");
  }
  // Entries this reader was not asked for.
  void ReportUnknown(std::initializer_list<const char*> known) {
    // An absent section, or one that is not a group, has no entries to name.
    if (!section_) return;
    for (const auto& item : section_->items()) {
      const std::string& key = item.key();
      if (std::none_of(known.begin(), known.end(), [&](const char* n) { return key == n; }))
        problems_.push_back("unknown entry '" + name_ + "." + key + "' is ignored");
    }
  }

 private:
  const Json* Find(const char* key) const {
    if (!section_ || !section_->contains(key)) return nullptr;
    return &(*section_)[key];
  }
  // Only records the problem. The default is used because the caller leaves its value alone.
  void Bad(const char* key, const char* want, const Json& got, const std::string& fallback) {
    problems_.push_back("'" + name_ + "." + key + "' must be " + want + " (it was " + Shown(got) + "); the default " +
                        fallback + " is used");
  }

  std::string name_;
  // The caller's list, shared by the readers of all sections, so problems stand in the order the
  // sections are read.
  std::vector<std::string>& problems_;
  // Null while the section is absent or is not a group; otherwise it points into the root given to
  // the constructor.
  const Json* section_ = nullptr;
};

// Lays the file's bindings over the defaults already in `o`. An action the file leaves out keeps
// its default, unless Bind hands that input to another action and swaps.
void ReadBindings(const Json* group, const char* name, BindingDevice device, PlayerOptions& o,
                  std::vector<std::string>& problems) {
  if (!group || !group->contains(name)) return;
  const Json& b = (*group)[name];
  const std::string where = std::string("controls.") + name;
  if (!b.is_object()) {
    problems.push_back("'" + where + "' must be a group of action: input entries (it was " + Shown(b) +
                       "); the default bindings are used");
    return;
  }
  std::map<std::string, std::string> seen;  // input to the action that named it first
  // The JSON object keeps its keys sorted, so entries come in alphabetical order and not in the
  // file's. That order decides which of two actions naming one input gets it.
  for (const auto& [action, value] : b.items()) {
    const std::string entry = "'" + where + "." + action + "'";
    if (!IsBindableAction(action, device)) {
      problems.push_back("unknown action " + entry + " is ignored");
      continue;
    }
    // A number too big for a double arrives as a marked string, so is_string alone would let it
    // through as an input name.
    if (!value.is_string() || IsMarkedHugeNumber(value)) {
      problems.push_back(entry + " must be the name of an input (it was " + Shown(value) + "); its default is used");
      continue;
    }
    const std::string input = value.get<std::string>();
    // An empty name is a valid entry: it leaves the action with no input.
    if (!input.empty() && !IsBindableInput(device, input)) {
      problems.push_back(entry + " names \"" + input + "\", which cannot be bound; its default is used");
      continue;
    }
    if (!input.empty()) {
      // Refused here because Bind would swap, taking the input away from an action the file has
      // already given it to. With "reload" and "use" both on "E", "reload" comes first and keeps
      // it.
      if (auto it = seen.find(input); it != seen.end()) {
        problems.push_back(entry + " names \"" + input + "\", already bound to '" + it->second + "'; its default is used");
        continue;
      }
      seen[input] = action;
    }
    // Written straight into the map, since Bind refuses an empty input. Several actions may be
    // unbound this way, which is why the duplicate check skips them.
    if (input.empty()) o.Bindings(device)[action] = "";
    else o.Bind(device, action, input);
  }
}

}  // namespace

namespace {
// A static inside a function is built on the first call, so actions can be registered even while
// other statics are still being initialised.
std::vector<BindableAction>& ActionTable() {
  static std::vector<BindableAction> actions;
  return actions;
}
}  // namespace

void RegisterBindableActions(const std::vector<BindableAction>& actions) {
  std::vector<BindableAction>& table = ActionTable();
  for (const BindableAction& a : actions) {
    // Only the name is compared. A match is overwritten whole, stickOnPad included, and options
    // already built keep the bindings they copied earlier.
    auto it = std::find_if(table.begin(), table.end(), [&](const BindableAction& b) { return b.name == a.name; });
    if (it == table.end()) table.push_back(a);
    else *it = a;
  }
}

// This is the live table, not a copy: registering a new action may move its elements, so don't
// hold on to references or iterators into it.
const std::vector<BindableAction>& BindableActions() { return ActionTable(); }

// An unknown action is bindable on neither device; one the pad does with a stick is refused for
// the gamepad alone.
bool IsBindableAction(std::string_view action, BindingDevice device) {
  const auto& a = BindableActions();
  auto it = std::find_if(a.begin(), a.end(), [&](const BindableAction& b) { return b.name == action; });
  return it != a.end() && !(device == BindingDevice::Gamepad && it->stickOnPad);
}

const std::vector<std::string_view>& BindableKeyNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Static because the views returned point at these strings' characters.
    static std::vector<std::string> singles;
    for (char c : letters) singles.emplace_back(1, c);
    n.reserve(singles.size());
    // Views are taken only once `singles` is full. Growing the vector moves its strings, and a
    // short string may keep its characters inside itself, so an earlier view could be left
    // dangling.
    for (const auto& s : singles) n.push_back(s);
    for (std::string_view k : {"F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F12", "Space", "Backspace",
                               "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt", "CapsLock",
                               "Insert", "Delete", "Home", "End", "PageUp", "PageDown", "-", "=", "[", "]", ";", "'", ",",
                               ".", "/", "\\", "`", "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4",
                               "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad +", "Keypad -",
                               "Keypad *", "Keypad /", "Keypad .", "Mouse Left", "Mouse Right", "Mouse Middle",
                               "Mouse 4", "Mouse 5"})
      n.push_back(k);
    return n;
  }();
  return names;
}

const std::vector<std::string_view>& BindablePadNames() {
  static const std::vector<std::string_view> names = {"B", "X", "Y", "Back", "LB", "RB", "LT", "RT", "LS", "RS"};
  return names;
}

bool IsBindableInput(BindingDevice device, std::string_view input) {
  const auto& names = device == BindingDevice::Gamepad ? BindablePadNames() : BindableKeyNames();
  return std::find(names.begin(), names.end(), input) != names.end();
}

float StickScale(StickSize size) {
  switch (size) {
    case StickSize::Small: return 0.8f;
    case StickSize::Large: return 1.25f;
    default: return 1.0f;
  }
}

// Normal takes the default branch. Text 20 units high is drawn at 24 for Large and 28 for Largest.
float TextScale(TextSize size) {
  switch (size) {
    case TextSize::Large: return 1.2f;
    case TextSize::Largest: return 1.4f;
    default: return 1.0f;
  }
}

// Bindings are copied from the action table as it stands now, so an action registered later is
// missing from this object until ResetBindings runs.
PlayerOptions::PlayerOptions() {
  ResetBindings(BindingDevice::KeyboardMouse);
  ResetBindings(BindingDevice::Gamepad);
}

void PlayerOptions::ResetBindings(BindingDevice d) {
  auto& map = Bindings(d);
  map.clear();
  // Defaults go in as registered, without Bind's checks, so two actions registered with the same
  // default input would both hold it. Actions the pad does with a stick get no gamepad entry at
  // all.
  for (const auto& a : BindableActions())
    if (IsBindableAction(a.name, d)) map[a.name] = d == BindingDevice::Gamepad ? a.gamepad : a.keyboard;
}

// An unknown action and an unbound one give the same empty answer.
std::string PlayerOptions::InputOf(BindingDevice d, std::string_view action) const {
  const auto& map = Bindings(d);
  auto it = map.find(std::string(action));
  return it == map.end() ? std::string() : it->second;
}

std::string PlayerOptions::ActionOf(BindingDevice d, std::string_view input) const {
  // Unbound actions are stored with an empty input, so without this check the first of them would
  // be returned as the holder of "".
  if (input.empty()) return {};
  for (const auto& [action, bound] : Bindings(d))
    if (bound == input) return action;
  return {};
}

bool PlayerOptions::Bind(BindingDevice d, std::string_view action, std::string_view input) {
  if (!IsBindableAction(action, d) || !IsBindableInput(d, input)) return false;
  auto& map = Bindings(d);
  // Both are read before either write, since the writes change the answers. With "reload" on R and
  // "use" on E, binding "reload" to E reads own = R and other = "use"; "use" then gets R and
  // "reload" gets E.
  const std::string own = InputOf(d, action);
  const std::string other = ActionOf(d, input);
  // Skipped when the action already holds this input. If `own` is empty, the other action is left
  // unbound.
  if (!other.empty() && other != action) map[other] = own;
  map[std::string(action)] = std::string(input);
  return true;
}

// Section and entry names must match those FromJson reads, or a saved option would come back as an
// unknown entry and its default.
Json PlayerOptions::ToJson() const {
  Json j = Json::object();
  // This and the version are written for whoever opens the file; FromJson accepts both names but
  // reads neither value.
  j["about"] = "Wavebreak's options. The game writes this file when an option changes; edit it while the game is closed.";
  j["version"] = 1;
  j["sound"] = {{"music", musicVolume}, {"effects", effectsVolume}, {"interface", interfaceVolume}};
  j["display"] = {{"text_size", WordOf(kTextSizes, textSize)}, {"strong_outline", strongOutline}, {"screen_shake", screenShake},
                  {"flashes", flashes}, {"blood", blood}};
  Json kb = Json::object(), pad = Json::object();
  for (const auto& a : BindableActions()) {
    // An unbound action is written as "" and not left out, because on loading a missing entry
    // means the default binding.
    kb[std::string(a.name)] = InputOf(BindingDevice::KeyboardMouse, a.name);
    // ReadBindings would report a stick action in the gamepad group as unknown, so it is not
    // written there.
    if (IsBindableAction(a.name, BindingDevice::Gamepad)) pad[a.name] = InputOf(BindingDevice::Gamepad, a.name);
  }
  j["controls"] = {{"aim_assist", aimAssist}, {"touch_sticks", WordOf(kStickSizes, stickSize)}, {"keyboard", kb}, {"gamepad", pad}};
  j["window"] = {{"fullscreen", fullscreen}, {"vsync", vsync}, {"fps_counter", fpsCounter}};
  return j;
}

PlayerOptions PlayerOptions::FromText(std::string_view text, std::vector<std::string>& problems) {
  // A marked number is a string by the time FromJson sees it, so it costs one entry and not the
  // whole file.
  return FromJson(ParseJsonTextMarkingHugeNumbers(text), problems);
}

PlayerOptions PlayerOptions::FromJson(const Json& j, std::vector<std::string>& problems) {
  PlayerOptions o;
  if (!j.is_object()) {
    problems.push_back("the file holds " + Shown(j) + " instead of a group of options; every option is at its default");
    return o;
  }
  // These names must include every section read below, or a valid section would be reported as
  // ignored while still being applied.
  for (const auto& [k, v] : j.items())
    if (k != "about" && k != "version" && k != "sound" && k != "display" && k != "controls" && k != "window")
      problems.push_back("unknown entry '" + k + "' is ignored");

  SectionReader sound(j, "sound", problems);
  sound.Percent("music", o.musicVolume);
  sound.Percent("effects", o.effectsVolume);
  sound.Percent("interface", o.interfaceVolume);
  // Each ReportUnknown list repeats the entries read just above it; a new option has to be added
  // in both places and in ToJson.
  sound.ReportUnknown({"music", "effects", "interface"});

  SectionReader display(j, "display", problems);
  display.Size("text_size", o.textSize, kTextSizes, "normal");
  display.Flag("strong_outline", o.strongOutline);
  display.Flag("screen_shake", o.screenShake);
  display.Flag("flashes", o.flashes);
  display.Flag("blood", o.blood);
  display.ReportUnknown({"text_size", "strong_outline", "screen_shake", "flashes", "blood"});

  SectionReader controls(j, "controls", problems);
  controls.Flag("aim_assist", o.aimAssist);
  controls.Size("touch_sticks", o.stickSize, kStickSizes, "medium");
  // section() is null when "controls" is missing or malformed, and ReadBindings then leaves the
  // default bindings.
  ReadBindings(controls.section(), "keyboard", BindingDevice::KeyboardMouse, o, problems);
  ReadBindings(controls.section(), "gamepad", BindingDevice::Gamepad, o, problems);
  controls.ReportUnknown({"aim_assist", "touch_sticks", "keyboard", "gamepad"});

  SectionReader window(j, "window", problems);
  window.Flag("fullscreen", o.fullscreen);
  window.Flag("vsync", o.vsync);
  window.Flag("fps_counter", o.fpsCounter);
  window.ReportUnknown({"fullscreen", "vsync", "fps_counter"});
  return o;
}

namespace {

// Why the link in place of the file cannot stand for it (it leads nowhere, round in a loop, or
// to something that is not a file), or "" when it leads to a file.
std::string LinkProblem(const fs::path& link) {
  // Two codes, because the message below still needs the error from following the link after the
  // link itself has been read.
  std::error_code followed, read;
  // status follows links to the end, so a chain is judged by its last target, while read_symlink
  // below gives only the first step.
  const fs::file_status target = fs::status(link, followed);
  if (!followed && fs::is_regular_file(target)) return {};
  const std::string to = fs::read_symlink(link, read).string();
  return "it is a link to \"" + to + "\", which " +
         (followed ? "cannot be followed (" + followed.message() + ")" : std::string("is not a file"));
}

}  // namespace

void OptionsStore::Open(const std::string& folder) {
  path_ = os::Utf8Path(folder) / kFileName;
  pathText_ = os::Utf8Text(path_);
  problems_.clear();
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link that leads nowhere counts as present and
  // reaches the check below instead of passing for a missing file.
  const fs::file_status entry = fs::symlink_status(path_, ec);
  if (!fs::exists(entry)) {
    // Built afresh, because the options made along with the store may predate the registration of
    // the actions or come from another folder.
    options_ = PlayerOptions{};
    // Flush does nothing unless a change is waiting. If this write fails the change stays waiting,
    // and Tick tries again.
    Touched();
    Flush();
    return;
  }
  const std::string link = fs::is_symlink(entry) ? LinkProblem(path_) : "";
  if (!link.empty()) problems_.push_back(link);
  // A link with a problem is not read at all.
  const bool readable = link.empty() && Read();
  // A file that read without problems is neither rewritten nor counted as a new revision.
  if (problems_.empty()) return;
  // Keep what the player had before anything replaces it; a link that leads nowhere is moved
  // aside as it is, since there is nothing behind it to keep.
  std::string aside;
  // Must come before Flush, which puts a new file at the same path. When nothing could be kept,
  // `aside` stays empty and the log leaves the name out.
  if (auto kept = link.empty() ? KeepAside(path_) : MoveAside(path_)) aside = os::Utf8Text(kept->filename());
  LogWarning(std::string(kFileName) + " had problems" + (aside.empty() ? "" : "; it is kept as " + aside) + ":");
  for (const std::string& p : problems_) LogWarning("  " + p);
  // A file with a few bad entries keeps its good ones; one that could not be read leaves options_
  // at its earlier value, so the defaults are put in.
  if (!readable) options_ = PlayerOptions{};
  Touched();
  Flush();
}

bool OptionsStore::Read() {
  std::error_code ec;
  // Asked before opening, so an oversized file is not loaded into memory.
  const std::uintmax_t size = fs::file_size(path_, ec);
  if (ec || size > kMaxFileBytes) {
    problems_.push_back(ec ? "it cannot be read (" + ec.message() + ")"
                           : "it is " + std::to_string(size) + " bytes, far more than options take");
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  // Catches a file that would not open. An empty file sets the failure flag on `buf` and not on
  // `in`, so it goes on to the parser as empty text.
  if (!in && !in.eof()) {
    problems_.push_back("it cannot be read");
    return false;
  }
  try {
    // options_ is assigned only once the whole text has been parsed; if parsing throws, it keeps
    // its old value.
    options_ = PlayerOptions::FromText(buf.str(), problems_);
  } catch (const JsonTextError& e) {
    problems_.push_back(std::string("it is not readable as options: ") + e.what());
    return false;
  }
  return true;
}

// Each change starts the wait again, so the write comes thirty Ticks after the last change and not
// after the first.
void OptionsStore::Touched() {
  ++revision_;
  dirty_ = true;
  wait_ = kWriteDelayFrames;
}

void OptionsStore::Tick() {
  if (!dirty_ || !isOpen()) return;
  // With wait_ at 30, the first 29 calls return here and the 30th writes.
  if (--wait_ > 0) return;
  // The change is still waiting after a failure. A new change before the retry sets the shorter
  // delay again.
  if (!Flush()) wait_ = kRetryFrames;
}

// True also when there was nothing to write or no file is open.
bool OptionsStore::Flush() {
  if (!dirty_ || !isOpen()) return true;
  const std::string text = options_.ToJson().dump(2) + "\n";
  try {
    ReplaceFileDurably(path_, std::vector<unsigned char>(text.begin(), text.end()));
  } catch (const std::system_error& e) {
    // Logged only when the message differs from the last one, so a disk that stays full does not
    // fill the log at each retry.
    if (lastWriteError_ != e.what()) LogError(std::string("the options could not be saved: ") + e.what());
    lastWriteError_ = e.what();
    return false;
  }
  // Cleared on success, so the same error is logged again if it returns later.
  lastWriteError_.clear();
  // Cleared only after the file is replaced, so a failed write loses no change.
  dirty_ = false;
  ++writes_;
  return true;
}

}  // namespace engine
