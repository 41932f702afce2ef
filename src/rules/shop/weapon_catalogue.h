#pragma once
// The weapon catalogue of a horde map's shop: for each of the 51 item numbers its base price,
// the ammunition one purchase gives (its number, name, price and quantity), the ammunition
// picture and the two rating bars of the shop panel; the ammunition item table those numbers
// select; and the price rules (the dealer discount, the sale price).
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

inline constexpr int kCatalogueItems = 51;
inline constexpr int kAmmunitionKinds = 13;
// The catalogue's melee items: no ammunition, so the ammunition line shows "---".
inline constexpr int kFirstMeleeItem = 43;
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
};

struct AmmunitionKind {
  std::string_view name;
  int picture;  // the ammunition picture of its first item (item 42's for number 12)
};

const std::array<CatalogueRow, kCatalogueItems>& WeaponCatalogue();
const std::array<AmmunitionKind, kAmmunitionKinds>& AmmunitionKinds();

// A weapon's price after the dealer discount at dealer level `level`, worked out in single
// precision as the shop always has: P - (discount x P) x level, truncated toward zero.
int DiscountedPrice(int basePrice, float discount, int level);
// What a sale pays for a weapon whose current price is `itemPrice`: 70 %, the remainder dropped.
int SalePrice(int itemPrice);

}  // namespace game
