#pragma once
// The keys of the Records page's texts in assets/texts/texts.json; the places they fill are
// named beside each key.
#include <string_view>

namespace game::records_texts {

inline constexpr std::string_view kEmpty = "records.empty";                 // before the first game
inline constexpr std::string_view kLifetime = "records.lifetime";           // {0} games, {1} kills, {2} time played
inline constexpr std::string_view kFavourite = "records.favourite";         // {0} weapon, {1} its kills
inline constexpr std::string_view kFavouriteNone = "records.favourite_none";
inline constexpr std::string_view kBosses = "records.bosses";               // {0} the list of bosses beaten by kind
inline constexpr std::string_view kBossesNone = "records.bosses_none";
inline constexpr std::string_view kBestWon = "records.best_won";            // {0} wins on the map
inline constexpr std::string_view kBestWave = "records.best_wave";          // {0} the highest wave reached
inline constexpr std::string_view kNoWin = "records.no_win";                // the fastest win of a map never won

inline constexpr std::string_view kAll[] = {kEmpty,   kLifetime, kFavourite, kFavouriteNone, kBosses,
                                            kBossesNone, kBestWon, kBestWave, kNoWin};

}  // namespace game::records_texts
