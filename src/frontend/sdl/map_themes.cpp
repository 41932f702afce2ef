/*
 * Turns the JSON theme file into a searchable set of map looks and picks one by name. Read loads
 * the file's text and hands it to Parse, which checks the outer shape, then runs one EntryReader
 * over each listed theme and one over the default. The first fault ends the load with a
 * ThemeError, so a caller gets either a fully checked set or none. Named then searches that set
 * without changing it.
 */
#include "frontend/sdl/map_themes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/os.h"

namespace frontend {

namespace {

using Json = nlohmann::json;

template <class E>
using StyleNames = std::initializer_list<std::pair<const char*, E>>;

// The order here is the order in which a refused style's message lists the choices.
const StyleNames<FloorStyle> kFloorStyles = {
    {"asphalt", FloorStyle::Asphalt}, {"concrete", FloorStyle::Concrete}, {"sand", FloorStyle::Sand},
    {"grass", FloorStyle::Grass},     {"tiles", FloorStyle::Tiles},       {"planks", FloorStyle::Planks},
    {"dirt", FloorStyle::Dirt},       {"ash", FloorStyle::Ash}};
const StyleNames<WallStyle> kWallStyles = {
    {"building", WallStyle::Building}, {"concrete", WallStyle::Concrete}, {"rock", WallStyle::Rock},
    {"hedge", WallStyle::Hedge},       {"metal", WallStyle::Metal},       {"stone", WallStyle::Stone},
    {"roof", WallStyle::Roof},         {"container", WallStyle::Container}, {"tiles", WallStyle::Tiles}};
const StyleNames<PropStyle> kPropStyles = {
    {"crate", PropStyle::Crate},         {"car", PropStyle::Car}, {"rubble", PropStyle::Rubble},
    {"machine", PropStyle::Machine},     {"sandbag", PropStyle::Sandbag}, {"tombstone", PropStyle::Tombstone},
    {"bed", PropStyle::Bed},             {"hay", PropStyle::Hay}, {"container", PropStyle::Container}};
const StyleNames<LiquidStyle> kLiquidStyles = {
    {"water", LiquidStyle::Water}, {"lava", LiquidStyle::Lava}, {"oil", LiquidStyle::Oil}};

// Read uses this table twice, to accept field names and to fill the members, so a row added here
// makes that colour both allowed and required.
constexpr std::pair<const char*, std::uint32_t MapTheme::*> kColours[] = {
    {"floor", &MapTheme::floor},       {"floor2", &MapTheme::floor2},     {"wallTop", &MapTheme::wallTop},
    {"wallFace", &MapTheme::wallFace}, {"wallEdge", &MapTheme::wallEdge}, {"prop", &MapTheme::prop},
    {"propDark", &MapTheme::propDark}, {"canopy", &MapTheme::canopy},     {"canopyDark", &MapTheme::canopyDark},
    {"liquid1", &MapTheme::liquid1},   {"liquid2", &MapTheme::liquid2},   {"outside", &MapTheme::outside}};

// Reads one theme entry; `where` names the file and the entry in every fault.
class EntryReader {
 public:
  EntryReader(const Json& entry, std::string where) : entry_(entry), where_(std::move(where)) {}

  // A listed theme has a name and keys; the default has neither.
  MapTheme Read(bool listed) {
    if (!entry_.is_object()) Fail("must be an object of styles and colours");
    // For the default, "name" and "keys" stay out of this set, so giving them there is refused as
    // an unknown field.
    std::set<std::string> known{"floorStyle", "noise", "wallStyle", "propStyle", "liquid"};
    if (listed) known.insert({"name", "keys"});
    for (const auto& [field, colour] : kColours) known.insert(field);
    // Runs before any field is read, so a misspelt "flor" is reported by its own spelling and not
    // as a missing "floor".
    for (auto& [field, value] : entry_.items())
      if (!known.count(field)) Fail("unknown field '" + field + "'");
    MapTheme t;
    if (listed) {
      t.name = String("name");
      t.keys = Keys();
    }
    t.floorStyle = Style("floorStyle", kFloorStyles);
    t.wallStyle = Style("wallStyle", kWallStyles);
    t.propStyle = Style("propStyle", kPropStyles);
    t.liquid = Style("liquid", kLiquidStyles);
    const Json& noise = Field("noise");
    // The type test comes first because get on a string would throw the JSON library's own
    // exception, not a ThemeError. Both 0 and 1 are accepted.
    if (!noise.is_number() || noise.get<double>() < 0 || noise.get<double>() > 1)
      Fail("'noise' must be a number from 0 to 1");
    t.noise = noise.get<float>();
    for (const auto& [field, member] : kColours) t.*member = Colour(field);
    return t;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw ThemeError(where_ + ": " + what); }

