#pragma once
// The weapon catalogue of a horde map's shop: for each item number its base price, the
// ammunition one purchase gives (its number, name, price and quantity), the ammunition picture,
// the two rating bars of the shop panel, and the look the window draws it by; the ammunition
// item table those numbers select; and the price rules (the dealer discount, the sale price).
// The rows are the weapon table's (tools/horde_weapons.py), written into weapon_table.inc.
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace game {

// The discount per dealer level (a single-precision fraction of the base price).
inline constexpr float kDealerDiscount = 0.04f;

struct CatalogueRow {
  int basePrice;           // before the dealer discount
  std::string_view ammunitionName;
  int ammunitionNumber;    // the entry of the ammunition item table a purchase takes
  int ammunitionPrice;     // of one purchase, never discounted
  int quantity;            // units one purchase gives
  int ammunitionPicture;   // index into the panel's ammunition pictures
  float bar1, bar2;        // the rating bars' horizontal scales (1 is a full bar)
  std::string_view look;   // its kit weapon's look, which the window draws it by
  bool automatic;          // fires while the trigger is held

  // A blade's purchase brings no ammunition, so its ammunition line shows "---".
  constexpr bool SellsAmmunition() const { return quantity > 0; }
};

struct AmmunitionKind {
  std::string_view name;
  int picture;  // the ammunition picture of its first item (item 42's for number 12)
};

}  // namespace game

#include "rules/shop/weapon_table.inc"

namespace game {

inline constexpr int kCatalogueItems = static_cast<int>(std::size(kCatalogueRows));
inline constexpr int kAmmunitionKinds = static_cast<int>(std::size(kAmmunitionTable));

const std::array<CatalogueRow, kCatalogueItems>& WeaponCatalogue();
const std::array<AmmunitionKind, kAmmunitionKinds>& AmmunitionKinds();

// A weapon's price after the dealer discount at dealer level `level`, worked out in single
// precision as the shop always has: P - (discount x P) x level, truncated toward zero.
int DiscountedPrice(int basePrice, float discount, int level);
// What a sale pays for a weapon whose current price is `itemPrice`: 70 %, the remainder dropped.
int SalePrice(int itemPrice);

}  // namespace game
