#pragma once
// Keys and gamepad buttons as shortcuts for buttons on the screen: a named control ("grenade",
// "shop", "slot1"...) presses the first of its buttons that is shown and may be pressed, so a
// key does exactly what tapping would, and nothing while the button is hidden.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/kit/codec.h"

namespace game {

struct Hotkey {
  std::string button;                      // the control's name in the input
  std::vector<engine::ObjectRef> press;    // tried in order
  bool whileFrozen = false;  // also acts at time scale 0 (the pause's own key); the others wait
};

class HotkeysScript : public engine::Component {
 public:
  HotkeysScript() { SetWantsUpdate(true); }
  std::vector<Hotkey> keys;

  void Update() override;
};

void RegisterHotkeysScript();

}  // namespace game

namespace engine {
template <>
struct HasRefs<game::Hotkey> : std::true_type {};
}  // namespace engine

template <>
struct kit::StructMembers<game::Hotkey> {
  static constexpr auto kList = std::tuple{Member{"button", &game::Hotkey::button}, Member{"press", &game::Hotkey::press},
                                     Member{"whileFrozen", &game::Hotkey::whileFrozen}};
};

template <>
struct engine::Codec<game::Hotkey> : kit::StructCodec<game::Hotkey> {
  static const char* Name() { return "hotkey"; }
};
