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


// The wave card and the end panels' summary.
inline constexpr std::string_view kCardTitle = "run.card_title";        // {0} the wave cleared
inline constexpr std::string_view kCardCash = "run.card_cash";          // {0} game cash earned in the wave
inline constexpr std::string_view kCardFold = "run.card_fold";          // the card's button
inline constexpr std::string_view kRunKills = "run.kills";              // {0} kills
inline constexpr std::string_view kRunKillsByKind = "run.kills_by_kind";  // {0} kills, {1} the list by zombie kind
inline constexpr std::string_view kRunAccuracy = "run.accuracy";        // {0} percent, {1} hits, {2} shots
inline constexpr std::string_view kRunDamage = "run.damage";            // {0} health lost
inline constexpr std::string_view kRunDamageFrom = "run.damage_from";   // {0} health lost, {1} the list by source
inline constexpr std::string_view kRunTime = "run.time";                // {0} minutes:seconds
inline constexpr std::string_view kRunStreak = "run.streak";            // {0} kills without a hit taken
inline constexpr std::string_view kRunWaves = "run.waves";              // {0} wave reached, {1} waves, {2} cleared
inline constexpr std::string_view kRunWeapons = "run.weapons";          // {0} the list of weapons with their kills
inline constexpr std::string_view kRunWeaponsNone = "run.weapons_none";
inline constexpr std::string_view kRunCash = "run.cash";                // {0} game cash earned, {1} spent
inline constexpr std::string_view kRunXp = "run.xp";                    // {0} experience gained
inline constexpr std::string_view kRunBossNone = "run.boss_none";
inline constexpr std::string_view kRunBossBeaten = "run.boss_beaten";   // {0} boss, {1} minutes:seconds it lasted
inline constexpr std::string_view kRunBossLasted = "run.boss_lasted";   // {0} boss, {1} minutes:seconds
inline constexpr std::string_view kRunKiller = "run.killer";            // {0} what killed the player
inline constexpr std::string_view kKindOther = "run.kind_other";        // a zombie of a kind without a name
inline constexpr std::string_view kGrenade = "run.grenade";             // what a grenade's kills are credited to

// Families of keys: a zombie kind by its look, a boss by its index in the manager's Bosses, a
// source of damage by its word, what killed the player by the source's word.
inline constexpr std::string_view kKindPrefix = "run.kind_";
inline constexpr std::string_view kBossPrefix = "run.boss_";
inline constexpr std::string_view kSourcePrefix = "run.source_";
inline constexpr std::string_view kKillerPrefix = "run.killer_";

inline constexpr std::string_view kAll[] = {kLevel,        kLevelUp,      kWave,           kBoss,
                                            kCash,         kShopCash,     kGained,         kPrizes,
                                            kCardTitle,    kCardCash,     kCardFold,       kRunKills,
                                            kRunKillsByKind, kRunAccuracy, kRunDamage,     kRunDamageFrom,
                                            kRunTime,      kRunStreak,    kRunWaves,       kRunWeapons,
                                            kRunWeaponsNone, kRunCash,    kRunXp,          kRunBossNone,
                                            kRunBossBeaten, kRunBossLasted, kRunKiller,    kKindOther,
                                            kGrenade};

}  // namespace game::horde_texts
