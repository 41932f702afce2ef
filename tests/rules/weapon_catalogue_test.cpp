// The shop's weapon catalogue and its price rules: the discounted and sale prices of the rules'
// own examples, the single-precision rule against its integer form for every price and level,
// and the ammunition numbers against the ammunition item table.
#include <gtest/gtest.h>

#include <set>

#include "rules/shop/weapon_catalogue.h"

namespace {

using game::AmmunitionKinds;
using game::DiscountedPrice;
using game::kDealerDiscount;
using game::SalePrice;
using game::WeaponCatalogue;

// Checks the shop's prices and ammunition figures directly on the catalogue's tables, without
// loading a scene. A base price goes through DiscountedPrice first, and SalePrice then takes that
// discounted price, so the dealer level lowers both. Item 12 at level 2 shows the path: 2000
// becomes 1840, and 1840 x 0.7 gives 1288. The last test follows each row's ammunition number into
// the ammunition table and compares what the two say.
TEST(WeaponCatalogue, PricesAtDealerLevelsAndTheirSalePrices) {
  struct Case {
    int item, level, price, sale;
  };
  const Case cases[] = {
      {12, 0, 2000, 1400}, {12, 2, 1840, 1288}, {3, 3, 748, 523}, {10, 0, 1400, 980}, {0, 5, 80, 56}, {0, 0, 100, 70},
  };
  for (const Case& c : cases) {
    const int price = DiscountedPrice(WeaponCatalogue()[static_cast<std::size_t>(c.item)].basePrice, kDealerDiscount, c.level);
    EXPECT_EQ(price, c.price) << "item " << c.item << " at level " << c.level;
    EXPECT_EQ(SalePrice(price), c.sale) << "item " << c.item << " at level " << c.level;
  }
}

TEST(WeaponCatalogue, TheSinglePrecisionRuleIsTheIntegerRuleForEveryPriceAndLevel) {
  for (const auto& row : WeaponCatalogue())
    for (int level = 0; level <= 25; ++level) {
      const int price = DiscountedPrice(row.basePrice, kDealerDiscount, level);
      // The multiplication comes before the division, so the fraction is dropped only once. At
      // level 25 the factor is 100 - 100 = 0, the lowest level at which the price is nothing.
      EXPECT_EQ(price, row.basePrice * (100 - 4 * level) / 100) << row.basePrice << " at level " << level;
      EXPECT_EQ(SalePrice(price), static_cast<int>(static_cast<float>(price) * 0.7f)) << price;
    }
}

TEST(WeaponCatalogue, AmmunitionNumbersNamesAndPicturesAgreeWithTheAmmunitionTable) {
  std::set<int> used;
  for (std::size_t item = 0; item < WeaponCatalogue().size(); ++item) {
    const auto& row = WeaponCatalogue()[item];
    ASSERT_GE(row.ammunitionNumber, 0);
    // An ASSERT, since the number indexes the ammunition table just below.
    ASSERT_LT(row.ammunitionNumber, game::kAmmunitionKinds);
    used.insert(row.ammunitionNumber);
    const auto& kind = AmmunitionKinds()[static_cast<std::size_t>(row.ammunitionNumber)];
    EXPECT_EQ(row.ammunitionName, kind.name) << "item " << item;
    // Number 12 shows picture 10 for item 42 and 11 for the melee weapons.
    if (row.ammunitionNumber != 12) {
      EXPECT_EQ(row.ammunitionPicture, kind.picture) << "item " << item;
    }
    const bool melee = static_cast<int>(item) >= game::kFirstMeleeItem;
    // Compares two truths, so it holds both ways: a melee item has neither quantity nor ammunition
    // price, and any other item has at least one of them.
    EXPECT_EQ(melee, row.quantity == 0 && row.ammunitionPrice == 0) << "item " << item;
    EXPECT_GT(row.bar1, 0);
    EXPECT_LE(row.bar1, 1);
    EXPECT_GT(row.bar2, 0);
    EXPECT_LE(row.bar2, 1);
  }
  // The numbers were all checked to lie in range, so a set of this size can leave none out.
  EXPECT_EQ(static_cast<int>(used.size()), game::kAmmunitionKinds) << "every ammunition number is sold by some item";
  EXPECT_EQ(WeaponCatalogue()[42].ammunitionPrice, 99);
  EXPECT_EQ(WeaponCatalogue()[42].quantity, 2);
  EXPECT_EQ(WeaponCatalogue()[42].ammunitionPicture, 10);
  EXPECT_EQ(WeaponCatalogue()[46].ammunitionPicture, 11);
}

}  // namespace
