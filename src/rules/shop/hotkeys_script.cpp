#include "rules/shop/hotkeys_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace game {

void HotkeysScript::Update() {
  const engine::InputState& in = world().input();
  if (in.pressed.empty()) return;
  // A frozen game (paused, a video, the victory's panel) takes no grenade, medkit or shop key.
  const bool frozen = world().timeScale() == 0;
  for (const Hotkey& k : keys) {
    if (!in.IsPressed(k.button) || (frozen && !k.whileFrozen)) continue;
    for (const engine::ObjectRef& r : k.press) {
      engine::Object* o = r.Get();
      engine::Button* b = o ? o->Get<engine::Button>() : nullptr;
      if (b && b->Press()) break;
    }
  }
}

void RegisterHotkeysScript() {
  engine::Registry::Instance().Register<HotkeysScript>("HotkeysScript").Field("keys", &HotkeysScript::keys);
}

}  // namespace game
