/*
 * Loads the game's texts from two JSON files into one table and looks them up by key and language.
 * Read parses each file on its own and merges the second into the first; Parse checks an entry
 * before storing it, so a fault ends the load with a TextTableError. Wordings are stored in the
 * order of the declared languages, and that shared order is how Get turns a language's position
 * into a wording. Localized joins the two halves: Get picks the wording, then Fill puts the values
 * into its places.
 */
#include "platform/engine/text_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/os.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The numbered places of a wording, or a fault; a brace that opens no place is a fault, so a
// typing slip never shows on screen.
std::set<char> Places(const std::string& wording, const std::string& where) {
  // A set, so order and repetition do not count: "{0} of {1}" and "{1}: {0}, {0}" both give 0 and
  // 1 and match.
  std::set<char> places;
  for (std::size_t i = 0; i < wording.size(); ++i) {
    if (wording[i] == '{') {
      // The length is tested first, so a '{' near the end is refused before the next characters
      // are read. A place has one digit: {10} is a fault, since a 0 stands where the '}' must be.
      if (i + 2 >= wording.size() || !std::isdigit(static_cast<unsigned char>(wording[i + 1])) || wording[i + 2] != '}')
        throw TextTableError(where + ": a '{' must open a numbered place such as {0}");
      places.insert(wording[i + 1]);
      // Skips the digit and the closing brace, which the branch below would otherwise refuse.
      i += 2;
    } else if (wording[i] == '}') {
      throw TextTableError(where + ": a '}' closes no numbered place");
    }
  }
  return places;
}

std::string WordingOf(const Json& entry, const char* field, const std::string& where) {
  // Must come first: operator[] on a const Json may not be given a missing key.
  if (!entry.contains(field)) throw TextTableError(where + ": the " + field + " wording is missing");
  if (!entry[field].is_string()) throw TextTableError(where + ": the " + field + " wording must be a string");
  return entry[field].get<std::string>();
}

