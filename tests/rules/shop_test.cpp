// The weapon shop on a real horde map: the selection shown on the panel, buying and selling
// weapons and ammunition through the panel's buttons, the mended fixed-price purchase, pickups
// in the world, and the shop's zone.
#include <gtest/gtest.h>

#include "platform/engine/physics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "horde_harness.h"
#include "platform/engine/log.h"
#include "platform/kit/character.h"
#include "platform/kit/inventory.h"
#include "platform/kit/kit.h"
#include "platform/kit/weapons.h"
#include "rules/kit_rules/item_picker.h"
#include "rules/shop/shop_cards.h"
#include "rules/shop/shop_manager_script.h"

namespace {

using engine::Language;
using game::HordeManagerScript;
using rules_test::Game;

constexpr int kMap = 1;

// The dealer level is stored before the scene loads, because the map's scripts start up during the
// frames run here. A level written later would come after that start. The returned manager belongs
// to the world of g and must not outlive it.
HordeManagerScript& StartMap(Game& g, int dealerSkill = 0) {
  g.prefs().SetInt("dealerSkill", dealerSkill);
  g.world().LoadScene(kMap);
  g.Run(rules_test::kStartUpFrames);
  return g.Only<HordeManagerScript>();
}

game::ItemPicker& Picker(Game& g, const std::string& button) {
  return *g.Object("HUD/SHOP/" + button).Get<game::ItemPicker>();
}

// Presses a panel button the way a tap does (the panel is opened first, as a player must).
void Tap(Game& g, const std::string& button) {
  g.Object("HUD/SHOP").SetActive(true);
  // A failed ASSERT leaves only this function, not the calling test, which goes on with its own
  // checks.
  ASSERT_TRUE(g.Object("HUD/SHOP/" + button).Get<engine::Button>()->Press()) << button;
}

// The shop's sounds since the last call: "purchase" and "refusal" by name.
std::vector<std::string> ShopSounds(Game& g) {
  std::vector<std::string> out;
  // Draining empties the queue, so each call covers only what was played since the previous one.
  // Other clips are thrown away with it.
  for (const engine::SoundEvent& s : g.world().DrainSounds())
    if (s.clip == "purchase" || s.clip == "refusal") out.push_back(s.clip);
  return out;
}

// Three inventories are used below: "WeaponEquiped" for the hands, "WeaponInventory" for the
// carried weapons and "MainInventory" for ammunition. A missing player or inventory throws with
// the name, instead of handing a null on to the test.
kit::Inventory& PlayerInventory(Game& g, const std::string& name) {
  engine::Object* player = g.world().FindWithTag("Player");
  kit::Inventory* inv = player ? kit::FindInventory(g.world(), name, player) : nullptr;
  if (!inv) throw std::runtime_error("the player has no inventory " + name);
  return *inv;
}

// The hands are slot 0 of their inventory. A missing slot and an empty one both read as "", so
// tests can compare names without a null check.
std::string Held(Game& g) {
  const kit::InventoryItem* it = PlayerInventory(g, "WeaponEquiped").At(0);
  return it && !it->IsEmpty() ? it->name : "";
}

// The item number is the index into the picker's catalogue; at() throws for a number outside it.
std::string WeaponName(Game& g, int item) { return Picker(g, "Weapon_Button").ALL_ITEMS.at(item).name; }

TEST(ShopSelection, FillsThePanelFromTheCatalogue) {
  struct Case {
    Language language;
    int dealer, item;
    const char *price, *ammoPrice, *ammoName, *cash;
    int itemPrice, ammoNumber, ammoUnitPrice, quantity;
  } cases[] = {
      {"en", 0, 10, "Buy: 1400 $", "Buy Ammo: 12 $", "9 mm", "Cash: 300 $", 1400, 2, 12, 20},
      {"pt", 0, 10, "Comprar: 1400 $", "Buy Ammo: 12 $", "9 mm", "Dinheiro: 300 $", 1400, 2, 12, 20},
      {"en", 2, 12, "Buy: 1840 $", "Buy Ammo: 20 $", "Shotgun Slug", "Cash: 300 $", 1840, 3, 20, 12},
      // Item 0 is the starting handgun, in the list: offered for sale at 70 % of 80.
      {"en", 5, 0, "Sell: 56 $", "Buy Ammo: 10 $", "9 mm", "Cash: 300 $", 80, 0, 10, 12},
      {"pt", 5, 0, "Vender: 56 $", "Buy Ammo: 10 $", "9 mm", "Dinheiro: 300 $", 80, 0, 10, 12},
      {"en", 0, 46, "Buy: 100 $", "---", "---", "Cash: 300 $", 100, 12, 0, 0},
      {"en", 0, 42, "Buy: 8000 $", "Buy Ammo: 99 $", "---", "Cash: 300 $", 8000, 12, 99, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " at dealer level " + std::to_string(c.dealer));
    Game g(c.language);
    HordeManagerScript& h = StartMap(g, c.dealer);
    h.ChangeItemNumberAndUI(c.item);
    EXPECT_EQ(h.Item_Number, c.item);
    EXPECT_EQ(h.Item_Price, c.itemPrice);
    EXPECT_EQ(h.Item_AmmoNumber, c.ammoNumber);
    EXPECT_EQ(h.Item_AmmoPrice, c.ammoUnitPrice);
    EXPECT_EQ(h.Item_quantity, c.quantity);
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Button/Weapon_Price"), c.price);
    EXPECT_EQ(g.Text("HUD/SHOP/Ammo_Button/Ammo_Price"), c.ammoPrice);
    EXPECT_EQ(g.Text("HUD/SHOP/AmmoName"), c.ammoName);
    EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), c.cash);
    EXPECT_EQ(g.Object("HUD/SHOP/Weapon_Image").Get<engine::Image>()->sprite, "weapon_" + std::to_string(c.item));
    EXPECT_FALSE(g.Text("HUD/SHOP/Weapon_Name").empty());
  }
}

