#include "rules/registration.h"

#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/kit_rules/health.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

void RegisterGameComponents() {
  RegisterPlayerPrefsManagerScript();
  RegisterHordeManagerScript();
  RegisterHealthRules();
}

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterEngineComponents();
  kit::RegisterKitComponents();
  RegisterGameComponents();
}

}  // namespace game
