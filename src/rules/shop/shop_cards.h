#pragma once
// The shop panel's words for what a choice costs and does: each item card's price after the
// dealer discount, white while the cash pays it and red while it cannot (following the cash), or
// "owned" for a weapon carried; and beside the rating bars, the chosen weapon's real figures read
// from its kit weapon template (damage a second, magazine, reload, range or a blade's reach), with
// a line for a semi-automatic trigger.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Text;
}

namespace game {

class HordeManagerScript;

class ShopCards : public engine::Component {
 public:
  ShopCards() { SetWantsUpdate(true); }

  engine::ObjectRef Weapons;                       // the weapon button, whose picker lists each item's template
  std::vector<engine::Ref<engine::Text>> Prices;   // each item card's price line, by item number
  engine::Ref<engine::Text> Figures;               // the chosen weapon's figures
  engine::ObjectRef SemiAuto;                      // shown for a semi-automatic weapon
  engine::Color affordable{1, 1, 1, 1};
  engine::Color unaffordable{1, 0.35f, 0.35f, 1};
  engine::Color owned{0.6f, 0.9f, 0.6f, 1};

  void Update() override;

 private:
  void ShowPrices(const HordeManagerScript& h, int dealerLevel);
  void ShowFigures(int item);

  // What the cards show now; a change of any repaints them.
  int shownCash_ = -1, shownLevel_ = -1, shownItem_ = -1;
  std::vector<int> shownOwned_;
  bool shown_ = false;
};

void RegisterShopCards();

}  // namespace game
