/*
 * Checks on every update whether the shop is shown, and copies the matching rectangle onto the
 * dialogs only when the answer changes.
 */
#include "rules/tutorial/tutorial_layout.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

namespace game {

void TutorialLayout::Update() {
  const engine::Object* shop = Shop.Get();
  // An unset Shop counts as the world, place 0.
  const int place = shop && engine::ShownOnScreen(*shop) ? 1 : 0;
  if (place == placed_) return;
  const engine::RectTransform* from = (place == 1 ? InShop : InWorld).Get();
  if (!from) return;
  // Recorded only once the rectangle is found, so an unset one is looked up again on the next
  // update.
  placed_ = place;
  for (const auto& d : Dialogs)
    if (engine::RectTransform* r = d.Get()) {
      r->anchorMin = from->anchorMin;
      r->anchorMax = from->anchorMax;
      r->pivot = from->pivot;
      r->anchoredPosition = from->anchoredPosition;
      r->sizeDelta = from->sizeDelta;
    }
}

void RegisterTutorialLayout() {
  engine::Registry::Instance()
      .Register<TutorialLayout>("TutorialLayout")
      .Field("Shop", &TutorialLayout::Shop)
      .Field("InWorld", &TutorialLayout::InWorld)
      .Field("InShop", &TutorialLayout::InShop)
      .Field("Dialogs", &TutorialLayout::Dialogs);
}

}  // namespace game
