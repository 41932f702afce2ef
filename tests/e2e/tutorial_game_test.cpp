// The whole tutorial from a fresh profile, as a new player goes through it with the automation
// interface: the menu opens on the tutorial, every step is taken by the control its text asks
// for, the last zombie ends it with "TutorialZ" stored, and its end control leads to the menu.
// A player who dies in it and tries again may skip to its fight.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app_session.h"
#include "platform/engine/object.h"
#include "platform/kit/inventory.h"
#include "rules/kit_rules/item_picker.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Session = testing_support::AppSession;

// Short forms for the steps below. Unlike the menu test they address objects by their path in the
// scene, since several dialogs have controls of the same kind. It keeps only a reference, so the
// Session must outlive it.
struct Tutorial {
  explicit Tutorial(Session& s) : s(s) {}
  json Horde() { return s.State(); }
  // The step index decides which control counts next; the numbers in the comments beside the
  // clicks below are values of this index.
  int Step() { return Horde()["_tutorial_index"].get<int>(); }
  std::string Text(const std::string& path) { return s.Do({{"op", "element"}, {"path", path}})["text"]; }
  bool Shown(const std::string& path) { return s.Do({{"op", "element"}, {"path", path}})["activeInHierarchy"].get<bool>(); }
  void Click(const std::string& path) { s.Do({{"op", "click"}, {"path", path}}); }
  void Continue() { Click("TutorialUI/Dialog/Continue"); }
  void ShopContinue() { Click("TutorialUI/Shop_Dialog/Shop_Continue"); }
  // Teleports the player onto the object instead of steering him there, then runs three frames so
  // that the arrival can take effect before the caller reads the step.
  void WalkTo(const std::string& object) {
    json place = s.Do({{"op", "element"}, {"path", object}})["position"];
    s.Do({{"op", "teleport"}, {"name", "Player_Survivor"}, {"position", place}});
    s.Do({{"op", "run"}, {"frames", 3}});
  }
  Session& s;
};

