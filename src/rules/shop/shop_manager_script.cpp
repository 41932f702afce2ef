#include "rules/shop/shop_manager_script.h"

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"

namespace game {

namespace {

bool IsPlayer(const engine::Collider& c) { return c.object().tag == "Player"; }

// The tutorial step after which the player is sent to the shop; the first entry performs the next.
constexpr int kSentToShopStep = 8;

}  // namespace

void ShopManagerScript::Start() {
  Show(Buy_Button, false);
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  _tutorial = h && h->_testing;
  _passou_tut = false;
  _may_open = false;
  _entered_early = false;
}

void ShopManagerScript::Update() {
  if (!_entered_early) return;
  if (HordeManagerScript* h = HordeManagerScript::Instance(world())) FirstTutorialEntry(*h);
}

void ShopManagerScript::FirstTutorialEntry(HordeManagerScript& h) {
  // Walking in while the step before still shows its Continue must not use up the entry that
  // step asks for: nothing else could then move the tutorial on.
  if (h._tutorial_index < kSentToShopStep) {
    _entered_early = true;
    return;
  }
  _entered_early = false;
  _passou_tut = true;
  h.ChangeTutorialText();
}

void ShopManagerScript::OnTriggerEnter(engine::Collider& other) {
  HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  _in_wave = h->_in_wave;
  if (!IsPlayer(other)) return;
  if (_tutorial) {
    if (!_passou_tut) {
      FirstTutorialEntry(*h);
      return;
    }
    _may_open = h->_may_open;
    if (!_may_open) return;
  }
  if (!_in_wave) Show(Buy_Button, true);
}

void ShopManagerScript::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  _entered_early = false;
  Show(Buy_Button, false);
  Show(Shop_Panel, false);
}

void ShopManagerScript::OpenShopPanel() {
  Show(Shop_Panel, true);
  if (_tutorial)
    if (HordeManagerScript* h = HordeManagerScript::Instance(world())) h->ChangeTutorialText();
}

void RegisterShopManagerScript() {
  using S = ShopManagerScript;
  engine::Registry::Instance()
      .Register<S>("ShopManagerScript")
      .Field("_in_wave", &S::_in_wave)
      .Field("_tutorial", &S::_tutorial)
      .Field("_passou_tut", &S::_passou_tut)
      .Field("_may_open", &S::_may_open)
      .Field("_entered_early", &S::_entered_early)
      .Field("Buy_Button", &S::Buy_Button)
      .Field("Shop_Panel", &S::Shop_Panel)
      .Method("OpenShopPanel", &S::OpenShopPanel);
}

}  // namespace game
