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
inline constexpr std::string_view kSkillNoPoints = "menu.skill_no_points";  // a + pressed with no point left
inline constexpr std::string_view kSkillAtMost = "menu.skill_at_most";      // {0} the skill's name: its row is full
inline constexpr std::string_view kMapLesson = "menu.map_lesson";           // the tutorial's card: no waves
inline constexpr std::string_view kMapFacts = "menu.map_facts";             // {0} the difficulty, {1} the waves
inline constexpr std::string_view kDifficulty = "menu.difficulty_";         // followed by 1 (easy) to 4

// The skills' names by skill number (8 is marksman again).
inline constexpr std::string_view kSkillNames[] = {
    "menu.skill_dealer", "menu.skill_medic",   "menu.skill_marksman", "menu.skill_military",      "menu.skill_ninja",
    "menu.skill_fighter", "menu.skill_extra_pocket", "menu.skill_melee", "menu.skill_marksman"};

inline constexpr std::string_view kAll[] = {kPointsLeft, kLevel, kBank, kUnlockPrice, kNoMoney, kBuyMap,
                                            kSkillNoPoints, kSkillAtMost, kMapLesson, kMapFacts};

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
