#pragma once
// Registers every component type of the engine layer. Each layer has one such call; the app and
// the tests make them once at start-up, lowest layer first.
namespace engine {
void RegisterEngineComponents();
}
