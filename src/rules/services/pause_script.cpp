/*
 * Pauses and resumes a map by setting the world's time scale and switching the pause panel.
 * PauseButton also hides the guide object and remembers whether it was showing, which Continue
 * uses to bring it back. ShowMusicSwitch makes the music button match the music's state each time
 * the panel opens.
 */
#include "rules/services/pause_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/engine/ui.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/services/play_music_script.h"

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
  ShowMusicSwitch();
  world().SetTimeScale(kFrozen);
  if (engine::Object* guide = Tutorial_Guy.Get()) {
    // Read before hiding, since afterwards it would be false every time. A guide that was already
    // hidden stays hidden after Continue.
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

void PauseScript::ShowMusicSwitch() {
  const engine::Object* m = Music.Get();
  const PlayMusicScript* music = m ? m->Get<PlayMusicScript>() : nullptr;
  // Without a music component the button keeps its present look.
  if (!music) return;
  // Only the value 1 counts as playing; anything else shows the off colour and mark.
  const bool playing = music->_music == 1;
  Tint(MusicButton, playing ? on : off);
  if (engine::Object* b = MusicButton.Get())
    if (engine::Object* mark = b->FindChild("Mark"))
      if (auto* image = mark->Get<engine::Image>()) image->sprite = playing ? onMark : offMark;
}

void RegisterPauseScript() {
  using P = PauseScript;
  engine::Registry::Instance()
      .Register<P>("PauseScript")
      .Field("Pause", &P::Pause)
      .Field("Tutorial_Guy", &P::Tutorial_Guy)
      .Field("_can_activate", &P::_can_activate)
      .Field("MusicButton", &P::MusicButton)
      .Field("Music", &P::Music)
      .Field("onMark", &P::onMark)
      .Field("offMark", &P::offMark)
      .Method("PauseButton", &P::PauseButton)
      .Method("Continue", &P::Continue)
      .Method("MainMenu", &P::MainMenu)
      .Method("ShowMusicSwitch", &P::ShowMusicSwitch);
}

}  // namespace game