  const Json& Field(const char* name) const {
    // Indexing a const object with an absent key is undefined in this library, so presence is
    // settled first.
    if (!entry_.contains(name)) Fail("'" + std::string(name) + "' is missing");
    return entry_[name];
  }

  std::string String(const char* name) const {
    const Json& v = Field(name);
    if (!v.is_string() || v.get<std::string>().empty()) Fail("'" + std::string(name) + "' must be a name");
    return v.get<std::string>();
  }

  // Theme names are compared in lower case, so a key with a capital letter would never match.
  std::vector<std::string> Keys() const {
    const Json& v = Field("keys");
    if (!v.is_array() || v.empty()) Fail("'keys' must be a list of lower-case names");
    std::vector<std::string> keys;
    for (const Json& k : v) {
      // An empty key would be found in every name and make its theme swallow all later ones, so it
      // is refused.
      if (!k.is_string() || k.get<std::string>().empty()) Fail("'keys' must be a list of lower-case names");
      std::string s = k.get<std::string>();
      if (std::any_of(s.begin(), s.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
        Fail("key '" + s + "' must be lower case");
      keys.push_back(std::move(s));
    }
    return keys;
  }

  // The list of choices grows as the search goes and is whole only when nothing matched: "mud" for
  // "liquid" ends in "must be one of water, lava, oil".
  template <class E>
  E Style(const char* name, const StyleNames<E>& names) const {
    const Json& v = Field(name);
    std::string list;
    for (const auto& [n, e] : names) {
      if (v.is_string() && v.get<std::string>() == n) return e;
      list += (list.empty() ? "" : ", ") + std::string(n);
    }
    Fail("'" + std::string(name) + "' must be one of " + list);
  }

  std::uint32_t Colour(const char* name) const {
    const Json& v = Field(name);
    // Anything but a string becomes empty text, which the length test below then refuses.
    const std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s.size() != 7 || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      Fail("'" + std::string(name) + "' must be a colour \"#RRGGBB\"");
    // The digit check above leaves stoul nothing to throw on, and keeps out forms it would accept,
    // such as "0x1234". "#FF8000" gives 0xFF8000.
    return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
  }

  // Held by reference, so the parsed document must outlive the reader; Parse uses each reader
  // within a single expression.
  const Json& entry_;
  std::string where_;
};

}  // namespace

MapThemes MapThemes::Read(const std::string& assetsDir) {
  std::ifstream in(engine::os::Utf8Path(assetsDir) / kFile, std::ios::binary);
  if (!in) throw ThemeError(std::string(kFile) + ": cannot be read (missing or not permitted)");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), kFile);
}

MapThemes MapThemes::Parse(const std::string& text, const std::string& file) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // syntax, and numbers beyond a double
    throw ThemeError(file + ": is not valid JSON: " + e.what());
  }
  // The order matters: root is not const, so indexing "themes" before knowing it is there would
  // insert a null.
  if (!root.is_object() || !root.contains("themes") || !root["themes"].is_array() || !root.contains("default"))
    throw ThemeError(file + ": must hold a list \"themes\" and a \"default\" theme");
  for (auto& [field, value] : root.items())
    if (field != "themes" && field != "default") throw ThemeError(file + ": unknown field '" + field + "'");
  MapThemes out;
  std::set<std::string> names;
  const Json& list = root["themes"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    // The entry is still unchecked here, so its name is used in messages only if it really is
    // text; otherwise a third entry is called "theme 3".
    const bool named = entry.is_object() && entry.contains("name") && entry["name"].is_string();
    std::string where = file + ": theme " + (named ? "'" + entry["name"].get<std::string>() + "'" : std::to_string(i + 1));
    MapTheme t = EntryReader(entry, where).Read(true);
    // Must come before the move below, which empties t.name.
    if (!names.insert(t.name).second) throw ThemeError(where + ": is given twice");
    out.themes_.push_back(std::move(t));
  }
  out.default_ = EntryReader(root["default"], file + ": the default theme").Read(false);
  return out;
}

// The result refers into this object, so it must not be used after the MapThemes is gone.
const MapTheme& MapThemes::Named(const std::string& theme) const {
  std::string n = theme;
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A theme's own name (as the map table gives it) first, then the first whose key it holds.
  for (const MapTheme& t : themes_)
    if (n == t.name) return t;
  // A separate pass, so that an exact name late in the file beats a key hit earlier: "city_night"
  // picks the theme of that name even if one with the key "city" stands before it. An empty name
  // matches nothing and falls to the default.
  for (const MapTheme& t : themes_)
    for (const std::string& k : t.keys)
      if (n.find(k) != std::string::npos) return t;
  return default_;
}

}  // namespace frontend
