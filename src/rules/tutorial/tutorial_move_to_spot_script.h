#pragma once
// The tutorial's move-to spot: the player walking in moves the tutorial on, once.
#include "platform/engine/component.h"

namespace game {

class TutorialMoveToSpotScript : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  // The player got there: the tutorial moves on and the spot goes.
  void Reached();
};

void RegisterTutorialMoveToSpotScript();

}  // namespace game
