#pragma once
// The actions a player binds in this game, with their default keys and pad buttons, in the order
// the options screen lists them. Registered with the engine before any options are made.

namespace game {

void RegisterGameActions();

}  // namespace game