// From the first entry into the shop zone (step 9) to the last zombie of the tutorial's wave.
void FromTheShopZoneToTheEnd(Tutorial& t, int cash) {
  Session& s = t.s;
  EXPECT_EQ(t.Step(), 9);
  EXPECT_FALSE(t.Shown("HUD/SHOPBUTTON")) << "the first entry shows no button";
  t.Continue();
  t.Continue();  // 11
  EXPECT_TRUE(t.Shown("HUD/SHOPBUTTON"));
  t.Click("HUD/SHOPBUTTON");  // 12
  EXPECT_EQ(t.Step(), 12);
  t.Continue();  // 13: the shop dialog
  EXPECT_TRUE(t.Shown("TutorialUI/Shop_Dialog"));
  t.ShopContinue();
  t.ShopContinue();  // 15: ammunition for the handgun
  EXPECT_FALSE(t.Shown("TutorialUI/Dialog/Continue"));
  t.Click("TutorialUI/Marker_Ammo/Free_9mm");  // 16
  EXPECT_EQ(t.Step(), 16);
  EXPECT_EQ(t.Horde()["_cash"], cash + 10000) << "tutorial purchases are free";
  t.Click("HUD/SHOP/Category_2");               // 17
  t.Click("HUD/SHOP/Group_2/Item_12");          // 18
  t.Click("HUD/SHOP/Weapon_Button");            // 19
  EXPECT_EQ(t.Step(), 19);
  t.Continue();
  t.Continue();  // 21: slugs
  t.Click("TutorialUI/Marker_Slugs/Free_Slugs");  // 22
  t.Click("HUD/SHOP/Close_Button");               // 23
  EXPECT_EQ(t.Step(), 23);
  EXPECT_TRUE(t.Horde()["_in_wave"].get<bool>());
  t.ShopContinue();
  t.ShopContinue();  // 25: the wave
  s.Do({{"op", "run"}, {"seconds", 3}});
  EXPECT_GE(t.Horde()["Current_Zombies"].get<int>(), 3) << "a wave of at least three";
  bool done = false;
  for (int i = 0; i < 120 && !done; ++i) {
    s.Do({{"op", "run"}, {"seconds", 0.5}});
    if (t.Horde()["Current_Zombies"].get<int>() > 0) s.KillAll();
    done = t.Step() == 26;
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(s.Do({{"op", "profile"}})["keys"]["TutorialZ"]["value"], 1);
  EXPECT_EQ(t.Text("TutorialUI/Dialog/TUTORIAL_TEXT"), "Well done!\nI think you're ready...\n\nGood luck my friend.");
  EXPECT_FALSE(t.Shown("TutorialUI/Dialog/Continue"));
  EXPECT_FALSE(t.Horde()["GAME_ENDED"].get<bool>()) << "the map keeps running";
  EXPECT_TRUE(t.Horde()["_in_wave"].get<bool>()) << "no rest time follows";
  EXPECT_EQ(t.Horde()["Wave_Number"], 1) << "the wave does not end";
}

TEST(TutorialGame, AFreshProfilePlaysTheWholeTutorialFromTheMenuAndBack) {
  testing_support::TempDir profile;
  Session s(profile.str());
  Tutorial t(s);
  s.Do({{"op", "load"}, {"scene", 0}});
  s.Do({{"op", "run"}, {"frames", 1}});
  ASSERT_EQ(s.Do({{"op", "element"}, {"name", "Map_Name"}})["text"], "Tutorial");
  t.Click("Canvas/Buttons/Play_Button");
  t.Click("Canvas/Mask/START_BUTTON");
  s.Do({{"op", "run"}, {"frames", 3}});
  ASSERT_EQ(s.Do({{"op", "time"}})["scene"], 5);

  // No count-down; the dialog comes half a second in.
  s.Do({{"op", "run"}, {"seconds", 0.4}});
  EXPECT_FALSE(t.Shown("TutorialUI/Dialog"));
  EXPECT_FALSE(t.Shown("HUD/Get_Ready"));
  s.Do({{"op", "run"}, {"seconds", 0.2}});
  ASSERT_TRUE(t.Shown("TutorialUI/Dialog"));
  t.Continue();
  EXPECT_EQ(t.Text("TutorialUI/Dialog/TUTORIAL_TEXT").rfind("Before you go let me give you some advice.", 0), 0u);
  t.Continue();
  t.Continue();
  t.Continue();  // 4: the dialog goes, the spot shows
  EXPECT_FALSE(t.Shown("TutorialUI/Dialog"));
  EXPECT_TRUE(t.Shown("MoveToSpot"));
  t.WalkTo("MoveToSpot");
  EXPECT_EQ(t.Step(), 5);
  EXPECT_FALSE(t.Shown("MoveToSpot"));
  EXPECT_TRUE(t.Shown("TutorialUI/Dialog"));
  t.Continue();
  t.Continue();
  const int cash = t.Horde()["_cash"].get<int>();
  t.Continue();  // 8: a rest time by hand
  EXPECT_EQ(t.Horde()["_cash"], cash + 10000);
  EXPECT_EQ(t.Text("HUD/SHOP/CashSTORE"), "Cash: " + std::to_string(cash + 10000) + " $");
  EXPECT_TRUE(t.Shown("HUD/SHOPWAYPOINT"));
  EXPECT_FALSE(t.Horde()["_in_wave"].get<bool>());
  s.Do({{"op", "run"}, {"seconds", 10}});
  EXPECT_EQ(t.Step(), 8) << "the rest time waits for the player";
  EXPECT_FALSE(t.Horde()["_in_wave"].get<bool>());

  t.WalkTo("ShopLocation");
  FromTheShopZoneToTheEnd(t, cash);

  t.Click("TutorialUI/Dialog/End");
  s.Do({{"op", "run"}, {"frames", 3}});
  EXPECT_EQ(s.Do({{"op", "time"}})["scene"], 0);
}

// A player who walks into the shop zone while step 7's dialog still waits for Continue has made
// the entry step 8 asks for: pressing Continue then moves the tutorial on, and it still ends.
TEST(TutorialGame, WalkingIntoTheShopBeforeContinueStillEndsTheTutorial) {
  testing_support::TempDir profile;
  Session s(profile.str());
  Tutorial t(s);
  s.Do({{"op", "load"}, {"scene", 5}});
  s.Do({{"op", "run"}, {"seconds", 0.6}});
  for (int i = 0; i < 4; ++i) t.Continue();
  t.WalkTo("MoveToSpot");
  t.Continue();
  t.Continue();  // 7: the zone's trigger is on, the dialog still up
  ASSERT_EQ(t.Step(), 7);
  const int cash = t.Horde()["_cash"].get<int>();
  t.WalkTo("ShopLocation");
  EXPECT_EQ(t.Step(), 7) << "the entry waits for the step that asks for it";
  EXPECT_TRUE(t.Shown("TutorialUI/Dialog/Continue"));
  t.Continue();  // 8, and the entry already made: 9
  s.Do({{"op", "run"}, {"frames", 2}});
  ASSERT_EQ(t.Step(), 9);
  FromTheShopZoneToTheEnd(t, cash);
}

// Dying in the tutorial and pressing the death panel's Try again loads it as a retry: its first
// dialog offers the skip, which goes straight to the last lesson's wave with what the shop's
// lessons hand over (the handgun's rounds, the pump shotgun and its slugs), and the wave's end
// still stores "TutorialZ".
TEST(TutorialGame, ATryAgainAfterADeathSkipsToTheFightWithTheShopsItems) {
  testing_support::TempDir profile;
  Session s(profile.str());
  Tutorial t(s);
  s.Do({{"op", "load"}, {"scene", 5}});
  s.Do({{"op", "run"}, {"seconds", 0.6}});
  EXPECT_FALSE(t.Shown("TutorialUI/Dialog/Skip")) << "a first visit offers no skip";
  t.Continue();
  t.Continue();
  const json player = s.Do({{"op", "find"}, {"tag", "Player"}})["objects"][0];
  s.Do({{"op", "damage"}, {"id", player["id"]}, {"amount", 100000}});
  for (int i = 0; i < 20 && !t.Shown("HUD/Death_Panel"); ++i) s.Do({{"op", "run"}, {"seconds", 0.5}});
  ASSERT_TRUE(t.Shown("HUD/Death_Panel"));
  t.Click("HUD/Death_Panel/Death_Again");
  s.Do({{"op", "run"}, {"frames", 3}});
  ASSERT_EQ(s.Do({{"op", "time"}})["scene"], 5);
  s.Do({{"op", "run"}, {"seconds", 0.6}});
  ASSERT_EQ(t.Step(), 0) << "the tutorial starts again";
  ASSERT_TRUE(t.Shown("TutorialUI/Dialog/Skip"));
  EXPECT_EQ(t.Text("TutorialUI/Dialog/Skip/Label"), "Skip to the fight");
  EXPECT_TRUE(t.Shown("TutorialUI/Dialog/Continue")) << "the lessons are still there to take";

  engine::World& w = s.world();
  engine::Object* survivor = w.FindWithTag("Player");
  ASSERT_NE(survivor, nullptr);
  kit::Inventory* carried = kit::FindInventory(w, "MainInventory", survivor);
  ASSERT_NE(carried, nullptr);
  const int rounds = carried->Count("9 mm");
  const int cash = t.Horde()["_cash"].get<int>();
  s.Do({{"op", "log"}});
  t.Click("TutorialUI/Dialog/Skip");
  EXPECT_EQ(t.Step(), 25);
  const json log = s.Do({{"op", "log"}});
  for (const json& line : log["lines"])
    EXPECT_EQ(line.dump().find("tutorial skip"), std::string::npos) << "every step moved on by its own caller: " << line;
  EXPECT_TRUE(t.Horde()["_in_wave"].get<bool>());
  EXPECT_EQ(t.Horde()["_cash"], cash + 10000) << "the shop's lessons' cash, as a played tutorial leaves it";
  for (const char* gone : {"TutorialUI/Dialog", "TutorialUI/Shop_Dialog", "MoveToSpot", "HUD/SHOP", "HUD/SHOPBUTTON",
                           "HUD/SHOPWAYPOINT", "TutorialUI/Marker_Grenade"})
    EXPECT_FALSE(t.Shown(gone)) << gone;
  EXPECT_EQ(carried->Count("9 mm"), rounds + 200);
  EXPECT_EQ(carried->Count("Shotgun Slug"), 200);
  const std::string shotgun = w.FindByPath("HUD/SHOP/Weapon_Button")->Get<game::ItemPicker>()->ALL_ITEMS.at(12).name;
  const kit::InventoryItem* held = kit::FindInventory(w, kit::kEquippedWeaponInventory, survivor)->At(0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->name, shotgun);

  s.Do({{"op", "run"}, {"seconds", 3}});
  EXPECT_GE(t.Horde()["Current_Zombies"].get<int>(), 3) << "the last lesson's wave";
  t.WalkTo("ShopLocation");
  EXPECT_EQ(t.Step(), 25) << "the zone's first entry was the skip's";
  bool done = false;
  for (int i = 0; i < 120 && !done; ++i) {
    s.Do({{"op", "run"}, {"seconds", 0.5}});
    if (t.Horde()["Current_Zombies"].get<int>() > 0) s.KillAll();
    done = t.Step() == 26;
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(s.Do({{"op", "profile"}})["keys"]["TutorialZ"]["value"], 1);
  EXPECT_TRUE(t.Shown("TutorialUI/Dialog/End"));
}

}  // namespace
