#pragma once
// A horde map's music: the first three tracks in a shuffle that never plays the same track
// twice running, each to its end, quietly or silently by the profile's music switch.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace engine {
class AudioSource;
}

namespace game {

class PlayMusicScript : public engine::Component {
 public:
  std::vector<std::string> Musics;  // clips; the first three play
  engine::Ref<engine::AudioSource> _audiosource;
  int k = 0;                // the track playing
  bool _first_time = true;  // until the first track starts
  int _music = 1;           // 1 on, 0 off
  float _time = 0;          // the playing track's length, seconds

  void Start() override;
  engine::Routine StartMusicPlayer();
  void ChangeMusicState();

 private:
  void SetVolume(float v);
};

void RegisterPlayMusicScript();

}  // namespace game
