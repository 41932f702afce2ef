#include "rules/shop/hotkeys_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace game {

void HotkeysScript::Update() {
  const engine::InputState& in = world().input();
  if (in.pressed.empty()) return;
  for (const Hotkey& k : keys) {
    if (!in.IsPressed(k.button)) continue;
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
