// The horde manager's part of the weapon shop: the selection shown on the panel, the category
// groups, the list of the weapons bought this game with its buy and sell modes, the two sounds
// and the close button.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/shop/shop_texts.h"
#include "rules/shop/weapon_catalogue.h"

namespace game {

namespace {

namespace texts = shop_texts;

constexpr float kBuyVolume = 0.3f;
constexpr float kErrorVolume = 1.0f;
constexpr int kWeaponsInfoBar1 = 0;
constexpr int kWeaponsInfoBar2 = 2;  // element 1 of the list stays as the scene made it
constexpr int kPumpShotgun = 12;     // selecting it is a step of the tutorial

std::string Price(int value) { return std::to_string(value); }

// An index outside the list, or an unset image, leaves the picture already on screen in place.
void ShowPicture(const engine::Ref<engine::Image>& image, const std::vector<std::string>& pictures, int index) {
  engine::Image* i = image.Get();
  if (!i || index < 0 || static_cast<std::size_t>(index) >= pictures.size()) return;
  i->sprite = pictures[static_cast<std::size_t>(index)];
}

// Stretches the bar along x only, and y and z are set back to 1. A scale of 0.5 draws it at half
// its unscaled width.
void ScaleBar(const std::vector<engine::Ref<engine::Image>>& bars, int index, float scale) {
  if (index < 0 || static_cast<std::size_t>(index) >= bars.size()) return;
  if (engine::Image* bar = bars[static_cast<std::size_t>(index)].Get()) bar->object().localScale = {scale, 1, 1};
}

}  // namespace

// An x outside the catalogue leaves the selection and panel as they were, but the bought list is
// still searched for it.
void HordeManagerScript::ChangeItemNumberAndUI(int x) {
  if (x >= 0 && x < kCatalogueItems) {
    const CatalogueRow& row = WeaponCatalogue()[static_cast<std::size_t>(x)];
    engine::World& w = world();
    Item_Number = x;
    // Stored after the discount, so the sale price worked out from it in ShowPriceLine follows
    // what the player pays, not the base price. It has to be set before that call.
    Item_Price = DiscountedPrice(row.basePrice, _dealerDiscount, dealerSkill + _dealer_default);
    ShowPicture(Weapon_Image, WeaponImages, x);
    ShowPicture(AmmoImage, AmmoImages, row.ammunitionPicture);
    ScaleBar(WeaponsInfo, kWeaponsInfoBar1, row.bar1);
    ScaleBar(WeaponsInfo, kWeaponsInfoBar2, row.bar2);
    Item_AmmoNumber = row.ammunitionNumber;
    Item_AmmoPrice = row.ammunitionPrice;
    Item_quantity = row.quantity;
    SetText(Ammo_Price, !row.SellsAmmunition() ? engine::Localized(w, texts::kNoAmmo)
                                               : engine::Localized(w, texts::kBuyAmmo, {Price(row.ammunitionPrice)}));
    SetText(AmmoName, std::string(row.ammunitionName));
    const std::string nameKey = std::string(texts::kWeaponName) + std::to_string(x);
    // Without an entry for this key in the text table, the name of the previous selection stays on
    // the panel.
    if (w.texts().Has(nameKey)) SetText(Weapon_Name, engine::Localized(w, nameKey));
    if (x == kPumpShotgun && _testing) ChangeTutorialText();
    ShowPriceLine(false);
    SetText(CashSTORE, engine::Localized(w, texts::kCash, {Price(_cash)}));
  }
  // Must come after the buy price is written: if the weapon is in the bought list, this switches
  // the panel to sell mode and overwrites that line.
  XnaLista(x);
}

void HordeManagerScript::ChooseWeaponType(int _type) {
  // Hiding every group first keeps at most one visible. A _type out of range therefore leaves none
  // shown.
  for (const engine::ObjectRef& group : SHOP_WEAPON_BUTTONS) Show(group, false);
  if (_type >= 0 && static_cast<std::size_t>(_type) < SHOP_WEAPON_BUTTONS.size())
    Show(SHOP_WEAPON_BUTTONS[static_cast<std::size_t>(_type)], true);
  if (_testing) ChangeTutorialText();
}

// Looks for x among the weapons bought this game and stops at the first match, so a weapon bought
// twice is handled once.
void HordeManagerScript::XnaLista(int x) {
  for (int entry : WEAPON_IN_INVENTORY) {
    if (entry == x) {
      UpdateAvender();
      return;
    }
    is_selling = false;
  }
}

void HordeManagerScript::ShowPriceLine(bool selling) {
  SetText(Weapon_Price, selling ? engine::Localized(world(), texts::kSell, {Price(SalePrice(Item_Price))})
                                : engine::Localized(world(), texts::kBuy, {Price(Item_Price)}));
  // In sell mode the price line already says what a sale pays.
  SetText(Weapon_Resale, selling ? "" : engine::Localized(world(), texts::kResale, {Price(SalePrice(Item_Price))}));
}

void HordeManagerScript::UpdateAvender() {
  is_selling = true;
  ShowPriceLine(true);
}

// Flips the mode without consulting the bought list; the next selection of a bought weapon sets
// sell mode again.
void HordeManagerScript::UpdateToSell() {
  is_selling = !is_selling;
  ShowPriceLine(is_selling);
}

// Repeat purchases are not filtered, so an item number can stand in the list several times.
void HordeManagerScript::BuyWeaponList(int list_number) { WEAPON_IN_INVENTORY.push_back(list_number); }

// Overwrites every copy and keeps the list's length. Selling 3 from {3, 12, 3} leaves {100, 12,
// 100}, after which XnaLista(3) finds no match.
void HordeManagerScript::SellWeaponList(int list_number) {
  for (int& entry : WEAPON_IN_INVENTORY)
    if (entry == list_number) entry = kSoldMarker;
}

void HordeManagerScript::BuySound() { PlayOnce(Buy_sound, kBuyVolume); }
void HordeManagerScript::ErrorSound() { PlayOnce(Error_Sound, kErrorVolume); }

void HordeManagerScript::CloseShop() {
  Show(SHOP, false);
  if (_testing) ChangeTutorialText();
}

}  // namespace game
