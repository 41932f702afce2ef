/*
 * Filters the objects entering a trigger by a layer mask and sends the world a splatter effect at
 * the position of each one that passes.
 */
#include "rules/setpieces/puke_vision_effect_script.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace game {

namespace {
constexpr float kSplatterSeconds = 3;
constexpr engine::Color kVomit{0.35f, 0.6f, 0.1f, 1};
}  // namespace

void PukeVisionEffectScript::OnTriggerEnter(engine::Collider& other) {
  const int l = other.object().layer;
  // The range test comes first because shifting by a negative or too large count is undefined. A
  // mask of 8 admits layer 3 alone, and the default 0 admits none.
  if (l < 0 || l > 31 || !(layer & (1 << l))) {
    engine::LogInfo("return");
    return;
  }
  engine::LogInfo("Acertou");
  engine::EffectEvent e;
  e.name = "splatter";
  e.position = other.object().position();
  // For this effect the intensity field carries a duration in seconds.
  e.intensity = kSplatterSeconds;
  e.color = kVomit;
  world().PlayEffect(e);
}

void RegisterPukeVisionEffectScript() {
  engine::Registry::Instance()
      .Register<PukeVisionEffectScript>("PukeVisionEffectScript")
      .Field("layer", &PukeVisionEffectScript::layer);
}

}  // namespace game
