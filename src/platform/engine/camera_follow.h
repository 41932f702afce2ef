#pragma once
// Keeps the camera's object over a target found by tag, a little ahead toward the aim, so the
// player sees more of where they shoot. Runs in the world, so that every frontend and the
// rules' screen projections agree on where the camera is.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {

class CameraFollow : public Component {
 public:
  CameraFollow() { SetWantsUpdate(true); }
  std::string targetTag = "Player";
  float height = 20;       // metres above the ground
  float lookAhead = 2.5f;  // metres toward the aim at full stick
  float smoothing = 0.12f; // seconds to close most of the gap; 0 snaps
  void Start() override;
  void Update() override;

 private:
  ObjectRef target_;
  bool snapped_ = false;
};

}  // namespace engine
