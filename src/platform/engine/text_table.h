#pragma once
// Every text the game shows, by key, in each of the languages its files declare: assets/texts/
// texts.json, and the names the game's tables give (weapons, maps) in assets/texts/tables.json,
// which their generator writes. Each file opens with "languages", the code of each language and
// the field that holds its wording ({"en": "english", "pt": "portuguese"}). A text may hold
// numbered places, {0}, {1} ..., that the code fills with numbers, so that each language orders
// its words as it needs.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;
using Language = std::string;

class TextTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextTable {
 public:
  static constexpr const char* kFile = "texts/texts.json";
  static constexpr const char* kTablesFile = "texts/tables.json";

  // The table of an assets folder, both files. Throws TextTableError naming the file, the key and
  // the fault: an entry without a wording of every language is refused, so no text ever shows in
  // the wrong language; a key given in both files, or files of different languages, too.
  static TextTable Read(const std::string& assetsDir);
  // The same from text; `file` names it in messages. A top-level "generated_by" (the name of the
  // script that wrote the file) is passed over.
  static TextTable Parse(const std::string& text, const std::string& file);

  bool Has(std::string_view key) const;
  // Whether the table has wordings in the language of that code.
  bool Speaks(std::string_view language) const;
  // The codes of its languages, as the file lists them.
  std::vector<std::string> Languages() const;
  // The wording of `key`; an unknown key is logged and shows as itself, a language the table does
  // not speak shows its first language.
  std::string Get(std::string_view key, std::string_view language) const;

 private:
  // By language, in the order of languages_.
  using Wording = std::vector<std::string>;
  // Adds `other`'s texts; a key already here is refused.
  void Merge(TextTable other);

  std::string file_;
  std::vector<std::pair<std::string, std::string>> languages_;  // code, field
  std::map<std::string, Wording, std::less<>> texts_;
};

// `pattern` with each {n} replaced by the n-th value; a place without a value stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The text of `key` in the world's language, its places filled with `values`.
std::string Localized(const World& world, std::string_view key, std::initializer_list<std::string_view> values = {});

}  // namespace engine
