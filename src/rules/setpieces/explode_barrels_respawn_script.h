#pragma once
// Brings a map's first two exploding barrels back some 30 s after each blew up.
#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/routine.h"

namespace game {

class ExplodeBarrelsRespawnScript : public engine::Component {
 public:
  std::vector<engine::ObjectRef> Barrels;  // entries 0 and 1 come back
  bool _barrel_1 = true, _barrel_2 = true;  // that barrel may be scheduled for return

  void Start() override;
  engine::Routine CheckBarrels();
  engine::Routine ActiveBarrelAgain1();
  engine::Routine ActiveBarrelAgain2();

 private:
  engine::Routine ReturnBarrel(std::size_t i, bool& mayReturn);
};

void RegisterExplodeBarrelsRespawnScript();

}  // namespace game