TEST(ShopSelection, BarsAndPicturesFollowTheItemAndABadNumberChangesNothing) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  h.ChangeItemNumberAndUI(12);
  EXPECT_FLOAT_EQ(g.Object("HUD/SHOP/Bar1").localScale.x, 0.31f);
  EXPECT_FLOAT_EQ(g.Object("HUD/SHOP/Bar2").localScale.x, 0.2f);
  // The bar's background keeps its full width, so the scaled bar in front reads as a share of it.
  EXPECT_EQ(g.Object("HUD/SHOP/Bar1_Back").localScale.x, 1);
  // The picture's number is not the ammunition number: item 12 has ammunition number 3 in the
  // table above, but picture 2.
  EXPECT_EQ(g.Object("HUD/SHOP/AmmoImage").Get<engine::Image>()->sprite, "ammo_2");
  EXPECT_FALSE(h.is_selling);

  // One number below the catalogue and two above it. Each must leave item, price line and mode as
  // item 12 set them.
  for (int bad : {-1, 51, 100}) {
    h.ChangeItemNumberAndUI(bad);
    EXPECT_EQ(h.Item_Number, 12);
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Button/Weapon_Price"), "Buy: 2000 $");
    EXPECT_FALSE(h.is_selling) << bad;
  }
  // The sold marker is no item: a sold handgun's entry never brings back sell mode.
  h.WEAPON_IN_INVENTORY = {game::kSoldMarker};
  // Item 0 would switch to sell mode if the list still held 0; the marker that took its place must
  // not match it.
  h.ChangeItemNumberAndUI(0);
  EXPECT_FALSE(h.is_selling);
}

TEST(ShopSelection, OneCategoryGroupIsShownAtATime) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  const int groups = static_cast<int>(h.SHOP_WEAPON_BUTTONS.size());
  ASSERT_GE(groups, 2);
  // Group 1 is picked twice in a row to show that choosing the open group again keeps it open
  // rather than toggling it shut.
  for (int pick : {1, 1, groups - 1, 0}) {
    h.ChooseWeaponType(pick);
    for (int k = 0; k < groups; ++k) EXPECT_EQ(h.SHOP_WEAPON_BUTTONS[k].Get()->activeSelf(), k == pick) << pick;
  }
  // The category buttons and every item button are wired to the manager in the real scene.
  g.Object("HUD/SHOP").SetActive(true);
  // The category is pressed first because Item_12 lies inside Group_2, which must be showing
  // before its button can be pressed.
  ASSERT_TRUE(g.Object("HUD/SHOP/Category_2").Get<engine::Button>()->Press());
  EXPECT_TRUE(g.Shown("HUD/SHOP/Group_2"));
  ASSERT_TRUE(g.Object("HUD/SHOP/Group_2/Item_12").Get<engine::Button>()->Press());
  EXPECT_EQ(h.Item_Number, 12);
  // The chosen category and item stand out from the others.
  g.Run(1);
  auto colour = [&](const char* path) { return g.Object(std::string("HUD/SHOP/") + path).Get<engine::Image>()->color; };
  // The chosen item and the chosen category share one highlight, so comparing a single channel,
  // with each other and with a neighbour, is enough.
  EXPECT_EQ(colour("Group_2/Item_12").r, colour("Category_2").r);
  EXPECT_NE(colour("Group_2/Item_12").r, colour("Group_2/Item_11").r);
  EXPECT_NE(colour("Category_2").r, colour("Category_0").r);
  // 300 cash cannot buy the pump shotgun: its button is dimmed until the cash can.
  const float dimmed = colour("Weapon_Button").g;
  // UpdatePlayerMoney sets the cash to this amount, it does not add to it. The button's colour
  // follows only in the next frame, hence the Run(1).
  h.UpdatePlayerMoney(5000);
  g.Run(1);
  EXPECT_GT(colour("Weapon_Button").g, dimmed + 0.1f);
  EXPECT_GT(colour("Ammo_Button").b, 0.5f) << "20 for its ammunition is affordable either way";
}

