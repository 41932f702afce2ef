#pragma once
// The shop's zone on a horde map: a trigger volume that shows the open-shop button when the
// player walks in during a rest time, opens the panel from it, and hides both when the player
// walks out. On the tutorial map its entries and the panel's opening are steps of the tutorial.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Collider;
}

namespace game {

class HordeManagerScript;

class ShopManagerScript : public engine::Component {
 public:
  ShopManagerScript() { SetWantsUpdate(true); }
  ShopManagerScript(const ShopManagerScript&) = default;

  bool _in_wave = false;     // the horde manager's, copied at every entry
  bool _tutorial = false;    // the map is the tutorial
  bool _passou_tut = false;  // the player has entered once on the tutorial map
  bool _may_open = false;    // the horde manager's, copied at each player entry on the tutorial map
  // The player walked in on the tutorial map before the step that sends them here: the entry
  // counts once that step has run, if they are still inside.
  bool _entered_early = false;
  engine::ObjectRef Buy_Button;
  engine::ObjectRef Shop_Panel;

  void OpenShopPanel();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The tutorial's first entry: a step of the tutorial, once the tutorial has asked for it.
  void FirstTutorialEntry(HordeManagerScript& h);
};

void RegisterShopManagerScript();

}  // namespace game
