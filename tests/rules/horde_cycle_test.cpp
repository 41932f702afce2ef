// The horde manager's start-up, count-downs and wave cycle on the fixture map.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "horde_harness.h"
#include "platform/engine/reflection.h"

namespace {

using engine::Language;
using game::HordeManagerScript;
using rules_test::Game;
using rules_test::StartHordeMap;

TEST(HordeStartUp, ReadsTheProfileAndSetsUpTheScreen) {
  struct Case {
    Language language;
    int duration;
    int waves, money, firstWave;
    float growth;
    const char* waveLine;
    const char* levelLine;
  } cases[] = {
      {"en", 0, 4, 600, 20, 0.35f, "wave: 1/4", "Level 7"},
      {"pt", 0, 4, 600, 20, 0.35f, "onda: 1/4", "Nível 7"},
      {"en", 1, 6, 500, 35, 0.4f, "wave: 1/6", "Level 7"},
      {"en", 2, 8, 400, 40, 0.3f, "wave: 1/8", "Level 7"},
      {"en", 3, 5, 77, 11, 0.5f, "wave: 1/5", "Level 7"},  // unknown: the scene's values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waveLine);
    Game g(c.language);
    g.prefs().SetInt("Duracao", c.duration);
    g.prefs().SetInt("PlayerLevel", 7);
    g.prefs().SetFloat("PlayerXP", 1000);
    g.prefs().SetInt("PointsToSpend", 2);
    g.prefs().SetInt("FavouriteMap", 9);
    g.prefs().SetInt("dealerSkill", 3);
    g.prefs().SetInt("dealerSkillDef", 2);
    g.LoadFixture("horde_map.json");
    auto& h = g.Only<HordeManagerScript>();
    h._max_waves = 5;
    h.MONEY_PER_WAVE = 77;
    h.Max_Zombies = 11;
    h._zombies_quantity_difficulty = 0.5f;
    g.Run(rules_test::kStartUpFrames);

    EXPECT_EQ(h._max_waves, c.waves);
    EXPECT_EQ(h.MONEY_PER_WAVE, c.money);
    EXPECT_EQ(h.Max_Zombies, c.firstWave);
    EXPECT_EQ(h.Next_Wave_Zombies_number, c.firstWave);
    EXPECT_EQ(h._zombies_quantity_difficulty, c.growth);
    EXPECT_EQ(g.Text("HUD/Wave_Number_text"), c.waveLine);
    EXPECT_EQ(g.Text("HUD/LEVEL_TEXT"), c.levelLine);
    EXPECT_EQ(h._XP_To_Next_Level, 4000);
    EXPECT_FLOAT_EQ(g.Object("HUD/Level_Image").localScale.x, 0.25f);
    EXPECT_EQ(g.Object("HUD/Level_Image").localScale.y, 1);
    EXPECT_EQ(h.Points_To_Spend, 2);
    EXPECT_EQ(h._map, 9);
    EXPECT_EQ(h.dealerSkill, 3);
    EXPECT_EQ(h._dealer_default, 2);
    EXPECT_EQ(h.spawn_z_with_boss_time, 15);
    EXPECT_EQ(h.zombies_boss_horde, 70);
    EXPECT_EQ(h.Zombies_Length, 4);
    EXPECT_EQ(h._zombie_index_level, 3);
    EXPECT_EQ(g.Text("HUD/Cash"), "$250");
    EXPECT_EQ(h.WEAPON_IN_INVENTORY, std::vector<int>{0});
    EXPECT_EQ(h.Item_Price, 100);
    EXPECT_EQ(g.Text("HUD/SHOP/AmmoName"), "9 mm");
    EXPECT_TRUE(h.is_selling);
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Price"), c.language == "en" ? "Sell: 70 $" : "Vender: 70 $");
    EXPECT_TRUE(h._in_wave);
    EXPECT_EQ(h.Player, g.Object("Player").ref());
    for (const char* hidden : {"HUD/HIDESCREEN", "HUD/SHOP", "HUD/WinPanel", "HUD/DOUBLE_PRIZE", "Shop_Particles",
                               "HUD/Zombies_Remaining_Text"})
      EXPECT_FALSE(g.Shown(hidden)) << hidden;
    EXPECT_TRUE(g.Shown("HUD/Get_Ready"));
    EXPECT_TRUE(g.Shown("HUD/CountDownTimer"));
    EXPECT_EQ(g.Text("HUD/CountDownTimer"), "5");
  }
}

// The stored cap must reach both the field and the label at start-up, and a later move of the
// slider must reach the field, the label and the store.
TEST(HordeStartUp, CapSliderShowsAndStoresTheCap) {
  Game g;
  g.prefs().SetInt("MaxZ", 10);
  auto& h = StartHordeMap(g);
  EXPECT_EQ(h.Max_Zombies_Scene, 10);
  EXPECT_EQ(g.Text("HUD/MaxZ"), "10");

  auto* slider = g.Object("HUD/SliderMaxZombies").Get<engine::Slider>();
  // The slider has to let the fraction through, so that the manager is the one to make it whole.
  // 17.8 becomes 17: the value is cut, where rounding would give 18.
  slider->wholeNumbers = false;
  slider->SetValue(17.8f);  // as a drag does
  EXPECT_EQ(h.Max_Zombies_Scene, 17);
  EXPECT_EQ(g.Text("HUD/MaxZ"), "17");
  EXPECT_EQ(g.prefs().GetInt("MaxZ"), 17);
}

// Every warning sound and every change of the count-down display, by frame.
struct CountDownLog {
  // Holds a frame number with the text first seen at that frame. A text that stays the same adds
  // nothing, so the gaps between entries are the times a value was on display.
  std::vector<std::pair<std::int64_t, std::string>> shown;
  // One frame number per sound, so two sounds in the same frame give two equal entries.
  std::vector<std::int64_t> warnings;
  // Call this after each single frame. Draining empties the world's list of sounds, and whatever
  // is found gets the current frame number, so a skipped frame would date its sounds too late.
  void Record(Game& g) {
    for (const auto& s : g.world().DrainSounds()) {
      EXPECT_EQ(s.clip, "last_wave");
      EXPECT_EQ(s.volume, 0.25f);
      warnings.push_back(g.world().frame());
    }
    std::string now = g.Text("HUD/CountDownTimer");
    // The first reading is logged even when the text is empty, which is why the first log below
    // opens with {1, ""}.
    if (shown.empty() || shown.back().second != now) shown.push_back({g.world().frame(), now});
  }
};

TEST(HordeCountDown, CountsEverySecondAndWarnsAtFive) {
  Game g;
  g.LoadFixture("horde_map.json");
  auto& h = g.Only<HordeManagerScript>();
  CountDownLog log;
  auto step = [&] {
    g.Run(1);
    log.Record(g);
  };
  // The count-down starts at frame 2 and lasts 5 seconds of 60 frames, so 2 + 300 = 302 is the
  // frame in which wave 1 begins.
  for (int f = 0; f < 302; ++f) step();
  // Start-up and the first second of the get-ready count-down warn in the same moment.
  EXPECT_EQ(log.warnings, (std::vector<std::int64_t>{2, 2}));
  // Values change 60 frames apart, from "5" at frame 2 to "1" at frame 242. No "0" is ever
  // written: when the last second ends the display is hidden with "1" still in it.
  EXPECT_EQ(log.shown, (std::vector<std::pair<std::int64_t, std::string>>{
                           {1, ""}, {2, "5"}, {62, "4"}, {122, "3"}, {182, "2"}, {242, "1"}}));
  EXPECT_FALSE(h._first_time);  // wave 1 began 5 seconds after the count-down started
  EXPECT_FALSE(g.Shown("HUD/Get_Ready"));
  EXPECT_FALSE(g.Shown("HUD/CountDownTimer"));
  // The counter is set for the next rest as soon as the wave begins, not when the rest starts.
  EXPECT_EQ(h.Count_Down, 90);

  // A full rest time: 90 seconds, warning when it shows 5.
  ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
  rules_test::KillTheRest(h);
  // The last kill starts the rest at once, without a frame in between, so this frame is the zero
  // point for the lengths checked below.
  const std::int64_t restBegan = g.world().frame();
  log = {};
  // Recording before the first step catches the opening "90". It also drains sounds left over from
  // the wave and would log them at restBegan, so the single warning expected below shows that
  // planning and kills made none.
  log.Record(g);
  while (!h._in_wave) step();
  EXPECT_EQ(log.shown.front().second, "90");
  EXPECT_EQ(log.shown.back().second, "1");
  // 90 seconds at 60 frames are 5400 frames. The warning comes with the change to 5, after 85
  // seconds or 5100 frames.
  EXPECT_EQ(g.world().frame() - restBegan, 90 * 60);
  EXPECT_EQ(log.warnings, std::vector<std::int64_t>{restBegan + 85 * 60});

  // A skipped rest time never shows 5 and stays silent.
  ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
  rules_test::KillTheRest(h);
  log = {};
  h.SkipShop();
  while (!h._in_wave) step();
  EXPECT_TRUE(log.warnings.empty());
}

// SKIP acts only above 5 seconds. From 90, 50 or 6 the next value shown is 4 and the button goes
// away; at 5 or 3 the count simply goes on to 4 or 2 and the button stays.
TEST(HordeCountDown, SkipCutsTheRestToItsLastSeconds) {
  struct Case {
    int left;  // seconds on the count-down when SKIP is pressed
    const char* nextShown;
    bool skipStaysShown;
  } cases[] = {{90, "4", false}, {50, "4", false}, {6, "4", false}, {5, "4", true}, {3, "2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    Game g;
    auto& h = StartHordeMap(g);
    ASSERT_TRUE(rules_test::WaitForWave(g, h));
    ASSERT_TRUE(rules_test::WaitForPlanning(g, h));
    rules_test::KillTheRest(h);
    // The limit of 90 seconds covers a whole rest; with 90 left the condition already holds when
    // it is first tested.
    ASSERT_TRUE(g.RunUntil([&] { return h.Count_Down == c.left; }, 60 * 90));
    const std::int64_t pressed = g.world().frame();
    ASSERT_TRUE(g.Object("HUD/SKIP").Get<engine::Button>()->Press());
    // One second is exactly one step of the count-down, so the text read next is the first one
    // shown after the press.
    g.Run(60);
    EXPECT_EQ(g.Text("HUD/CountDownTimer"), c.nextShown);
    EXPECT_EQ(g.Shown("HUD/SKIP"), c.skipStaysShown);
    ASSERT_TRUE(g.RunUntil([&] { return h._in_wave; }, 60 * 10));
    // The other two cases are left out because their presses cut nothing: with 3 seconds left the
    // wave comes sooner than the lower bound of 4 seconds.
    if (!c.skipStaysShown) {
      EXPECT_GE(g.world().frame() - pressed, 4 * 60);
      EXPECT_LE(g.world().frame() - pressed, 5 * 60);
    }
  }
}

TEST(HordeCountDown, TutorialNeverCounts) {
  Game g;
  g.LoadFixture("horde_map.json");
  auto& h = g.Only<HordeManagerScript>();
  // Must be set before the first frame, since start-up decides there whether to show the get-ready
  // count-down.
  h._testing = true;
  g.Run(rules_test::kStartUpFrames);
  EXPECT_FALSE(g.Shown("HUD/Get_Ready"));
  EXPECT_FALSE(g.Shown("HUD/CountDownTimer"));
  EXPECT_EQ(g.world().DrainSounds().size(), 1u);  // start-up's warning only

  // The tutorial starts the chain itself; it keeps running and never counts.
  engine::InvokeMethod(h, "CountDown", engine::Json::array(), {});
  // Twelve seconds are more than twice the get-ready time, so a chain that did count would have
  // begun wave 1 and cleared _first_time by now.
  g.RunSeconds(12);
  EXPECT_EQ(h.Count_Down, 90);
  EXPECT_EQ(g.Text("HUD/CountDownTimer"), "");
  EXPECT_TRUE(g.world().DrainSounds().empty());
  EXPECT_TRUE(h._first_time);
  EXPECT_TRUE(h.To_Spawn.empty());
  EXPECT_GE(h.RunningRoutineCount(), 1);
}

// With the count-down running, the height is forced to the top or bottom edge as well. The side
// edge follows where the shop lies from the player, not its half of the screen: in the sixth case
// the shop's own point is at about 640 - 4 * 32.7 = 509, left of the middle, yet the indicator
// goes to the right edge at 1248.
TEST(HordeCountDown, ShopIndicatorSticksToTheEdgeTheShopLiesBeyond) {
  // The fixture's camera looks down on (10, 10) at 720 / 22 pixels a metre on a 1280 x 720
  // screen; the indicator is 64 x 48 pixels, so it stays within x 32..1248 and y 24..696.
  constexpr float kPpm = 720.0f / 22.0f;
  struct Case {
    engine::Vec3 shop, player;
    bool countDown;
    float x, y;
  } cases[] = {
      {{16, 0, 14}, {10, 0, 10}, false, 640 + 6 * kPpm, 360 + 4 * kPpm},  // on screen: where it is
      {{16, 0, 14}, {10, 0, 10}, true, 640 + 6 * kPpm, 696},              // ahead, upper half: top edge
      {{4, 0, 6}, {10, 0, 10}, false, 32, 360 - 4 * kPpm},                // behind to the left: left edge
      {{4, 0, 6}, {10, 0, 10}, true, 32, 24},                             // and behind: bottom edge
      {{12, 0, 30}, {10, 0, 10}, false, 640 + 2 * kPpm, 696},             // off the top: clamped
      {{6, 0, 10}, {2, 0, 10}, false, 1248, 360},                         // right of the player, left half
      {{6, 0, 10}, {2, 0, 10}, true, 1248, 24},                           // level with the player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shop.x << "," << c.shop.z << (c.countDown ? " count-down" : " start-up"));
    Game g;
    g.LoadFixture("horde_map.json");
    auto& h = g.Only<HordeManagerScript>();
    h._testing = !c.countDown;  // the tutorial places the indicator only at start-up
    // Shop and player are moved before the first frame, because the tutorial cases place the
    // indicator once, during start-up, and would not follow a later move.
    g.Object("ShopLocation").SetPosition(c.shop);
    g.Object("Player").SetPosition(c.player);
    g.Run(rules_test::kStartUpFrames);
    engine::ScreenRect r = g.Object("HUD/SHOPWAYPOINT/WaypointIndicator").Get<engine::RectTransform>()->PixelRect();
    // The rectangle gives a corner, while the expected values are centres, so half of the 64 x 48
    // size is added.
    EXPECT_NEAR(r.x + r.w / 2, c.x, 0.01f);
    EXPECT_NEAR(r.y + r.h / 2, c.y, 0.01f);
  }
}

}  // namespace
