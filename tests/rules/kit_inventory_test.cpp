// The kit's inventories and pickers with the game's own player (templates/characters.json, which
// brings the game's weapons): walking over a pickup picks it for the player only, and weapon items
// go into the hands through the equipped-weapon inventory.
#include <string>

#include "platform/kit/character.h"
#include "platform/kit/inventory.h"
#include "platform/kit/kit.h"
#include "platform/kit/weapons.h"
#include "game_kit_fixture.h"

using namespace kittest;

namespace {

class InventoryTest : public GameKitTest {};

TEST_F(InventoryTest, WalkingOverAPickupPicksItForThePlayerOnly) {
  LoadText(R"({"imports": ["templates/characters.json", "templates/kit_test_weapons.json"], "objects": [
    {"name": "Hero", "template": "Player_Default", "position": [0, 0, 0]},
    {"name": "Ammo", "template": "Ammo_9mm", "position": [10, 0, 0]},
    {"name": "Stranger", "position": [20, 0, 0], "components": {"SphereCollider": {"radius": 0.4}}}]})");
  Frames(2);
  auto* pocket = Get<kit::Inventory>("MainInventory");
  ASSERT_EQ(pocket->Count("9 mm"), 60);
  Find("Stranger")->SetPosition({10, 0, 0});
  Frames(2);
  EXPECT_EQ(pocket->Count("9 mm"), 60);
  EXPECT_TRUE(Find("Ammo")->activeSelf());
  kit::Teleport(*Find("Hero"), {10, 0, 0.2f});
  Frames(2);
  EXPECT_EQ(pocket->Count("9 mm"), 90);
  EXPECT_FALSE(Find("Ammo")->activeSelf());  // used up, and set to go when used up
}

TEST_F(InventoryTest, WeaponItemsGoIntoTheHandsThroughTheEquippedInventory) {
  LoadText(R"({"imports": ["templates/characters.json", "templates/kit_test_weapons.json"], "objects": [
    {"name": "Hero", "template": "Player_Default"},
    {"name": "Shop", "template": "Pickup_SMG", "position": [30, 0, 0]}]})");
  Frames(2);
  auto* hands = Get<kit::Inventory>("WeaponEquiped");
  auto* pocket = Get<kit::Inventory>("MainInventory");
  auto* handler = Get<kit::CharacterHandleWeapon>("Hero");
  ASSERT_NE(handler->weapon(), nullptr);
  EXPECT_EQ(handler->weapon()->weaponID, "Service Pistol");

  Get<kit::ItemPicker>("Shop")->Pick();
  int slot = pocket->FindItem("SMG");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(handler->weapon()->weaponID, "Service Pistol");  // picked, not yet held
  ASSERT_TRUE(pocket->UseItem(slot));
  EXPECT_EQ(hands->At(0)->name, "SMG");
  EXPECT_EQ(pocket->At(slot)->name, "Service Pistol");  // the weapon held before comes back
  EXPECT_EQ(handler->weapon()->weaponID, "SMG");
  EXPECT_FLOAT_EQ(Get<kit::CharacterMovement>("Hero")->speedFactor, 0.95f);

  // Selling the weapon in the hands drops it from the first slot: the hands are empty after.
  ASSERT_TRUE(hands->DropItem(0));
  EXPECT_TRUE(hands->At(0)->IsEmpty());
  EXPECT_EQ(handler->weapon(), nullptr);
  EXPECT_FLOAT_EQ(Get<kit::CharacterMovement>("Hero")->speedFactor, 1.0f);
  // Other items are used up one by one; ammunition is not used at all.
  EXPECT_FALSE(pocket->UseItem(pocket->FindItem("9 mm")));
  EXPECT_TRUE(pocket->DestroyItem(slot));
  EXPECT_EQ(pocket->FindItem("Service Pistol"), -1);
}

}  // namespace
