// The game's tables, each written once: the maps, the characters and the zombie looks, as the
// scenes, the registry and the text table read them, and the looks a scene may give a character.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/zombie_looks.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/profile/characters.h"
#include "rules/profile/map_table.h"
#include "rules/registration.h"
#include "rules/shop/weapon_catalogue.h"
#include "rules_harness.h"
#include "test_support.h"

namespace {

using engine::SceneError;
using engine::TextTable;

// A path that does not open gives the parser an empty stream, so a missing asset ends the test
// with a parse exception and never comes back as a null document.
nlohmann::json ReadAsset(const std::string& rel) {
  std::ifstream in(std::filesystem::path(WAVEBREAK_DEFAULT_ASSETS) / rel);
  return nlohmann::json::parse(in);
}

// GoogleTest builds this fixture afresh for each test, but within one test the world is shared:
// each ErrorOf call puts its own scene over the one before. Registration has to come before the
// first parse, since the scene names the Character component by its string.
struct LookScene : ::testing::Test {
  void SetUp() override { game::RegisterAllComponents(); }
  engine::World world;
  // The error loading a character wearing `look` gives, or "" when it loads.
  std::string ErrorOf(const std::string& look) {
    // The look is spliced into the JSON unescaped, so it must hold no quote or backslash. "boss"
    // gives {"Character":{"look":"boss"}}.
    const std::string text = R"({"objects":[{"name":"Zed","components":{"Character":{"look":")" + look + R"("}}}]})";
    try {
      // Parsing and placing the scene both stand inside the try, so a SceneError from either stage
      // is returned as text. An exception of another type passes through and fails the test. The
      // name "looks.json" is only a label, which the error message repeats.
      world.ReplaceScene(*engine::ParseSceneText(world.assetsDir(), text, "looks.json"), 1);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(LookScene, AnUnknownLookIsASceneErrorNamingItFileObjectAndField) {
  // The list holds near misses as well as nonsense: a capital letter, a number missing, a negative
  // one and one too high. As player_25 must fail while the next test loads every number below
  // kCharacterCount, that count cannot pass 25 without a change here.
  for (const char* look : {"ghoul", "Walker", "player_25", "player_", "player_-1", "boss"}) {
    SCOPED_TRACE(look);
    const std::string err = ErrorOf(look);
    EXPECT_NE(err.find("looks.json: object 'Zed': field 'Character.look': no look '" + std::string(look) + "'"),
              std::string::npos)
        << "got: " << err;
  }
}

// ErrorOf returns an empty string for a good look, so comparing with "" prints the scene's own
// error when a look is refused.
TEST_F(LookScene, EveryZombieLookAndEveryPlayableCharactersLookLoads) {
  for (const game::ZombieLook& l : game::ZombieLooks()) EXPECT_EQ(ErrorOf(std::string(l.name)), "") << l.name;
  for (int n = 0; n < game::kCharacterCount; ++n) EXPECT_EQ(ErrorOf("player_" + std::to_string(n)), "") << n;
  EXPECT_EQ(ErrorOf("player"), "");
  EXPECT_EQ(ErrorOf(""), "") << "no look: the kit's default figure";
}

TEST(MapTable, EveryMapHasItsSceneNameAndFlagsUnderItsKey) {
  game::RegisterAllComponents();
  const TextTable texts = TextTable::Read(WAVEBREAK_DEFAULT_ASSETS);
  const engine::TypeInfo* profile = engine::Registry::Instance().Find("PlayerPrefsManagerScript");
  const engine::TypeInfo* menu = engine::Registry::Instance().Find("MainMenuManagerScript");
  ASSERT_TRUE(profile && menu);
  for (const game::MapRow& m : game::kMapTable) {
    SCOPED_TRACE(m.number);
    char scene[64];
    // The number is padded to two digits and the slug is printed by its length, so it needs no
    // terminating zero: number 1 with slug ruined_city gives scenes/01_ruined_city.json. A name
    // over 63 characters would be cut and fail the comparison below.
    std::snprintf(scene, sizeof scene, "scenes/%02d_%.*s.json", m.number, static_cast<int>(m.slug.size()), m.slug.data());
    EXPECT_EQ(engine::SceneFileName(WAVEBREAK_DEFAULT_ASSETS, m.number), scene);
    // The grid is looked for in the first object alone, so MapGrid has to stay at the head of each
    // scene's object list.
    EXPECT_EQ(ReadAsset(scene)["objects"][0]["components"]["MapGrid"]["theme"], std::string(m.theme));
    EXPECT_TRUE(texts.Has("menu.map_" + std::to_string(m.number)));
    if (!m.profileKey.empty()) {
      EXPECT_NE(profile->FindField(m.profileKey), nullptr) << m.profileKey;
    }
    const bool closed = m.opens != game::MapOpening::Always;
    // This holds in both directions: a map that has to be opened needs its _map field in the menu,
    // and a map open from the start must not have one.
    EXPECT_EQ(menu->FindField("_map" + std::to_string(m.number)) != nullptr, closed);
    // Read it as "closed implies a key". An open map may have a key or go without.
    EXPECT_EQ(!m.profileKey.empty() || !closed, true) << "a map that opens keeps its flag under a key";
    if (m.opens == game::MapOpening::WinOnMap || m.opens == game::MapOpening::WinOfDuration) {
      // An earned map's screen says how to earn it.
      EXPECT_TRUE(texts.Has("menu.lock_" + std::to_string(m.number)));
    }
    // What the field by holds depends on opens: here it is the number of another map, which must
    // exist, while for MapOpening::Price it is the sum asked.
    if (m.opens == game::MapOpening::WinOnMap) {
      EXPECT_NE(game::FindMap(m.by), nullptr);
    }
  }
  // Map numbers start at 1, so 0 and the number after the last are the nearest values FindMap must
  // answer with null.
  EXPECT_EQ(game::FindMap(0), nullptr);
  EXPECT_EQ(game::FindMap(game::kMapCount + 1), nullptr);
  EXPECT_NE(game::FindMap(game::kTutorialMap), nullptr);
}

TEST(MapTable, TheBuyButtonNamesThePriceOfTheMapShownInTheDevicesLanguage) {
  for (engine::Language language : {engine::Language::English, engine::Language::Portuguese}) {
    // The language is fixed when the game is made, hence a new game for each one.
    rules_test::Game g(language);
    g.world().LoadScene(0);
    g.Run(1);
    for (const game::MapRow& m : game::kMapTable) {
      if (m.opens != game::MapOpening::Price) continue;
      SCOPED_TRACE(m.number);
      g.Only<game::MainMenuManagerScript>().ChangeMap(m.number);
      // An assertion that stops the test, so the label is not read from a button that is hidden.
      ASSERT_TRUE(g.Shown("Canvas/Mask/BUY_MAP_BUTTON"));
      const std::string price = std::to_string(m.by);
      EXPECT_EQ(g.Text("Canvas/Mask/BUY_MAP_BUTTON/BUY_MAP_BUTTON_Label"),
                (language == engine::Language::English ? "BUY MAP: " : "COMPRAR MAPA: ") + price + " $");
    }
  }
}

TEST(CharacterTable, EveryCharacterHasItsPlayerTemplateAndItsWords) {
  const nlohmann::json players = ReadAsset("templates/players.json")["templates"];
  int playable = 0;
  // The bool counts as 0 or 1. The prefix keeps other templates of the file, such as
  // Player_Default, out of the sum.
  for (const auto& t : players) playable += t["name"].get<std::string>().starts_with("Player_Char");
  EXPECT_EQ(playable, game::kCharacterCount);
  const nlohmann::json scene = ReadAsset("scenes/01_ruined_city.json");
  for (const auto& o : scene["objects"]) {
    if (o["name"] == "LevelManager") {
      EXPECT_EQ(o["components"]["LevelManager"]["_PLAYER_MODELS_VORLAND"].size(),
                static_cast<std::size_t>(game::kCharacterCount));
    }
  }
  for (int n = 0; n < game::kCharacterCount; ++n) {
    const game::InnateLevels l = game::kCharacterTable[n].innate;
    // The addition binds before the comparison, so one level above zero is enough, provided none
    // is negative.
    const bool any = l.dealer + l.medic + l.marksman + l.military + l.ninja + l.fighter + l.extraPocket > 0;
    // Words for every innate level (speed has words but no level).
    if (any) {
      EXPECT_FALSE(game::kCharacterTable[n].words.empty()) << n;
    }
  }
  EXPECT_GT(game::kOwnedCharacters, 0);
  EXPECT_LT(game::kOwnedCharacters, game::kCharacterCount);
  // Two characters' words were never their levels' own, and players know them so.
  EXPECT_EQ(game::kCharacterTable[6].words, "++dealer ++Marksman");
  EXPECT_EQ(game::kCharacterTable[11].words, "++speed ++extra pocket");
  // Two pluses in the words stand beside a level of 1, so neither value may be derived from the
  // other.
  EXPECT_EQ(game::kCharacterTable[11].innate.extraPocket, 1);
  EXPECT_EQ(game::kCharacterTable[3].words, "+fighter +berserk +military");
}

TEST(TableTexts, TheTablesNamesAreReadBesideTheTextsAndAKeyInBothIsRefused) {
  const TextTable texts = TextTable::Read(WAVEBREAK_DEFAULT_ASSETS);
  for (int item = 0; item < game::kCatalogueItems; ++item) EXPECT_TRUE(texts.Has("weapon." + std::to_string(item)));
  // The tables file carries this entry as a plain string beside its texts, and the reader must not
  // offer it as a text.
  EXPECT_FALSE(texts.Has("generated_by"));

  testing_support::TempDir assets;
  // Opening an ofstream creates no directories, so the folder has to exist before the two files
  // are written.
  std::filesystem::create_directories(std::filesystem::path(assets.str()) / "texts");
  std::ofstream(std::filesystem::path(assets.str()) / TextTable::kFile)
      << R"({"weapon.0": {"english": "Pistol", "portuguese": "Pistola"}})";
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // on disk when Read opens them. The weapon.0 entries are identical on purpose: the repeated key
  // is refused even when the words agree.
  std::ofstream(std::filesystem::path(assets.str()) / TextTable::kTablesFile)
      << R"({"generated_by": "a script", "weapon.0": {"english": "Pistol", "portuguese": "Pistola"}})";
  try {
    TextTable::Read(assets.str());
    ADD_FAILURE() << "a key in both files was taken";
  } catch (const engine::TextTableError& e) {
    EXPECT_STREQ(e.what(), "texts/tables.json: text 'weapon.0' is given in texts/texts.json too");
  }
}

}  // namespace
