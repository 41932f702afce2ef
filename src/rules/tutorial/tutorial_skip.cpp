#include "rules/tutorial/tutorial_skip.h"

#include <cstdint>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/kit_rules/item_picker.h"
#include "rules/shop/shop_manager_script.h"
#include "rules/tutorial/tutorial_move_to_spot_script.h"

namespace game {

namespace {

// What moves each step on when the player does what the step before asks.
enum class Caller : std::uint8_t { Continue, Spot, Zone, OpenShop, FreeAmmo, Category, Item, Weapon, CloseShop };

using C = Caller;
// Steps 1 to 25, the last lesson's wave; the kill of its last zombie (step 26) is the player's.
constexpr Caller kCallers[] = {
    C::Continue, C::Continue, C::Continue, C::Continue,  // 1 to 4: the first words, the spot shown
    C::Spot,                                             // 5: the spot reached
    C::Continue, C::Continue, C::Continue,               // 6 to 8: sent to the shop
    C::Zone,                                             // 9: the zone's first entry
    C::Continue, C::Continue,                            // 10, 11
    C::OpenShop,                                         // 12
    C::Continue, C::Continue, C::Continue,               // 13 to 15
    C::FreeAmmo,                                         // 16: the handgun's rounds
    C::Category, C::Item, C::Weapon,                     // 17 to 19: the shotgun chosen and bought
    C::Continue, C::Continue,                            // 20, 21
    C::FreeAmmo,                                         // 22: its slugs
    C::CloseShop,                                        // 23
    C::Continue, C::Continue,                            // 24, 25: the wave
};

const char* Name(Caller c) {
  static constexpr const char* kNames[] = {"continue", "the spot", "the shop's zone", "the shop's opening", "a free ammunition picker",
                                           "the category", "the item", "the weapon picker", "the shop's closing"};
  return kNames[static_cast<int>(c)];
}

}  // namespace

void TutorialSkip::Start() {
  offered = !RetryArgument.empty() && world().sceneArgument() == RetryArgument;
  Show(Button, offered);
}

void TutorialSkip::Update() {
  // Offered on the first dialog only: any step taken puts it away.
  if (!offered) return;
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (h && h->_tutorial_index == 0) return;
  offered = false;
  Show(Button, false);
}

void TutorialSkip::Skip() {
  HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!offered || !h || h->_tutorial_index != 0) return;
  offered = false;
  Show(Button, false);
  engine::Object* zoneObject = h->SHOP_TUTORIAL.Get();
  ShopManagerScript* zone = zoneObject ? zoneObject->Get<ShopManagerScript>() : nullptr;
  engine::Object* spotObject = h->MOVE_TO_SPOT_TUT.Get();
  TutorialMoveToSpotScript* spot = spotObject ? spotObject->Get<TutorialMoveToSpotScript>() : nullptr;
  std::size_t picker = 0;
  for (Caller c : kCallers) {
    const int before = h->_tutorial_index;
    switch (c) {
      case C::Continue:
        h->ChangeTutorialText();
        break;
      case C::Spot:
        if (spot) spot->Reached();
        break;
      case C::Zone:
        // As the zone's first entry does: it counts once, and the next entries are plain ones.
        if (zone) {
          zone->_passou_tut = true;
          zone->_entered_early = false;
          h->ChangeTutorialText();
        }
        break;
      case C::OpenShop:
        if (zone) zone->OpenShopPanel();
        break;
      case C::FreeAmmo:
        if (picker < Pickers.size())
          if (ItemPicker* p = Pickers[picker].Get()) p->BuyAmmo(0);
        ++picker;
        break;
      case C::Category:
        h->ChooseWeaponType(Category);
        break;
      case C::Item:
        h->ChangeItemNumberAndUI(Item);
        break;
      case C::Weapon:
        if (ItemPicker* p = WeaponPicker.Get()) p->BuyWeapon();
        break;
      case C::CloseShop:
        h->CloseShop();
        break;
    }
    if (h->_tutorial_index == before) {
      // A piece the scene lacks: the step is taken all the same, so the skip still ends at the fight.
      engine::LogError("tutorial skip '" + object().path() + "': " + Name(c) + " did not move step " + std::to_string(before + 1) +
                       " on; taken without it");
      h->ChangeTutorialText();
    }
  }
}

void RegisterTutorialSkip() {
  using S = TutorialSkip;
  engine::Registry::Instance()
      .Register<S>("TutorialSkip")
      .Field("RetryArgument", &S::RetryArgument)
      .Field("Button", &S::Button)
      .Field("Pickers", &S::Pickers)
      .Field("WeaponPicker", &S::WeaponPicker)
      .Field("Category", &S::Category)
      .Field("Item", &S::Item)
      .Field("offered", &S::offered)
      .Method("Skip", &S::Skip);
}

}  // namespace game
