#pragma once
// The menu's texts: keys into assets/texts/texts.json for the words that differ by language, the
// few words the menu shows alike in every language, and the two colours its labels take.
#include <string_view>

#include "platform/engine/math.h"

namespace game::menu_texts {

inline constexpr std::string_view kPointsLeft = "menu.points_left";  // {0} unspent skill points
inline constexpr std::string_view kLevel = "menu.level";             // {0} the player's level
inline constexpr std::string_view kBank = "menu.bank";               // {0} the money
inline constexpr std::string_view kUnlockPrice = "menu.unlock_price";  // the character price, affordable
inline constexpr std::string_view kNoMoney = "menu.no_money";          // the character price, not affordable
inline constexpr std::string_view kMapName = "menu.map_";   // followed by the map number (the map table's names)
inline constexpr std::string_view kMapLock = "menu.lock_";  // followed by the number of an earned map
inline constexpr std::string_view kBuyMap = "menu.buy_map";  // {0} the price of the map shown

inline constexpr std::string_view kAll[] = {kPointsLeft, kLevel, kBank, kUnlockPrice, kNoMoney, kBuyMap};

// The same in every language.
inline constexpr std::string_view kSelect = "Select";
inline constexpr std::string_view kLocked = "Locked";
inline constexpr std::string_view kSkillsToSpend = "Skills !";
inline constexpr std::string_view kSkillsLabel = "Skills";
inline constexpr std::string_view kMusicOn = "Música On";
inline constexpr std::string_view kMusicOff = "Música Off";

// The colours of a label that says yes (affordable, on) or no.
inline constexpr engine::Color kGreen{0, 1, 0, 1};
inline constexpr engine::Color kRed{1, 0, 0, 1};

}  // namespace game::menu_texts
