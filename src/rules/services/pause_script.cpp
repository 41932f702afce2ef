#include "rules/services/pause_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

namespace {
constexpr float kFrozen = 0, kRunning = 1;  // time scales
constexpr int kMainMenuScene = 0;
}  // namespace

void PauseScript::PauseButton() {
  // Already frozen (paused, a video playing, the victory's panel) or over: pausing then would
  // let Continue start the game again under a panel, and a second pause would forget the guide.
  if (world().timeScale() == kFrozen) return;
  if (const HordeManagerScript* h = HordeManagerScript::Instance(world()); h && (h->GAME_ENDED || h->_player_died)) return;
  if (engine::Object* p = Pause.Get()) p->SetActive(true);
  world().SetTimeScale(kFrozen);
  if (engine::Object* guide = Tutorial_Guy.Get()) {
    _can_activate = guide->activeSelf();
    guide->SetActive(false);
  }
}

void PauseScript::Continue() {
  world().SetTimeScale(kRunning);
  if (engine::Object* p = Pause.Get()) p->SetActive(false);
  if (engine::Object* guide = Tutorial_Guy.Get(); guide && _can_activate) guide->SetActive(true);
}

void PauseScript::MainMenu() { world().LoadScene(kMainMenuScene); }

void RegisterPauseScript() {
  using P = PauseScript;
  engine::Registry::Instance()
      .Register<P>("PauseScript")
      .Field("Pause", &P::Pause)
      .Field("Tutorial_Guy", &P::Tutorial_Guy)
      .Field("_can_activate", &P::_can_activate)
      .Method("PauseButton", &P::PauseButton)
      .Method("Continue", &P::Continue)
      .Method("MainMenu", &P::MainMenu);
}

}  // namespace game
