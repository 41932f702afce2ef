/*
 * Holds the shop's fixed weapon and ammunition tables and its price arithmetic. Both tables are
 * constants built into the program and handed out by reference, so callers share one copy that
 * lasts for the whole run. The price functions keep no state and work only on the numbers passed
 * in.
 */
#include "rules/shop/weapon_catalogue.h"

namespace game {

// A row carries no item number, so its position is its identity: inserting or reordering rows
// renumbers those after it. The third value is the position in AmmunitionKinds() of the entry with
// the same name, as in the ".357 Magnum" rows, which hold 1. Too few rows would still compile,
// with the rest filled by defaults.
const std::array<CatalogueRow, kCatalogueItems>& WeaponCatalogue() {
  static constexpr std::array<CatalogueRow, kCatalogueItems> rows{{
      {100, "9 mm", 0, 10, 12, 0, 0.12f, 0.4f},
      {200, "9 mm", 0, 10, 12, 0, 0.15f, 0.35f},
      {200, "9 mm", 0, 10, 12, 0, 0.15f, 0.4f},
      {850, "9 mm", 0, 15, 20, 0, 0.2f, 0.55f},
      {750, ".357 Magnum", 1, 15, 8, 4, 0.35f, 0.4f},
      {750, ".357 Magnum", 1, 15, 8, 4, 0.35f, 0.4f},
      {450, "9 mm", 2, 12, 20, 1, 0.1f, 0.95f},
      {850, "9 mm", 2, 20, 30, 1, 0.15f, 0.85f},
      {1100, "9 mm", 2, 12, 20, 1, 0.1f, 0.9f},
      {1100, "9 mm", 2, 20, 30, 1, 0.2f, 0.9f},
      {1400, "9 mm", 2, 12, 20, 1, 0.15f, 0.85f},
      {900, "Shotgun Slug", 3, 20, 12, 2, 0.45f, 0.2f},
      {2000, "Shotgun Slug", 3, 20, 12, 2, 0.31f, 0.2f},
      {3500, "Shotgun Slug", 3, 20, 12, 2, 0.45f, 0.45f},
      {3100, "Shotgun Slug", 3, 20, 12, 2, 0.45f, 0.35f},
      {2100, "7.62 mm", 4, 20, 30, 3, 0.3f, 0.75f},
      {2400, "7.62 mm", 4, 20, 30, 3, 0.3f, 0.7f},
      {3300, "7.62 mm", 4, 20, 30, 3, 0.4f, 0.65f},
      {3150, "7.62 mm", 4, 20, 30, 3, 0.3f, 0.65f},
      {2900, "7.62 mm", 4, 20, 30, 3, 0.35f, 0.7f},
      {3500, "7.62 mm", 4, 20, 30, 3, 0.4f, 0.6f},
      {4000, "7.62 mm", 4, 20, 30, 3, 0.35f, 0.55f},
      {2200, "9 mm", 6, 40, 30, 5, 0.25f, 0.55f},
      {4500, "Shotgun Slug", 7, 30, 15, 6, 0.6f, 0.4f},
      {5500, "0.5 BMG Sniper", 8, 40, 24, 7, 0.5f, 0.5f},
      {7500, "Rockets", 9, 90, 2, 8, 0.9f, 0.3f},
      {6000, "9 mm", 10, 80, 200, 9, 0.15f, 1.0f},
      {450, "9 mm", 2, 20, 30, 1, 0.1f, 0.9f},
      {450, "9 mm", 2, 20, 30, 1, 0.1f, 0.9f},
      {2400, "Shotgun Slug", 3, 20, 12, 2, 0.31f, 0.35f},
      {4200, "7.62 mm", 4, 20, 30, 3, 0.4f, 0.5f},
      {3700, "7.62 mm", 4, 20, 30, 3, 0.3f, 0.5f},
      {2700, "7.62 mm", 4, 20, 30, 3, 0.3f, 0.65f},
      {3500, "7.62 mm", 4, 20, 30, 3, 0.2f, 0.6f},
      {2000, "0.5 BMG Sniper", 5, 40, 30, 6, 0.58f, 0.65f},
      {2800, "0.5 BMG Sniper", 5, 40, 30, 6, 0.7f, 0.4f},
      {3400, "0.5 BMG Sniper", 5, 40, 30, 6, 0.58f, 0.5f},
      {4000, "0.5 BMG Sniper", 5, 40, 30, 6, 0.94f, 0.15f},
      {6500, "Rockets", 9, 90, 2, 8, 1.0f, 0.1f},
      {7500, "9 mm", 10, 80, 200, 9, 0.13f, 0.93f},
      {650, "Arrows", 11, 15, 10, 10, 0.3f, 0.4f},
      {2000, "Arrows", 11, 15, 10, 10, 0.4f, 0.35f},
      {8000, "---", 12, 99, 2, 10, 0.01f, 0.2f},
      {600, "---", 12, 0, 0, 11, 0.35f, 0.7f},
      {1000, "---", 12, 0, 0, 11, 0.45f, 0.45f},
      {2300, "---", 12, 0, 0, 11, 0.7f, 0.2f},
      {100, "---", 12, 0, 0, 11, 0.15f, 0.68f},
      {2300, "---", 12, 0, 0, 11, 0.45f, 0.6f},
      {1000, "---", 12, 0, 0, 11, 0.3f, 0.65f},
      {600, "---", 12, 0, 0, 11, 0.2f, 0.68f},
      {6000, "---", 12, 0, 0, 11, 0.92f, 0.1f},
  }};
  return rows;
}

// Position matters here too, because the catalogue rows point into this table. The second value is
// no unique key: 6 and 10 each appear twice.
const std::array<AmmunitionKind, kAmmunitionKinds>& AmmunitionKinds() {
  // "9 mm" names four different kinds: the number, not the name, says what a purchase gives.
  static constexpr std::array<AmmunitionKind, kAmmunitionKinds> kinds{{
      {"9 mm", 0},
      {".357 Magnum", 4},
      {"9 mm", 1},
      {"Shotgun Slug", 2},
      {"7.62 mm", 3},
      {"0.5 BMG Sniper", 6},
      {"9 mm", 5},
      {"Shotgun Slug", 6},
      {"0.5 BMG Sniper", 7},
      {"Rockets", 8},
      {"9 mm", 9},
      {"Arrows", 10},
      {"---", 10},
  }};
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
