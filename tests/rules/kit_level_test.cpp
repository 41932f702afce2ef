// The kit's level manager with the game's own characters (templates/characters.json, which brings
// the game's weapons): the characters it makes, explosions, and the automation entry points.
#include <string>

#include "platform/engine/reflection.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#include "platform/kit/level.h"
#include "game_kit_fixture.h"

using namespace kittest;

namespace {

// Chooses another template for every entry, the way a game picks the character the player bought.
class ChoosingLevelManager : public kit::LevelManager {
 public:
  // Holds the name of the template that every entry resolves to. The default gives the third case
  // its "runner" look, although its entry asks for "template:Player_Default".
  std::string chosen = "Zombie_Runner";

 protected:
  // Ignores both the entry's index and the entry itself. Only the template changes: the test still
  // expects the character to be named "Player_Default" and tagged "Player".
  const engine::Object* ChoosePlayerTemplate(std::size_t, const engine::Object&) override {
    return world().FindTemplate(chosen);
  }
};

class LevelTest : public GameKitTest {
 public:
  void SetUp() override {
    GameKitTest::SetUp();
    // The scene text names components by string, so the class must be registered before LoadText
    // meets "ChoosingLevelManager". The scene sets playerTemplates on it, a field this class gets
    // from its base.
    engine::Registry::Instance().Register<ChoosingLevelManager>("ChoosingLevelManager").Inherit<kit::LevelManager>();
  }
  // Counts exact name matches in the world's current frame effects. The explosion test reads it
  // straight after the damage, with no frame in between.
  int Effects(const std::string& name) {
    int n = 0;
    for (const auto& e : world.frameEffects()) n += e.name == name ? 1 : 0;
    return n;
  }
};

TEST_F(LevelTest, CharactersAreMadePerEntryAtTheStartNamedAfterTheEntry) {
  struct Case {
    const char* manager;
    const char* start;  // "map": the map's P; else an object
    int entries;
    const char* look;
    engine::Vec3 at;
  } cases[] = {
      {"LevelManager", "map", 1, "player", {30.5f, 0, 9.5f}},
      {"LevelManager", "Spot", 2, "player", {3, 0, 4}},
      {"ChoosingLevelManager", "map", 1, "runner", {30.5f, 0, 9.5f}},
  };
  // Each pass loads a fresh scene. An empty startPoint fragment leaves the start to the map;
  // otherwise the level starts at Spot. With two entries, both use the same template and the list
  // must hold two players.
  for (const Case& c : cases) {
    std::string entries = R"("template:Player_Default")";
    for (int i = 1; i < c.entries; ++i) entries += R"(, "template:Player_Default")";
    std::string start = std::string(c.start) == "map" ? "" : R"(, "startPoint": "Spot")";
    LoadText(std::string(R"({"imports": ["templates/characters.json"], "objects": [
      {"name": "Map", "components": {"MapGrid": {"file": "maps/test_walls.txt"}}},
      {"name": "Spot", "position": [3, 0, 4]},
      {"name": "Level", "components": {")") + c.manager + R"(": {"playerTemplates": [)" + entries + "]" + start + "}}}]}");
    Frames(1);
    auto* lm = Get<kit::LevelManager>("Level");
    ASSERT_EQ(lm->players.size(), static_cast<std::size_t>(c.entries)) << c.manager;
    engine::Object* first = lm->players[0].Get();
    EXPECT_EQ(first->name, "Player_Default") << c.manager;
    EXPECT_EQ(first->tag, "Player");
    EXPECT_EQ(first->Get<kit::Character>()->look, c.look);
    EXPECT_EQ(first->position(), c.at);
  }
}

// The barrel stands at (0, -1). Near is about 1.8 m away (1.5 across, 1 along) and inside the 3 m
// radius, while Far is about 8.1 m away. The crate's centre lies exactly 3 m off, so its box
// reaches inside. The brains are off so that the zombies stay put.
TEST_F(LevelTest, ExplosionsHurtEverythingInReachOnce) {
  LoadText(R"({"imports": ["templates/characters.json"], "objects": [
    {"name": "Near", "template": "Zombie_Walker", "position": [1.5, 0, 0], "components": {"AIBrain": {"startsEnabled": false}}},
    {"name": "Far", "template": "Zombie_Walker", "position": [8, 0, 0], "components": {"AIBrain": {"startsEnabled": false}}},
    {"name": "Crate", "position": [0, 0, 2], "components": {"Health": {"initialHealth": 500}, "BoxCollider": {}}},
    {"name": "Barrel", "position": [0, 0, -1], "components": {"Health": {"initialHealth": 1},
      "Explosion": {"radius": 3, "damage": 40, "explodeOnDeath": true}}}]})");
  Frames(2);
  // 5 damage against 1 health kills the barrel, and the blast lands within this call: no frame
  // runs before the checks.
  kit::ApplyDamage(*Find("Barrel"), 5);
  EXPECT_EQ(Get<kit::Health>("Near")->currentHealth, 60 - 40);
  EXPECT_EQ(Get<kit::Health>("Far")->currentHealth, 60);
  EXPECT_EQ(Get<kit::Health>("Crate")->currentHealth, 500 - 40);
  EXPECT_EQ(Get<kit::Explosion>("Barrel")->victims, 2);
  EXPECT_EQ(Effects("explosion"), 1);
}

TEST_F(LevelTest, TeleportMovesTheCrowdEntryAndTriggersFollowNextFrame) {
  LoadText(R"({"imports": ["templates/characters.json", "templates/kit_test_weapons.json"], "objects": [
    {"name": "Hero", "template": "Player_Default"},
    {"name": "Ammo", "template": "Ammo_9mm", "position": [15, 0, 5]}]})");
  Frames(2);
  engine::Object* hero = Find("Hero");
  kit::Teleport(*hero, {15, 0, 5});
  EXPECT_EQ(hero->position(), (engine::Vec3{15, 0, 5}));
  EXPECT_TRUE(Find("Ammo")->activeSelf());
  Frames(1);
  EXPECT_EQ(hero->position(), (engine::Vec3{15, 0, 5}));  // the controller does not pull it back
  EXPECT_FALSE(Find("Ammo")->activeSelf());
  // Walking on from the new place.
  Hold({1, 0});
  Seconds(1);
  // One second of held movement from x 15 must cover about 5 m.
  EXPECT_NEAR(hero->position().x, 20, 0.2f);
  kit::ApplyDamage(*hero, 30);
  EXPECT_EQ(hero->Get<kit::Health>()->currentHealth, 70);
}

}  // namespace
