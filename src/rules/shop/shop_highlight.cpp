/*
 * Recolours the shop panel from the horde manager's state, which it polls on each update and never
 * changes. The two purchase buttons are tinted every time, because cash can change while the
 * selection stays the same. Categories and items are tinted only when the shown group or the item
 * number differs from what was last coloured.
 */
#include "rules/shop/shop_highlight.h"

#include <string>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"

namespace game {

void ShopHighlight::Update() {
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  // Stays -1 when no group is active, so no category is marked; if several are active, the last
  // one wins.
  int group = -1;
  for (std::size_t g = 0; g < h->SHOP_WEAPON_BUTTONS.size(); ++g)
    if (const engine::Object* o = h->SHOP_WEAPON_BUTTONS[g].Get(); o && o->activeSelf()) group = static_cast<int>(g);
  // A purchase the cash cannot pay shows grey; a sale is always possible.
  Tint(WeaponButton, !h->is_selling && h->_cash < h->Item_Price ? unaffordable : weaponColour);
  Tint(AmmoButton, h->_cash < h->Item_AmmoPrice ? unaffordable : ammoColour);
  // Both remembered values start at -2, which group can never be, so the first pass always colours
  // everything.
  if (group == shownGroup_ && h->Item_Number == shownItem_) return;
  shownGroup_ = group;
  shownItem_ = h->Item_Number;
  for (std::size_t c = 0; c < Categories.size(); ++c)
    Tint(Categories[c], static_cast<int>(c) == group ? chosen : category);
  const std::string name = "Item_" + std::to_string(shownItem_);
  // The whole name is compared, so item 1 marks "Item_1" but not "Item_10".
  for (const engine::ObjectRef& item : Items)
    if (const engine::Object* o = item.Get()) Tint(item, o->name == name ? chosen : normal);
}

void RegisterShopHighlight() {
  engine::Registry::Instance()
      .Register<ShopHighlight>("ShopHighlight")
      .Field("Categories", &ShopHighlight::Categories)
      .Field("Items", &ShopHighlight::Items)
      .Field("normal", &ShopHighlight::normal)
      .Field("chosen", &ShopHighlight::chosen)
      .Field("category", &ShopHighlight::category)
      .Field("WeaponButton", &ShopHighlight::WeaponButton)
      .Field("AmmoButton", &ShopHighlight::AmmoButton)
      .Field("weaponColour", &ShopHighlight::weaponColour)
      .Field("ammoColour", &ShopHighlight::ammoColour)
      .Field("unaffordable", &ShopHighlight::unaffordable);
}

}  // namespace game
