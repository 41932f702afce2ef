#pragma once
// Every text the game shows, by key, in English and in Portuguese: assets/texts/texts.json, and
// the names the game's tables give (weapons, maps) in assets/texts/tables.json, which their
// generator writes. A text may hold numbered places, {0}, {1} ..., that the code fills with
// numbers, so that each language orders its words as it needs.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class World;
enum class Language;

class TextTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextTable {
 public:
  static constexpr const char* kFile = "texts/texts.json";
  static constexpr const char* kTablesFile = "texts/tables.json";

  // The table of an assets folder, both files. Throws TextTableError naming the file, the key and
  // the fault: an entry without both wordings is refused, so no text ever shows in the wrong
  // language, and a key given in both files is refused too.
  static TextTable Read(const std::string& assetsDir);
  // The same from text; `file` names it in messages. A top-level "generated_by" (the name of the
  // script that wrote the file) is passed over.
  static TextTable Parse(const std::string& text, const std::string& file);

  bool Has(std::string_view key) const;
  // The wording of `key`; an unknown key is logged and shows as itself.
  std::string Get(std::string_view key, Language language) const;

 private:
  struct Wording {
    std::string english;
    std::string portuguese;
  };
  // Adds `other`'s texts; a key already here is refused.
  void Merge(TextTable other);

  std::string file_;
  std::map<std::string, Wording, std::less<>> texts_;
};

// `pattern` with each {n} replaced by the n-th value; a place without a value stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The text of `key` in the world's language, its places filled with `values`.
std::string Localized(const World& world, std::string_view key, std::initializer_list<std::string_view> values = {});

}  // namespace engine
