// The text table: every text in both languages, checked when the world is made; a broken entry
// names the file and the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "test_support.h"

using namespace engine;

namespace {

// Each row pairs the full text of a table with words its error must contain. Only refusals are
// covered here; tables that parse are used by the later tests. In the row with {x}, both wordings
// hold the same bad place, so the expected message also pins that the english one is reported
// first.
TEST(TextTable, BrokenTablesAreRefusedNamingFileAndKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Shop"}})", "t.json: text 'a.b': the portuguese wording is missing"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"portuguese": "Loja"}})", "t.json: text 'a.b': the english wording is missing"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Shop", "portuguese": 4}})", "t.json: text 'a.b': the portuguese wording must be a string"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": "Shop"})", "t.json: text 'a.b': must be {\"english\": ..., \"portuguese\": ...}"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Shop", "portuguese": "Loja", "french": "Boutique"}})",
       "t.json: text 'a.b': unknown field 'french'"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Level {0}", "portuguese": "Nível"}})",
       "t.json: text 'a.b': the two wordings must have the same numbered places"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Level {x}", "portuguese": "Nível {x}"}})",
       "t.json: text 'a.b', english: a '{' must open a numbered place such as {0}"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Level 0}", "portuguese": "Nível 0}"}})",
       "t.json: text 'a.b', english: a '}' closes no numbered place"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": {"english": "Shop", "portuguese": "Loja"}, "a.b": {"english": "Shop", "portuguese": "Loja"}})",
       "t.json: text 'a.b' is given twice"},
      {R"(["Shop"])", "t.json: the top level must map keys to texts"},
      {R"({"languages": {"en": "english", "pt": "portuguese"}, "a.b": )", "t.json: is not valid JSON"},
      {R"({"a.b": {"english": "Shop", "portuguese": "Loja"}})", "t.json: text 'a.b': the file has no \"languages\""},
      {R"({"languages": ["en"], "a.b": {"english": "Shop"}})", "t.json: \"languages\" must map each code to its wording's field"},
  };
  for (auto& [text, expected] : cases) {
    // Declared inside the loop so that each row starts with an empty message. If Parse accepts the
    // table, nothing is caught, the message stays empty and the search below fails, so a missing
    // refusal cannot pass unnoticed.
    std::string error;
    try {
      // The second argument is just the name to put in messages: no t.json is written here, and
      // the text comes from the row. The result is dropped because only the throw matters.
      TextTable::Parse(text, "t.json");
    } catch (const TextTableError& e) {
      error = e.what();
    }
    // A substring search, so the message may say more than the row expects. The row's text is
    // printed on failure to tell which one broke.
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

TEST(TextTable, AWorldWithABrokenTableIsNotMade) {
  testing_support::TempDir assets;
  // The directory has to exist first, since an ofstream creates a file but not its parent folders,
  // and a failed open would pass silently here.
  std::filesystem::create_directories(std::filesystem::path(assets.str()) / "texts");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the world reads it.
  std::ofstream(std::filesystem::path(assets.str()) / TextTable::kFile) << R"({"languages": {"en": "english", "pt": "portuguese"}, "hud.skip": {"english": "SKIP"}})";
  WorldOptions options;
  options.assetsDir = assets.str();
  try {
    World world(options);
    // Reached only when the constructor returns without throwing; without it, a world that
    // accepted the broken table would pass the test.
    ADD_FAILURE() << "the world was made";
  } catch (const TextTableError& e) {
    // Here the whole message is compared. It names the file relative to the assets folder, so the
    // temporary directory's path must not appear in it.
    EXPECT_STREQ(e.what(), "texts/texts.json: text 'hud.skip': the portuguese wording is missing");
  }
}

// The "order" entry uses its places in a different sequence in each language, which shows that
// values go in by number and not by position: with a and b, "{1} of {0}" gives "b of a" and "{0}:
// {1}" gives "a: b".
TEST(TextTable, TextsShowInTheWorldsLanguageWithTheirPlacesFilled) {
  const TextTable table =
      TextTable::Parse(R"({"languages": {"en": "english", "pt": "portuguese"}, "wave": {"english": "wave: {0}/{1}", "portuguese": "onda: {0}/{1}"},
                           "order": {"english": "{1} of {0}", "portuguese": "{0}: {1}"}})",
                       "t.json");
  struct Case {
    const char* key;
    Language language;
    const char* first;
    const char* second;  // null: one value only
    const char* shown;
  } cases[] = {
      {"wave", "en", "2", "6", "wave: 2/6"},
      {"wave", "pt", "2", "6", "onda: 2/6"},
      {"order", "en", "a", "b", "b of a"},
      {"order", "pt", "a", "b", "a: b"},
      {"wave", "en", "2", nullptr, "wave: 2/{1}"},  // a place without a value stays
  };
  for (const Case& c : cases) {
    const std::string pattern = table.Get(c.key, c.language);
    // A null second value selects the one-value call, so the null pointer never enters the list.
    // With just "2", "wave: {0}/{1}" becomes "wave: 2/{1}".
    EXPECT_EQ(c.second ? Fill(pattern, {c.first, c.second}) : Fill(pattern, {c.first}), c.shown) << c.key;
  }
  // An unknown key comes back as its own text instead of throwing.
  EXPECT_EQ(table.Get("nothing", "en"), "nothing");
}

// The languages are the file's to say: a third one is one more field of every text.
TEST(TextTable, AFileSpeaksTheLanguagesItDeclares) {
  const TextTable table = TextTable::Parse(
      R"({"languages": {"en": "english", "fr": "french", "pt": "portuguese"},
          "hud.skip": {"english": "SKIP", "french": "PASSER", "portuguese": "SALTAR"}})",
      "t.json");
  // The codes are compared in order. The first one matters, because the last check below expects
  // its wording as the fallback.
  EXPECT_EQ(table.Languages(), (std::vector<std::string>{"en", "fr", "pt"}));
  EXPECT_TRUE(table.Speaks("fr"));
  EXPECT_FALSE(table.Speaks("de"));
  EXPECT_EQ(table.Get("hud.skip", "fr"), "PASSER");
  EXPECT_EQ(table.Get("hud.skip", "de"), "SKIP") << "a language it does not speak shows its first";
}

}  // namespace
