/*
 * Repaints the shop panel's prices and weapon figures when the horde manager's state changes.
 * Update compares cash, dealer level, carried weapons and chosen item with the values last
 * painted, and calls ShowPrices or ShowFigures only for the part that differs. The figures are
 * worked out from the kit weapon on the item's template by the helpers above. Without a horde
 * manager nothing is painted or remembered.
 */
#include "rules/shop/shop_cards.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/damage.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/kit_rules/item_picker.h"
#include "rules/shop/shop_texts.h"
#include "rules/shop/weapon_catalogue.h"

namespace game {

namespace {

namespace texts = shop_texts;

// A figure with one decimal in the language's way of writing it ("1.2" or "1,2"); a whole one
// without ("2").
std::string Decimal(const engine::World& w, double value) {
  // Rounding to whole tenths comes first, so a carry reaches the whole part: 1.96 becomes 20
  // tenths and reads "2", 1.24 becomes 12 and reads "1.2".
  const long tenths = std::lround(value * 10);
  if (tenths % 10 == 0) return std::to_string(tenths / 10);
  return std::to_string(tenths / 10) + engine::Localized(w, texts::kDecimalPoint) + std::to_string(tenths % 10);
}

std::string Whole(double value) { return std::to_string(std::lround(value)); }

// The damage of the blast a gun's shot sets off where it lands (a rocket's), or 0.
int BlastOf(const kit::ProjectileWeapon& gun) {
  // Follows projectile, impact and explosion in turn; a gun lacking any link of that chain adds no
  // blast.
  const engine::Object* shot = gun.projectile.Get();
  const auto* flight = shot ? shot->Get<kit::Projectile>() : nullptr;
  const engine::Object* impact = flight ? flight->impact.Get() : nullptr;
  const auto* blast = impact ? impact->Get<kit::Explosion>() : nullptr;
  return blast ? blast->damage : 0;
}

// Damage a second held over a whole magazine and the reload after it: what the gun deals in a
// long fight, every pellet and the blast counted.
double SustainedDamage(const kit::ProjectileWeapon& gun) {
  const double shot = gun.damage * gun.pellets + BlastOf(gun);
  const double rate = gun.fireRate, magazine = std::max(gun.magazineSize, 1);
  // A magazine of n shots has n - 1 gaps between them, then the reload, which counts as at least
  // one gap. With 20 damage, 5 shots a second, 10 rounds and a 2 s reload: 200 / (9 / 5 + 2),
  // about 53.
  return shot * magazine / ((magazine - 1) / rate + std::max<double>(gun.reloadTime, 1 / rate));
}

}  // namespace

void ShopCards::Update() {
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  if (!h) return;
  const int level = h->dealerSkill + h->_dealer_default;
  // Cash is compared too because it decides the colour, even where the price stays the same.
  if (!shown_ || h->_cash != shownCash_ || level != shownLevel_ || h->WEAPON_IN_INVENTORY != shownOwned_) {
    ShowPrices(*h, level);
    shownCash_ = h->_cash;
    shownLevel_ = level;
    shownOwned_ = h->WEAPON_IN_INVENTORY;
  }
  if (!shown_ || h->Item_Number != shownItem_) {
    ShowFigures(h->Item_Number);
    shownItem_ = h->Item_Number;
  }
  // Set after both checks, so the first pass paints both parts even if a value equals its initial
  // -1.
  shown_ = true;
}

void ShopCards::ShowPrices(const HordeManagerScript& h, int dealerLevel) {
  // The index is at once card, catalogue entry and item number, so the shorter list sets the
  // limit.
  const std::size_t items = std::min(Prices.size(), WeaponCatalogue().size());
  for (std::size_t n = 0; n < items; ++n) {
    engine::Text* line = Prices[n].Get();
    if (!line) continue;
    const bool carried = std::find(h.WEAPON_IN_INVENTORY.begin(), h.WEAPON_IN_INVENTORY.end(), static_cast<int>(n)) !=
                         h.WEAPON_IN_INVENTORY.end();
    const int price = DiscountedPrice(WeaponCatalogue()[n].basePrice, h._dealerDiscount, dealerLevel);
    line->text = carried ? engine::Localized(world(), texts::kCardOwned)
                         : engine::Localized(world(), texts::kCardPrice, {std::to_string(price)});
    // Carried wins over cash, and cash equal to the price still pays: at a price of 100, 100 is
    // affordable and 99 is not.
    line->color = carried ? owned : h._cash < price ? unaffordable : affordable;
  }
}

void ShopCards::ShowFigures(int item) {
  const engine::Object* button = Weapons.Get();
  const auto* picker = button ? button->Get<ItemPicker>() : nullptr;
  // The sign is tested before the cast, since -1 as a size_t would be a huge index.
  const engine::Object* t = picker && item >= 0 && static_cast<std::size_t>(item) < picker->ALL_ITEMS.size()
                                ? picker->ALL_ITEMS[static_cast<std::size_t>(item)].weapon.Get()
                                : nullptr;
  const kit::Weapon* weapon = t ? t->GetInChildren<kit::Weapon>() : nullptr;
  const engine::World& w = world();
  std::string figures;
  // A null weapon fails both casts, leaving the text empty, so the previous item's figures are
  // cleared.
  if (const auto* gun = dynamic_cast<const kit::ProjectileWeapon*>(weapon)) {
    figures = engine::Localized(w, texts::kFiguresGun,
                                {Whole(SustainedDamage(*gun)), std::to_string(gun->magazineSize),
                                 Decimal(w, gun->reloadTime), Whole(gun->range)});
  } else if (const auto* blade = dynamic_cast<const kit::MeleeWeapon*>(weapon)) {
    figures = engine::Localized(w, texts::kFiguresBlade, {Whole(blade->damage * blade->fireRate), Decimal(w, blade->Reach())});
  }
  SetText(Figures, figures);
  // A blade swings while held whatever its trigger says; only a gun's single shots are told.
  Show(SemiAuto, dynamic_cast<const kit::ProjectileWeapon*>(weapon) && weapon->triggerMode == kit::TriggerMode::SemiAuto);
}

void RegisterShopCards() {
  engine::Registry::Instance()
      .Register<ShopCards>("ShopCards")
      .Field("Weapons", &ShopCards::Weapons)
      .Field("Prices", &ShopCards::Prices)
      .Field("Figures", &ShopCards::Figures)
      .Field("SemiAuto", &ShopCards::SemiAuto)
      .Field("affordable", &ShopCards::affordable)
      .Field("unaffordable", &ShopCards::unaffordable)
      .Field("owned", &ShopCards::owned);
}

}  // namespace game