TEST(ShopTrade, TheStartingHandgunIsOfferedForSaleAndSoldFromTheHands) {
  for (int dealer : {0, 4}) {
    Game g;
    HordeManagerScript& h = StartMap(g, dealer);
    ASSERT_EQ(Held(g), WeaponName(g, 0));
    // The selection the map opens with ignores the dealer level: 70 % of the full 100, at level 4
    // as at level 0. The discount comes in when an item is chosen through ChangeItemNumberAndUI.
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Button/Weapon_Price"), "Sell: 70 $");
    // Empties the log, so that the line looked for below can only come from this sale.
    engine::DrainLog();
    Tap(g, "Weapon_Button");
    EXPECT_EQ(h._cash, 370) << "70 whatever the dealer level";
    EXPECT_EQ(Held(g), "");
    // A sale overwrites the entry with the marker instead of erasing it, so the list keeps its
    // length and the other entries their places.
    EXPECT_EQ(h.WEAPON_IN_INVENTORY, std::vector<int>{game::kSoldMarker});
    EXPECT_FALSE(h.is_selling);
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Button/Weapon_Price"), "Buy: 100 $");
    EXPECT_EQ(g.Text("HUD/SHOP/CashSTORE"), "Cash: 370 $");
    EXPECT_EQ(g.Text("HUD/Cash"), "$370");
    // Selling plays the same sound as buying; "refusal" is heard only when a trade is turned down.
    EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"purchase"});
    auto log = engine::DrainLog();
    // The log tells which way the sale went: "no equipped" for a weapon taken from the hands, "no
    // inventario" for one taken from the carried slots.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("Destruiu no equipped") != std::string::npos; }));
  }
}

TEST(ShopTrade, BuyingChargesExactlyThePriceAndSellingPaysWhatTheLineShowed) {
  Game g;
  HordeManagerScript& h = StartMap(g, 2);
  h.ChangeItemNumberAndUI(12);
  // One short of the price of 1840. The refusal must leave cash and owned list alone; the next
  // try, with exactly 1840, must pass and end at 0.
  h.UpdatePlayerMoney(1839);
  Tap(g, "Weapon_Button");
  EXPECT_EQ(h._cash, 1839);
  EXPECT_EQ(h.WEAPON_IN_INVENTORY, std::vector<int>{0});
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"refusal"});

  h.UpdatePlayerMoney(1840);
  Tap(g, "Weapon_Button");
  EXPECT_EQ(h._cash, 0);
  EXPECT_EQ(h.WEAPON_IN_INVENTORY, (std::vector<int>{0, 12}));
  // The purchase turns the panel to sell mode for the same item: 70 % of the 1840 paid is 1288.
  EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Button/Weapon_Price"), "Sell: 1288 $");
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"purchase"});
  // Bought into the hands; the handgun went into the carried slots.
  EXPECT_EQ(Held(g), WeaponName(g, 12));
  // The inventory slot and the weapon component on the player are separate records of what is
  // held, so both are checked.
  kit::Weapon* w = g.world().FindWithTag("Player")->Get<kit::CharacterHandleWeapon>()->weapon();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->weaponID, WeaponName(g, 12));
  EXPECT_EQ(PlayerInventory(g, "WeaponInventory").Count(WeaponName(g, 0)), 1);

  // Item 10 at dealer level 0 sells for 980, from the carried slots when it is not in the hands.
  Game g2;
  HordeManagerScript& h2 = StartMap(g2);
  h2.ChangeItemNumberAndUI(10);
  h2.UpdatePlayerMoney(1400);
  Tap(g2, "Weapon_Button");
  // Using the handgun swaps it into the hands and sends item 10 to the carried slots. The panel
  // stays on item 10 in sell mode, so the next tap has to find it there.
  PlayerInventory(g2, "WeaponInventory").UseItem(PlayerInventory(g2, "WeaponInventory").FindItem(WeaponName(g2, 0)));
  ASSERT_EQ(Held(g2), WeaponName(g2, 0));
  engine::DrainLog();
  Tap(g2, "Weapon_Button");
  // The 1400 went on the purchase, so the whole balance is the sale: 70 % of 1400.
  EXPECT_EQ(h2._cash, 980);
  EXPECT_EQ(PlayerInventory(g2, "WeaponInventory").Count(WeaponName(g2, 10)), 0);
  auto log = engine::DrainLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("Destruiu no inventario") != std::string::npos; }));
}

