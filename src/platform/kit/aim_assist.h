#pragma once
// Aim assist for a stick: the aim leans toward the nearest living enemy within a narrow cone
// around it, in reach and in the open. Only part of the way: the stick still aims, and a target
// just off the cone's edge is not snapped to.
#include "platform/engine/math.h"

namespace engine {
class World;
class Object;
}  // namespace engine

namespace kit {

struct AimAssistTuning {
  float range = 14;         // metres: about the view's width from the player
  float coneRadians = 0.22f;  // half the cone's angle, some 12 degrees either side
  float pull = 0.6f;        // the share of the angle to the target the aim turns by
};

// The aim of `shooter` (a unit vector on the ground plane) leaned toward its target, or `aim`
// itself when there is none.
engine::Vec2 AssistedAim(engine::World& world, const engine::Object& shooter, engine::Vec2 aim,
                         const AimAssistTuning& tuning = {});

}  // namespace kit
