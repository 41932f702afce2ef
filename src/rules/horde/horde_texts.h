#pragma once
// The keys of the horde manager's texts in assets/texts/texts.json; the places they fill are
// named beside each key.
#include <string_view>

namespace game::horde_texts {

inline constexpr std::string_view kLevel = "horde.level";         // {0} level, at start-up
inline constexpr std::string_view kLevelUp = "horde.level_up";    // {0} level, on a level-up
inline constexpr std::string_view kWave = "horde.wave";           // {0} wave number, {1} waves of the game
inline constexpr std::string_view kBoss = "horde.boss";           // the remaining count of the boss wave
inline constexpr std::string_view kCash = "horde.cash";           // {0} game cash
inline constexpr std::string_view kShopCash = "horde.shop_cash";  // {0} game cash, in the shop
inline constexpr std::string_view kGained = "horde.gained";       // {0} experience, {1} money of a lost game
inline constexpr std::string_view kPrizes = "horde.prizes";       // {0} experience, {1} money of a victory

inline constexpr std::string_view kAll[] = {kLevel, kLevelUp, kWave, kBoss, kCash, kShopCash, kGained, kPrizes};

}  // namespace game::horde_texts