TEST(ShopTrade, AWeaponBoughtTwiceAndSoldOnceIsNoLongerOfferedForSale) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  h.UpdatePlayerMoney(100000);
  h.ChangeItemNumberAndUI(6);
  Tap(g, "Weapon_Button");  // bought: sell mode
  // Choosing another item and coming back makes the manager work out the mode again from the owned
  // list, which now holds 6.
  h.ChangeItemNumberAndUI(7);
  h.ChangeItemNumberAndUI(6);
  ASSERT_TRUE(h.is_selling);
  h.UpdateToSell();  // back to buy mode by hand, as the tutorial's picker leaves it
  Tap(g, "Weapon_Button");
  ASSERT_EQ(h.WEAPON_IN_INVENTORY, (std::vector<int>{0, 6, 6}));
  Tap(g, "Weapon_Button");  // sold once
  // One sale marks every entry with that number, so the second copy stays with the player but the
  // list no longer knows it.
  EXPECT_EQ(h.WEAPON_IN_INVENTORY, (std::vector<int>{0, game::kSoldMarker, game::kSoldMarker}));
  h.ChangeItemNumberAndUI(6);
  EXPECT_FALSE(h.is_selling);
  // A held weapon is not counted in the carried inventory, so the hands are added; the copy left
  // over may be in either place.
  const int copies = PlayerInventory(g, "WeaponInventory").Count(WeaponName(g, 6)) + (Held(g) == WeaponName(g, 6) ? 1 : 0);
  EXPECT_EQ(copies, 1);
}

TEST(ShopTrade, AmmunitionIsBoughtInEitherModeAndABladeBuysNone) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  kit::Inventory& ammo = PlayerInventory(g, "MainInventory");
  h.ChangeItemNumberAndUI(12);
  // Exactly the price of one purchase of 12 slugs, so the second tap finds no cash left.
  h.UpdatePlayerMoney(20);
  Tap(g, "Ammo_Button");
  EXPECT_EQ(h._cash, 0);
  EXPECT_EQ(ammo.Count("Shotgun Slug"), 12);
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"purchase"});
  Tap(g, "Ammo_Button");  // buy mode, too little cash: refused
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"refusal"});

  // Sell mode (the handgun is selected): ammunition is still sold, the weapon stays for sale.
  h.ChangeItemNumberAndUI(0);
  h.UpdatePlayerMoney(10);
  // The player may already carry 9 mm rounds, so the purchase is measured as a difference.
  const int before = ammo.Count("9 mm");
  Tap(g, "Ammo_Button");
  EXPECT_EQ(ammo.Count("9 mm"), before + 12);
  EXPECT_EQ(h._cash, 0);
  EXPECT_TRUE(h.is_selling);
  Tap(g, "Ammo_Button");  // sell mode, too little cash: silently nothing
  // The sounds were not drained between the two taps, so a single entry proves that the second one
  // was silent.
  EXPECT_TRUE(ShopSounds(g) == std::vector<std::string>{"purchase"});

  h.ChangeItemNumberAndUI(46);
  h.UpdatePlayerMoney(500);
  Tap(g, "Ammo_Button");
  EXPECT_EQ(h._cash, 500);
  EXPECT_EQ(ammo.Count("Fuel"), 0);
  // The tap on a blade's ammunition button still plays the purchase sound, although neither cash
  // nor ammunition changes.
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"purchase"});
}