std::string ReadWhole(const std::string& assetsDir, const char* file) {
  std::ifstream in(os::Utf8Path(assetsDir) / file, std::ios::binary);
  if (!in) throw TextTableError(std::string(file) + ": cannot be read (missing or not permitted)");
  std::stringstream ss;
  // An empty file gives an empty string, which Parse then refuses as invalid JSON.
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TextTable TextTable::Read(const std::string& assetsDir) {
  TextTable table = Parse(ReadWhole(assetsDir, kFile), kFile);
  // The first file is the base: its languages and its name stay with the merged table, so Get
  // names it when a key is unknown.
  table.Merge(Parse(ReadWhole(assetsDir, kTablesFile), kTablesFile));
  return table;
}

// Takes the other's wordings by moving them; clang-tidy 14 misses a move through a structured binding.
void TextTable::Merge(TextTable other) {  // NOLINT(performance-unnecessary-value-param)
  // Wordings are found by position, so codes, fields and order must all agree. A file without
  // texts is let through whatever it declares.
  if (other.languages_ != languages_ && !other.texts_.empty())
    throw TextTableError(other.file_ + ": its languages are not those of " + file_);
  // A repeated key throws partway, with earlier texts already added; Read lets the exception pass,
  // so a half-merged table is not returned.
  for (auto& [key, wording] : other.texts_)
    if (!texts_.emplace(key, std::move(wording)).second)
      throw TextTableError(other.file_ + ": text '" + key + "' is given in " + file_ + " too");
}

namespace {

// The languages a file declares: its "languages" entry, code to wording field.
std::vector<std::pair<std::string, std::string>> DeclaredLanguages(const Json& root, const std::string& file) {
  std::vector<std::pair<std::string, std::string>> out;
  // An empty list is no fault yet: Parse refuses it only when the file holds a text.
  if (!root.contains("languages")) return out;
  const Json& l = root["languages"];
  if (!l.is_object() || l.empty()) throw TextTableError(file + ": \"languages\" must map each code to its wording's field");
  // Json objects iterate in key order, so the codes set the order, not the file: "pt" written
  // before "en" still comes second.
  for (auto& [code, field] : l.items()) {
    if (!field.is_string() || field.get<std::string>().empty())
      throw TextTableError(file + ": language '" + code + "' must name its wording's field");
    out.emplace_back(code, field.get<std::string>());
  }
  return out;
}

// The shape of an entry, for messages: {"english": ..., "portuguese": ...}.
std::string EntryShape(const std::vector<std::pair<std::string, std::string>>& languages) {
  std::string s = "{";
  for (const auto& [code, field] : languages) s += (s.size() > 1 ? ", \"" : "\"") + field + "\": ...";
  return s + "}";
}

}  // namespace

TextTable TextTable::Parse(const std::string& text, const std::string& file) {
  // The standard reading keeps the last of two equal keys; the first would be lost unseen.
  std::set<std::string> seen;
  std::string twice;
  auto noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Depth 1 holds the keys of the top-level object; field names recur from entry to entry at
    // depth 2 and are no repeats.
    if (event == Json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second && twice.empty())
      twice = parsed.get<std::string>();
    // True keeps the value just read; this callback only watches.
    return true;
  };
  Json root;
  try {
    root = Json::parse(text, noteKeys);
  } catch (const Json::exception& e) {  // syntax, and numbers beyond a double
    throw TextTableError(file + ": is not valid JSON: " + e.what());
  }
  if (!root.is_object()) throw TextTableError(file + ": the top level must map keys to texts");
  if (!twice.empty()) throw TextTableError(file + ": text '" + twice + "' is given twice");
  TextTable table;
  table.file_ = file;
  table.languages_ = DeclaredLanguages(root, file);
  for (auto& [key, entry] : root.items()) {
    // A "generated_by" that is not a string is checked as a text like the others.
    if ((key == "generated_by" && entry.is_string()) || key == "languages") continue;
    const std::string where = file + ": text '" + key + "'";
    if (table.languages_.empty()) throw TextTableError(where + ": the file has no \"languages\" to say what its wordings are");
    if (!entry.is_object()) throw TextTableError(where + ": must be " + EntryShape(table.languages_));
    // Runs before the wordings are read, so a misspelt field is reported by the name it has, not
    // as a missing wording.
    for (auto& [field, value] : entry.items())
      // Named again for the lambda: clang before 16 cannot capture a structured binding.
      if (std::none_of(table.languages_.begin(), table.languages_.end(), [&name = field](const auto& l) { return l.second == name; }))
        throw TextTableError(where + ": unknown field '" + field + "'");
    Wording w;
    // The position in w is the position in languages_, which Merge and Get rely on.
    for (const auto& [code, field] : table.languages_) w.push_back(WordingOf(entry, field.c_str(), where));
    // The first wording sets the places the others must match; it exists because an empty
    // languages_ has thrown above.
    const std::set<char> places = Places(w[0], where + ", " + table.languages_[0].second);
    for (std::size_t i = 1; i < w.size(); ++i)
      if (Places(w[i], where + ", " + table.languages_[i].second) != places)
        throw TextTableError(where + (w.size() == 2 ? ": the two wordings" : ": the wordings") + " must have the same numbered places");
    table.texts_.emplace(key, std::move(w));
  }
  return table;
}

bool TextTable::Has(std::string_view key) const { return texts_.find(key) != texts_.end(); }

bool TextTable::Speaks(std::string_view language) const {
  return std::any_of(languages_.begin(), languages_.end(), [&](const auto& l) { return l.first == language; });
}

std::vector<std::string> TextTable::Languages() const {
  std::vector<std::string> out;
  for (const auto& [code, field] : languages_) out.push_back(code);
  return out;
}

std::string TextTable::Get(std::string_view key, std::string_view language) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    LogError(file_ + " has no text '" + std::string(key) + "'");
    return std::string(key);
  }
  for (std::size_t i = 0; i < languages_.size(); ++i)
    if (languages_[i].first == language) return it->second[i];
  // A language the table lacks gets the first declared one's wording.
  return it->second.front();
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The same shape that Places accepts, but nothing throws here: the pattern may be a bare key
    // that Get handed back, and what is no place is copied.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (n < values.size()) {
        // The value goes straight to the output and is not scanned again, so a value holding "{0}"
        // shows as written.
        out += values.begin()[n];
        i += 2;
        continue;
      }
    }
    // For a place without a value only the '{' is copied now, and the next two turns copy the
    // rest: "{0}/{1}" with the one value "3" gives "3/{1}".
    out += pattern[i];
  }
  return out;
}

// The language is read from the device at the time of the call, so a string already fetched does
// not follow a later change.
std::string Localized(const World& world, std::string_view key, std::initializer_list<std::string_view> values) {
  return Fill(world.texts().Get(key, world.device().language), values);
}

}  // namespace engine
