#pragma once
// A boss's entrance and fight: the cut to its own camera with a scream, then the clown's fits of
// rage, the giant's steady walk with a bigger escort, or the horde let loose while the horde
// manager counts kills. One per boss template; its flags pick the variant.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class ClownBossScript : public engine::Component {
 public:
  bool CLOWN = false;
  bool GIANT = false;
  bool THE_HORDE = false;
  std::vector<engine::ObjectRef> HORDE_ZOMBIES;  // brains off until the release; the first six wake
  engine::ObjectRef BOSS_CAMERA;                 // shown during the entrance
  engine::ObjectRef MAIN_CAMERA;                 // found by its tag at start-up
  engine::Ref<engine::Animator> _anim;           // booleans "Scream", "Walking", "Running"
  engine::Ref<engine::AudioSource> _audiosource;
  std::string Scream = "boss_scream";  // entrance and start of a rage
  std::string Tired = "boss_tired";    // end of a rage
  bool _raging = false;
  float _timer = 0;   // the last calm time drawn, seconds
  float _timer2 = 0;  // the last rage time drawn, seconds

  void Start() override;
  void OnDisable() override;

  engine::Routine SpawnBossClown();
  engine::Routine SpawnBossGiant();
  engine::Routine SpawnBossHorde();
  engine::Routine ControlRage();
  void EnableBrain();

  // Metres a second of the boss's walk (its movement ability's speed); 0 without one.
  float Speed() const;

 private:
  void SetSpeed(float metresPerSecond);
  void SetAnim(const char* parameter, bool on);
  void PlaySound(const std::string& clip);
  void CutToBossCamera();
  void CutToMainCamera();
  bool cut_ = false;  // the boss camera is showing
};

void RegisterClownBossScript();

}  // namespace game