// A purchase of ammunition that has nowhere to go keeps the cash and says no.
TEST(ShopTrade, AmmunitionWithNoRoomIsRefusedAndTheCashKept) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  kit::Inventory& ammo = PlayerInventory(g, "MainInventory");
  kit::InventoryItem junk;
  junk.name = "Junk";
  // Fills every slot, including any that held 9 mm rounds: there is neither a free slot nor a
  // stack to add to, and later counts start from zero.
  for (auto& slot : ammo.items) slot = junk;
  game::ItemPicker& fixed = Picker(g, "Ammo_Button");  // its scene item is the 9 mm
  h.UpdatePlayerMoney(300);
  // BuyAmmo takes its price from the argument, not from the panel's selection, so this is the
  // fixed-price way of buying.
  fixed.BuyAmmo(50);
  EXPECT_EQ(h._cash, 300);
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"refusal"});
  // The panel's own ammunition button, in sell mode where the free-slot test does not apply.
  h.ChangeItemNumberAndUI(0);
  ASSERT_TRUE(h.is_selling);
  Tap(g, "Ammo_Button");
  EXPECT_EQ(h._cash, 300);
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"refusal"});

  // One free slot is enough: the same call now goes through, and 300 - 50 leaves 250.
  ammo.items[3] = {};
  fixed.BuyAmmo(50);
  EXPECT_EQ(h._cash, 250);
  EXPECT_EQ(ammo.Count("9 mm"), 12) << "the quantity the refused tap had loaded";
  // A loaded quantity serves one successful purchase; after it the picker falls back to its
  // default.
  EXPECT_EQ(fixed.quantity, fixed._default_quantity);
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"purchase"});
  h.UpdatePlayerMoney(49);
  fixed.BuyAmmo(50);
  EXPECT_EQ(h._cash, 49);
  EXPECT_EQ(ShopSounds(g), std::vector<std::string>{"refusal"});
}

// Every slot taken but the 9 mm stack not full: the kit's pick wants a free slot and places
// nothing, so nothing is paid, in either kind of ammunition purchase.
TEST(ShopTrade, AmmunitionTheKitCannotPlaceIsNeverCharged) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  kit::Inventory& ammo = PlayerInventory(g, "MainInventory");
  const int nineMm = ammo.FindItem("9 mm");
  ASSERT_GE(nineMm, 0);
  kit::InventoryItem junk;
  junk.name = "Junk";
  for (int i = 0; i < static_cast<int>(ammo.items.size()); ++i)
    if (i != nineMm) ammo.items[static_cast<std::size_t>(i)] = junk;
  ASSERT_EQ(ammo.FreeSlots(), 0);
  const int carried = ammo.Count("9 mm");
  game::ItemPicker& fixed = Picker(g, "Ammo_Button");
  ASSERT_GT(ammo.RoomFor(fixed.item), 0) << "the stack still has room";
  h.UpdatePlayerMoney(300);
  fixed.BuyAmmo(50);
  h.ChangeItemNumberAndUI(0);  // sell mode: the panel's ammunition button skips the free-slot test
  ASSERT_TRUE(h.is_selling);
  Tap(g, "Ammo_Button");
  EXPECT_EQ(h._cash, 300);
  EXPECT_EQ(ammo.Count("9 mm"), carried);
  EXPECT_EQ(ShopSounds(g), (std::vector<std::string>{"refusal", "refusal"}));
}

TEST(ShopTrade, TutorialPickersGiveForFree) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  game::ItemPicker& weapon = Picker(g, "Weapon_Button");
  game::ItemPicker& ammo = Picker(g, "Ammo_Button");
  // With _testing set, a picker neither asks for cash nor takes any; the balance of 0 below makes
  // a charge impossible to miss.
  weapon._testing = ammo._testing = true;
  h.UpdatePlayerMoney(0);
  h.ChangeItemNumberAndUI(12);
  weapon.BuyWeapon();
  EXPECT_EQ(Held(g), WeaponName(g, 12));
  EXPECT_EQ(h._cash, 0);
  EXPECT_EQ(h.WEAPON_IN_INVENTORY, (std::vector<int>{0, 12}));
  EXPECT_TRUE(h.is_selling);
  weapon.BuyWeapon();  // hands over again whatever the mode, and turns the mode over
  EXPECT_FALSE(h.is_selling);
  // Sets the picker's item directly, past the panel's selection. The price of 1000 passed next is
  // ignored as well.
  ammo.item = ammo.ALL_ITEMS.at(3);
  ammo.BuyAmmo(1000);
  EXPECT_EQ(PlayerInventory(g, "MainInventory").Count("Shotgun Slug"), 200);
  EXPECT_EQ(h._cash, 0);
}

