#pragma once
// Registers every component type of the game's rules, after the engine's and the kit's.
namespace game {
void RegisterGameComponents();
// All three layers at once; safe to call more than once.
void RegisterAllComponents();
}  // namespace game
