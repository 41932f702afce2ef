#pragma once
// Registers every component type of the action kit.
namespace kit {
void RegisterKitComponents();
}
