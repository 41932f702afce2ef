#pragma once
// The menu camera's moves: each state of the camera's animator names a spot over the backdrop,
// and the camera glides there (the chooser and the unlock screen each have their own view).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/kit/codec.h"

namespace game {

struct CameraShot {
  std::string state;  // the animator state
  engine::Vec3 position;
};

class MenuCameraShots : public engine::Component {
 public:
  MenuCameraShots() { SetWantsUpdate(true); }
  std::vector<CameraShot> shots;
  float seconds = 0.6f;  // game time to cover most of the way to a new spot

  void Update() override;
};

void RegisterMenuCameraShots();

}  // namespace game

template <>
struct kit::StructMembers<game::CameraShot> {
  static constexpr auto kList =
      std::tuple{Member{"state", &game::CameraShot::state}, Member{"position", &game::CameraShot::position}};
};

template <>
struct engine::Codec<game::CameraShot> : kit::StructCodec<game::CameraShot> {
  static const char* Name() { return "camera shot"; }
};