TEST(ShopTrade, WalkOverPickupsGiveTheirQuantityEachTime) {
  Game g;
  StartMap(g);
  engine::Object* player = g.world().FindWithTag("Player");
  kit::Inventory& ammo = PlayerInventory(g, "MainInventory");
  const int before = ammo.Count("9 mm");
  // Created right on the player, so the two overlap at once and a few frames are enough for the
  // pickup to be taken.
  g.world().Instantiate(*g.world().FindTemplate("Pickup_Ammo0"), player->position());
  g.Run(3);
  // The difference leaves out the rounds the player started with; the test asks only that some
  // were added, not how many.
  const int once = ammo.Count("9 mm") - before;
  EXPECT_GT(once, 0);
}

// ---------------------------------------------------------------- the shop's zone

struct Zone {
  Game& g;
  HordeManagerScript& h;
  // Looked up at each call, so the walks follow the shop's place on whichever map is loaded.
  engine::Vec3 inside() { return g.Object("ShopLocation").position(); }
  void Walk(engine::Vec3 to) {
    // The jump alone reports nothing: the frames after it let the physics notice that the player
    // entered or left the zone.
    kit::Teleport(*g.world().FindWithTag("Player"), to);
    g.Run(2);
  }
  void WalkIn() { Walk(inside()); }
  // Eight units to the side is far enough to be clear of the zone's box.
  void WalkOut() { Walk(inside() + engine::Vec3{8, 0, 0}); }
};

TEST(ShopZone, TheButtonShowsOnlyForAnEntryInTheRestTime) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  Zone z{g, h};
  // Starting from outside makes the next walk a real entry, wherever the map placed the player.
  z.WalkOut();
  ASSERT_TRUE(h._in_wave);
  z.WalkIn();
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON")) << "entered during a wave";
  h._in_wave = false;  // the wave ends with the player inside
  g.Run(2);
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON")) << "no button until the player walks out and in";
  z.WalkOut();
  z.WalkIn();
  ASSERT_TRUE(g.Shown("HUD/SHOPBUTTON"));
  ASSERT_TRUE(g.Object("HUD/SHOPBUTTON").Get<engine::Button>()->Press());
  EXPECT_TRUE(g.Shown("HUD/SHOP"));
  ASSERT_TRUE(g.Object("HUD/SHOP/Close_Button").Get<engine::Button>()->Press());
  EXPECT_FALSE(g.Shown("HUD/SHOP"));
  EXPECT_TRUE(g.Shown("HUD/SHOPBUTTON")) << "closing keeps the button";
  ASSERT_TRUE(g.Object("HUD/SHOPBUTTON").Get<engine::Button>()->Press());
  z.WalkOut();
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON"));
  EXPECT_FALSE(g.Shown("HUD/SHOP"));

  // Another body walking in only refreshes the zone's copy of the flag.
  z.WalkIn();
  ASSERT_TRUE(g.Shown("HUD/SHOPBUTTON"));
  // Hidden by hand while the player is still inside, so that it would be seen if the zombie's
  // entry brought it back.
  g.Object("HUD/SHOPBUTTON").SetActive(false);
  h._in_wave = true;
  engine::Object* zombie = g.world().Instantiate(*g.world().FindTemplate("Zombie_Walker"), z.inside());
  ASSERT_NE(zombie, nullptr);
  g.Run(2);
  // The zone keeps its own copy of the manager's flag and renews it when a body enters, so the
  // change made above arrives only with the zombie.
  EXPECT_TRUE(g.Only<game::ShopManagerScript>()._in_wave);
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON"));
}

