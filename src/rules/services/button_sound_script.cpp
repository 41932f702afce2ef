/*
 * Gives a button its click by adding an audio source to the button's object at start and hooking
 * PlayClick to the button's listener. An object without a button gets the source but no listener.
 */
#include "rules/services/button_sound_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"

namespace game {

namespace {
constexpr float kClickVolume = 0.5f;
}

void ButtonSoundScript::Start() {
  // An audio source of its own, so that the click never takes over another source's clip.
  auto* source = object().Add<engine::AudioSource>();
  source->clip = Click;
  // Keeps the source from sounding by itself; the clip is heard only through PlayClick.
  source->playOnAwake = false;
  _audiosource = engine::Ref<engine::AudioSource>(object().ref(), source);
  button = object().GetRef<engine::Button>();
  // The listener checks its reference at each press, so a button that outlives this component
  // stays silent.
  if (engine::Button* b = button.Get()) b->AddListener([self = RefTo(this)] {
      if (ButtonSoundScript* s = self.Get()) s->PlayClick();
    });
}

void ButtonSoundScript::PlayClick() {
  if (engine::AudioSource* a = _audiosource.Get()) a->PlayOneShot(Click, kClickVolume);
}

void RegisterButtonSoundScript() {
  using B = ButtonSoundScript;
  engine::Registry::Instance()
      .Register<B>("ButtonSoundScript")
      .Field("Click", &B::Click)
      .Field("_audiosource", &B::_audiosource)
      .Field("button", &B::button)
      .Method("PlayClick", &B::PlayClick);
}

}  // namespace game
