#pragma once
// The retried tutorial's way straight to its fight: a map loaded again by the death panel's Try
// again (its load hands the scene RetryArgument) offers a skip button on the first dialog, which
// takes every step up to the last lesson's wave through the very calls the player's own doing
// would make (the continue taps, the spot, the zone, the shop's free purchases), so the step
// counter, the items the shop's lessons give and "TutorialZ" at the end are what they would be.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace game {

class ItemPicker;

class TutorialSkip : public engine::Component {
 public:
  TutorialSkip() { SetWantsUpdate(true); }
  std::string RetryArgument;            // the scene argument of a retry
  engine::ObjectRef Button;             // the skip button, in the first dialog
  std::vector<engine::Ref<ItemPicker>> Pickers;  // the free ammunition pickers, in the order the steps use them
  engine::Ref<ItemPicker> WeaponPicker;  // the shop's weapon button, free on the tutorial
  int Category = 0;                      // the category the lesson chooses
  int Item = 0;                          // the weapon the lesson buys
  bool offered = false;                  // the skip is on offer: a retry, still on its first dialog

  void Start() override;
  void Update() override;
  // On the first dialog: every step up to the wave's, at once.
  void Skip();
};

void RegisterTutorialSkip();

}  // namespace game
