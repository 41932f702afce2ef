// The window draws a weapon by its kit template's look: every shop weapon's template wears the
// catalogue's look, the window has a drawing for it, and a name is a look or nothing (no guessing
// from the words in it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/sdl/sprites.h"
#include "rules/shop/weapon_catalogue.h"

namespace {

TEST(WeaponLooks, EveryShopWeaponIsDrawnByItsTemplatesLook) {
  std::ifstream in(std::filesystem::path(WAVEBREAK_DEFAULT_ASSETS) / "templates/weapons.json");
  const nlohmann::json templates = nlohmann::json::parse(in)["templates"];
  int weapons = 0;
  for (const auto& t : templates) {
    const auto& comps = t["components"];
    const char* kind = comps.contains("ProjectileWeapon") ? "ProjectileWeapon" : comps.contains("MeleeWeapon") ? "MeleeWeapon" : nullptr;
    if (!kind) continue;
    const std::string name = t["name"];  // W07_CompactSmg
    const int item = std::stoi(name.substr(1, 2));
    SCOPED_TRACE(name);
    ASSERT_LT(item, game::kCatalogueItems);
    const std::string look = comps[kind]["look"];
    EXPECT_EQ(look, game::WeaponCatalogue()[static_cast<std::size_t>(item)].look);
    ASSERT_TRUE(frontend::FamilyOfLook(look).has_value()) << "the window has no drawing of '" << look << "'";
    EXPECT_EQ(frontend::FamilyOfWeapon(item), *frontend::FamilyOfLook(look));
    const int shown = frontend::WeaponItemForName(look);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(frontend::FamilyOfWeapon(shown), frontend::FamilyOfWeapon(item));
    EXPECT_EQ(frontend::WeaponItemForName("weapon_" + std::to_string(item)), item);
    ++weapons;
  }
  EXPECT_EQ(weapons, game::kCatalogueItems);
}

TEST(WeaponLooks, ANameIsALookOrNothing) {
  const std::string past = "weapon_" + std::to_string(game::kCatalogueItems);  // no such item
  for (const std::string name : {"pistol", "assault", "magnum", "flame", "claws", "fists", "ammo_3", past.c_str(), ""})
    EXPECT_EQ(frontend::WeaponItemForName(name), -1) << name;
  EXPECT_EQ(frontend::WeaponItemForName("grenade_launcher"), frontend::WeaponItemForName("rocket_launcher"));
}

}  // namespace