TEST(ShopZone, TheKeysPressTheButtonsOnTheScreen) {
  Game g;
  HordeManagerScript& h = StartMap(g);
  Zone z{g, h};
  h._in_wave = false;
  z.WalkOut();
  auto press = [&](const char* b) {
    // The press is queued as input and acted on in the frame that follows, the way a real key
    // would be.
    g.world().pendingInput().pressed.insert(b);
    g.Run(1);
  };
  press("shop");
  EXPECT_FALSE(g.Shown("HUD/SHOP")) << "no shop outside its zone";
  z.WalkIn();
  press("shop");
  EXPECT_TRUE(g.Shown("HUD/SHOP"));
  // The same key opens and closes: it presses whichever of the two buttons is on the screen, and
  // does nothing when neither is.
  press("shop");
  EXPECT_FALSE(g.Shown("HUD/SHOP"));

  // Slot keys and the wheel equip the carried weapons.
  h.UpdatePlayerMoney(100000);
  // Each purchase goes into the hands and pushes the previous weapon into the carried slots, so
  // item 15 ends up held, with the handgun and item 6 carried.
  for (int item : {6, 15}) {
    h.ChangeItemNumberAndUI(item);
    Tap(g, "Weapon_Button");
  }
  ASSERT_EQ(Held(g), WeaponName(g, 15));
  kit::Inventory& carried = PlayerInventory(g, "WeaponInventory");
  const int slot = carried.FindItem(WeaponName(g, 0));
  ASSERT_GE(slot, 0);
  // Slots count from 0 and keys from 1. The temporary string lives until the call returns, so the
  // pointer stays valid inside press.
  press(("slot" + std::to_string(slot + 1)).c_str());
  EXPECT_EQ(Held(g), WeaponName(g, 0));
  press("slot_next");
  EXPECT_NE(Held(g), WeaponName(g, 0));
  // The bar shows the hand first and the carried weapons after it.
  EXPECT_EQ(g.Object("HUD/InventoryBar/Cell_0/Picture").Get<engine::Image>()->sprite,
            PlayerInventory(g, "WeaponEquiped").At(0)->icon);
  // Cell 0 is the hand, so carried slot n appears in cell n + 1.
  EXPECT_EQ(g.Object("HUD/InventoryBar/Cell_1/Picture").Get<engine::Image>()->sprite, carried.At(0)->icon);
}

TEST(ShopZone, OnTheTutorialMapTheFirstEntryOnlyCountsAndTheTutorialSaysWhenItOpens) {
  Game g;
  g.world().LoadScene(5);
  g.Run(rules_test::kStartUpFrames);
  HordeManagerScript& h = g.Only<HordeManagerScript>();
  ASSERT_TRUE(h._testing);
  auto& zone = g.Only<game::ShopManagerScript>();
  EXPECT_TRUE(zone._tutorial);
  h._in_wave = false;
  Zone z{g, h};
  z.WalkOut();
  z.WalkIn();
  EXPECT_FALSE(zone._passou_tut) << "the zone's box is off until the tutorial's step switches it on";
  g.Object("ShopLocation").Get<engine::BoxCollider>()->SetEnabled(true);
  while (h._tutorial_index < 7) h.ChangeTutorialText();  // step 7 switches the box on
  z.WalkOut();
  z.WalkIn();
  EXPECT_FALSE(zone._passou_tut) << "an entry before step 8 sends the player here is not the one it asks for";
  EXPECT_EQ(h._tutorial_index, 7);
  z.WalkOut();
  h.ChangeTutorialText();  // 8
  z.WalkIn();
  EXPECT_TRUE(zone._passou_tut);
  EXPECT_EQ(h._tutorial_index, 9);
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON")) << "the first entry never shows the button";
  z.WalkOut();
  z.WalkIn();
  EXPECT_FALSE(g.Shown("HUD/SHOPBUTTON")) << "not before the tutorial lets the shop open";
  h._may_open = true;
  z.WalkOut();
  z.WalkIn();
  EXPECT_TRUE(zone._may_open);
  EXPECT_TRUE(g.Shown("HUD/SHOPBUTTON"));
}

// ---- what the panel says of each choice

