#pragma once
// The menu's music: plays quietly or not at all by the profile's menu-music switch, and keeps
// the menu's music label in step with it.
#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/ui.h"

namespace game {

class MenuMusic : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> _audio;
  int _music = 1;  // 1 on, 0 off
  engine::ObjectRef Menu;  // carries the menu manager

  void Start() override;
  void CheckSound();
  void ChangeMusicState();

 private:
  void SetVolume(float v);
  void ShowLabel(bool on);
};

void RegisterMenuMusic();

}  // namespace game
