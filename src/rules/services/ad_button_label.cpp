/*
 * Polls the rewarded-video service each frame and rewrites a button's text when the loaded state
 * flips; without a service the video counts as not loaded.
 */
#include "rules/services/ad_button_label.h"

#include "platform/engine/reflection.h"
#include "platform/engine/rewarded_video.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace game {

void AdButtonLabel::Update() {
  const engine::RewardedVideoService* s = engine::RewardedVideoService::Of(world());
  const int ready = s && s->IsLoaded() ? 1 : 0;
  // shown_ starts at -1, which equals neither state, so the first frame writes the text.
  if (ready == shown_) return;
  if (engine::Text* t = Label.Get()) {
    t->key = ready ? readyKey : loadingKey;
    t->text = engine::Localized(world(), t->key);
  }
  shown_ = ready;
}

void RegisterAdButtonLabel() {
  using L = AdButtonLabel;
  engine::Registry::Instance()
      .Register<L>("AdButtonLabel")
      .Field("Label", &L::Label)
      .Field("readyKey", &L::readyKey)
      .Field("loadingKey", &L::loadingKey);
}

}  // namespace game
