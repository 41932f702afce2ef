/*
 * Shows and hides the shop's button and panel as the player crosses a trigger volume. Start must
 * run first, since it reads once whether this is the tutorial; each entry then takes fresh wave
 * and permission flags from the horde manager.
 */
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

}  // namespace

// Without a horde manager at this point the map counts as an ordinary one.
void ShopManagerScript::Start() {
  Show(Buy_Button, false);
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  _tutorial = h && h->_testing;
  _passou_tut = false;
  _may_open = false;
}

void ShopManagerScript::OnTriggerEnter(engine::Collider& other) {
  HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  _in_wave = h->_in_wave;
  if (!IsPlayer(other)) return;
  if (_tutorial) {
    // The first entry only advances the tutorial text and shows no button; later entries need the
    // manager's permission, and still no wave under way.
    if (!_passou_tut) {
      h->ChangeTutorialText();
      _passou_tut = true;
      return;
    }
    _may_open = h->_may_open;
    if (!_may_open) return;
  }
  if (!_in_wave) Show(Buy_Button, true);
}

// Hiding needs no manager and no wave check, so leaving closes the shop in any state.
void ShopManagerScript::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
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
      .Field("Buy_Button", &S::Buy_Button)
      .Field("Shop_Panel", &S::Shop_Panel)
      .Method("OpenShopPanel", &S::OpenShopPanel);
}

}  // namespace game
