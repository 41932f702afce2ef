#pragma once
// The kit's test world with the game's components: for the kit's mechanisms played by the game's
// own characters (templates/characters.json brings the game's weapons, whose fields are the
// rules').
#include "kit/kit_fixture.h"
#include "rules/registration.h"

namespace kittest {

class GameKitTest : public KitTest {
 public:
  // Every layer's components once, the game's over the kit's under the kit's own names; the
  // kit's registration again would put the kit's back.
  void SetUp() override { game::RegisterAllComponents(); }
};

}  // namespace kittest
