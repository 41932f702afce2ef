#pragma once
// A video button's label: what pressing it does now, watch the loaded video or load one.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Text;
}

namespace game {

class AdButtonLabel : public engine::Component {
 public:
  AdButtonLabel() { SetWantsUpdate(true); }
  engine::Ref<engine::Text> Label;
  std::string readyKey;    // text key shown while a video is loaded
  std::string loadingKey;  // ... and while none is

  void Update() override;

 private:
  int shown_ = -1;  // 1 ready, 0 loading: the text is rewritten only when that changes
};

void RegisterAdButtonLabel();

}  // namespace game
