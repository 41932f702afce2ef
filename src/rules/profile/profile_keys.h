#pragma once
// The names of the profile's stored keys, for every part of the game that reads or writes the
// profile. The names are the store's: changing one loses what players have saved under it.
#include <string>
#include <string_view>

namespace game::profile_keys {

inline constexpr std::string_view kMainSound = "ZMainSound";
inline constexpr std::string_view kTutorial = "TutorialZ";
inline constexpr std::string_view kMaxZombies = "MaxZ";  // the zombie cap
inline constexpr std::string_view kRated = "ZRated";
inline constexpr std::string_view kRateTimes = "ZTimes";  // games left before the rating prompt
inline constexpr std::string_view kCharacterChosen = "PrefabIndex";
inline constexpr std::string_view kCharacter = "PlayerIndex";
inline constexpr std::string_view kFavouriteMap = "FavouriteMap";
inline constexpr std::string_view kXp = "PlayerXP";
inline constexpr std::string_view kLevel = "PlayerLevel";
inline constexpr std::string_view kDuration = "Duracao";
inline constexpr std::string_view kMoney = "Dinheiro";
inline constexpr std::string_view kMusic = "MusicON";
inline constexpr std::string_view kBloom = "BloomON";
inline constexpr std::string_view kPointsToSpend = "PointsToSpend";

// bought skill levels
inline constexpr std::string_view kDealerSkill = "dealerSkill";
inline constexpr std::string_view kMedicSkill = "MedicSkill";
inline constexpr std::string_view kMarksmanSkill = "MarksmanSkill";
inline constexpr std::string_view kMilitaryAncestrySkill = "MilitaryAncestrySkill";
inline constexpr std::string_view kNinjaAncestrySkill = "NinjaAncestrySkill";
inline constexpr std::string_view kFighterSkill = "FighterSkill";
inline constexpr std::string_view kExtraPocketSkill = "ExtraPocketSkill";
inline constexpr std::string_view kMeleeExpertSkill = "MeleeExpertSkill";

// the chosen character's innate levels
inline constexpr std::string_view kDealerDefault = "dealerSkillDef";
inline constexpr std::string_view kMedicDefault = "MedicSkillDef";
inline constexpr std::string_view kMarksmanDefault = "MarksmanSkillDef";
inline constexpr std::string_view kMilitaryDefault = "MilitaryAncestrySkillDef";
inline constexpr std::string_view kNinjaDefault = "NinjaAncestrySkillDef";
inline constexpr std::string_view kFighterDefault = "FighterSkillDef";
inline constexpr std::string_view kExtraPocketDefault = "ExtraPocketSkillDef";

// map unlock flags, 1 once open: each map's profileKey in the map table (map_table.h)

// Whether character n is owned, 1 or 0.
inline std::string CharacterOwned(int n) { return "Char" + std::to_string(n) + "QV"; }

}  // namespace game::profile_keys
