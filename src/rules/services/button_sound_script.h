#pragma once
// A click for a button: the button on this object plays its clip once at each press.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class AudioSource;
class Button;
}  // namespace engine

namespace game {

class ButtonSoundScript : public engine::Component {
 public:
  std::string Click = "button_click";
  engine::Ref<engine::AudioSource> _audiosource;
  engine::Ref<engine::Button> button;

  void Start() override;
  void PlayClick();
};

void RegisterButtonSoundScript();

}  // namespace game
