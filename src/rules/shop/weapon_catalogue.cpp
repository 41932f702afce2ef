#include "rules/shop/weapon_catalogue.h"

namespace game {

const std::array<CatalogueRow, kCatalogueItems>& WeaponCatalogue() {
  static constexpr std::array<CatalogueRow, kCatalogueItems> rows = std::to_array(kCatalogueRows);
  return rows;
}

const std::array<AmmunitionKind, kAmmunitionKinds>& AmmunitionKinds() {
  // "9 mm" names four different kinds: the number, not the name, says what a purchase gives.
  static constexpr std::array<AmmunitionKind, kAmmunitionKinds> kinds = std::to_array(kAmmunitionTable);
  return kinds;
}

// The discount grows linearly with the level and is not compounded. Nothing is clamped, so
// discount times level must not exceed 1 if the price is to stay at zero or above.
int DiscountedPrice(int basePrice, float discount, int level) {
  const float p = static_cast<float>(basePrice);
  // Every step in single precision: the shop has always priced this way.
  const float cut = discount * p;
  const float off = cut * static_cast<float>(level);
  const float price = p - off;
  // The fraction is dropped, not rounded: 450 at 0.05 and level 1 gives 427.5, so 427. Reordering
  // the steps above could shift a result across a whole number and change the price.
  return static_cast<int>(price);
}

// Seven tenths of the price, rounded down for positive prices: 427 gives 2989 / 10, so 298.
// Dividing first would lose more, giving 294, and the 64-bit product keeps large prices from
// overflowing.
int SalePrice(int itemPrice) { return static_cast<int>(static_cast<std::int64_t>(itemPrice) * 7 / 10); }

}  // namespace game
