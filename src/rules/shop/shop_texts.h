#pragma once
// The keys of the shop's texts in assets/texts/texts.json; the places they fill are named beside
// each key.
#include <string_view>

namespace game::shop_texts {

inline constexpr std::string_view kBuy = "shop.buy";           // {0} the selected weapon's price
inline constexpr std::string_view kSell = "shop.sell";         // {0} its sale price
inline constexpr std::string_view kBuyAmmo = "shop.buy_ammo";  // {0} one ammunition purchase (English on every device)
inline constexpr std::string_view kNoAmmo = "shop.no_ammo";    // a weapon without ammunition
inline constexpr std::string_view kCash = "shop.cash";         // {0} game cash, as a selection shows it
inline constexpr std::string_view kResale = "shop.resale";     // {0} what the selected weapon sells back for
inline constexpr std::string_view kWeaponName = "weapon.";     // followed by the item number
inline constexpr std::string_view kCardPrice = "shop.card_price";  // {0} an item card's price
inline constexpr std::string_view kCardOwned = "shop.card_owned";  // an item card of a weapon carried
// {0} damage a second, {1} magazine, {2} reload seconds, {3} range in metres
inline constexpr std::string_view kFiguresGun = "shop.figures_gun";
inline constexpr std::string_view kFiguresBlade = "shop.figures_blade";  // {0} damage a second, {1} reach in metres
inline constexpr std::string_view kDecimalPoint = "shop.decimal_point";  // how the language writes 1.5

inline constexpr std::string_view kAll[] = {kBuy,       kSell,       kBuyAmmo,    kNoAmmo,       kCash,        kResale,
                                            kCardPrice, kCardOwned,  kFiguresGun, kFiguresBlade, kDecimalPoint};

}  // namespace game::shop_texts