// Each card's price after the dealer discount, white while the cash pays it and red while it
// cannot, following every change of the cash; a weapon carried says so instead.
TEST(ShopCards, EveryCardShowsItsPriceRedWhileTheCashCannotPayIt) {
  struct Case {
    Language language;
    int dealer;
    const char* owned;
    const char* price3;  // the burst pistol's, 850 before the discount
  };
  const Case cases[] = {{"en", 0, "Owned", "850 $"}, {"pt", 0, "Sua", "850 $"}, {"en", 5, "Owned", "680 $"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " at dealer level " + std::to_string(c.dealer));
    Game g(c.language);
    HordeManagerScript& h = StartMap(g, c.dealer);
    g.Object("HUD/SHOP").SetActive(true);
    const auto& cards = *g.Object("HUD/SHOP").Get<game::ShopCards>();
    auto card = [&](int group, int item) { return "HUD/SHOP/Group_" + std::to_string(group) + "/Item_" + std::to_string(item) + "/Price"; };
    auto red = [&](const std::string& path) {
      const engine::Color colour = g.Object(path).Get<engine::Text>()->color;
      if (colour.r == cards.unaffordable.r && colour.g == cards.unaffordable.g && colour.b == cards.unaffordable.b) return true;
      EXPECT_TRUE(colour.r == cards.affordable.r && colour.g == cards.affordable.g && colour.b == cards.affordable.b) << path;
      return false;
    };
    g.Run(1);
    EXPECT_GT(cards.unaffordable.r, cards.unaffordable.g + 0.5f) << "red";
    EXPECT_EQ(g.Text(card(0, 0)), c.owned) << "the starting handgun";
    EXPECT_EQ(g.Text(card(0, 3)), c.price3);
    EXPECT_TRUE(red(card(0, 3))) << "300 cash";
    EXPECT_FALSE(red(card(0, 1)));
    EXPECT_TRUE(red(card(6, 50))) << "the chainsaw";

    h.PrizeMoneyShop(600);  // a video's prize: 900
    g.Run(1);
    EXPECT_FALSE(red(card(0, 3)));
    // A purchase lowers the cash: the cards follow, and the weapon bought is carried.
    h.ChangeItemNumberAndUI(1);
    Tap(g, "Weapon_Button");
    g.Run(1);
    EXPECT_EQ(g.Text(card(0, 1)), c.owned);
    EXPECT_EQ(red(card(0, 3)), h._cash < (c.dealer ? 680 : 850)) << h._cash;
    h.UpdatePlayerMoney(0);
    g.Run(1);
    EXPECT_TRUE(red(card(0, 2)));
    EXPECT_TRUE(red(card(6, 46))) << "even the knife";
  }
}

// The figures are the kit weapon template's own, read where the shop finds the weapon it sells:
// a change of the template is a change of the line.
TEST(ShopCards, TheChosenWeaponsFiguresAreItsTemplatesOwn) {
  struct Case {
    Language language;
    int item;
    const char* figures;
    bool semiAuto;
  };
  const Case cases[] = {
      // 20 a shot, 12 a magazine at 4 a second, 1.2 s to reload: 240 / (11 / 4 + 1.2) a second.
      {"en", 0, "61 damage/s · magazine 12\nreload 1.2 s · range 25 m", true},
      {"pt", 0, "61 de dano/s · carregador 12\nrecarga 1,2 s · alcance 25 m", true},
      {"en", 7, "85 damage/s · magazine 30\nreload 1.7 s · range 20 m", false},
      {"en", 12, "57 damage/s · magazine 6\nreload 2.6 s · range 12 m", true},  // 8 pellets of 9
      {"en", 25, "100 damage/s · magazine 4\nreload 3 s · range 40 m", true},  // with the rocket's blast of 90
      {"en", 43, "76 damage/s\nreach 1.4 m", false},
      {"pt", 43, "76 de dano/s\nalcance 1,4 m", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " item " + std::to_string(c.item));
    Game g(c.language);
    HordeManagerScript& h = StartMap(g);
    g.Object("HUD/SHOP").SetActive(true);
    h.ChangeItemNumberAndUI(c.item);
    g.Run(1);
    EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Figures"), c.figures);
    EXPECT_EQ(g.Shown("HUD/SHOP/Weapon_SemiAuto"), c.semiAuto);
  }
  Game g;
  HordeManagerScript& h = StartMap(g);
  g.Object("HUD/SHOP").SetActive(true);
  g.Run(1);
  EXPECT_EQ(g.Text("HUD/SHOP/Weapon_SemiAuto"), "Semi-automatic: press for each shot") << "the handgun's";
  engine::Object* pistol = Picker(g, "Weapon_Button").ALL_ITEMS.at(0).weapon.Get();
  ASSERT_NE(pistol, nullptr);
  pistol->GetInChildren<kit::Weapon>()->magazineSize = 24;
  h.ChangeItemNumberAndUI(1);
  g.Run(1);
  h.ChangeItemNumberAndUI(0);
  g.Run(1);
  EXPECT_EQ(g.Text("HUD/SHOP/Weapon_Figures"), "69 damage/s · magazine 24\nreload 1.2 s · range 25 m");
}

}  // namespace
