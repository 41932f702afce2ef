#pragma once
// How a game's counts name things for the player, in the device's language: a time as a clock,
// a zombie kind by its look, what a kill is credited with. The wave card, the end panels'
// summary and the records page all speak of them the same way.
#include <string>

namespace engine {
class World;
}

namespace game {

// A time as a clock: minutes and seconds (1:42), whole seconds dropped; from an hour on, hours
// first (1:02:05).
std::string ClockText(float seconds);
// A zombie kind by its look ("walker"), or the words for a zombie of a kind without a name.
std::string KindName(const engine::World& w, const std::string& look);
// What a kill is credited with, as the player reads it: a text key (a thrown blast), a source
// word (a barrel, a rocket), or a weapon by its weaponID, which is its English name in the
// weapons' table.
std::string CreditName(const engine::World& w, const std::string& credit);

}  // namespace game
