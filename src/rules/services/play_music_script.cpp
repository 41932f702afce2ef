/*
 * Plays a map's music in an endless routine that picks a track, starts it and sleeps for its
 * length. Start reads the profile's switch and sets the volume before it launches the routine. The
 * switch touches only the volume, so the routine keeps its rhythm while the music is off.
 */
#include "rules/services/play_music_script.h"

#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

namespace {
constexpr float kOnVolume = 0.07f;
constexpr float kOffVolume = 0;
constexpr int kTracks = 3;
}  // namespace

void PlayMusicScript::Start() {
  if (!_audiosource.Get()) _audiosource = object().GetRef<engine::AudioSource>();
  k = 0;
  _first_time = true;
  // Without a profile manager _music keeps its present value, 1 by default.
  if (PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world())) _music = p->MusicON;
  if (_music == 1) SetVolume(kOnVolume);
  if (_music == 0) SetVolume(kOffVolume);
  // The routine indexes entries 0 to 2 unchecked, so a shorter list must never reach it.
  if (Musics.size() < static_cast<std::size_t>(kTracks)) {
    engine::LogWarning("music of '" + object().path() + "': fewer than three tracks, none plays");
    return;
  }
  StartRoutine(StartMusicPlayer());
}

engine::Routine PlayMusicScript::StartMusicPlayer() {
  for (;;) {
    int track = world().random().RangeInt(0, kTracks);
    // _first_time lets track 0 open the map, although k already holds 0. Later a repeat of 0
    // becomes 2, a repeat of 2 becomes 0, and a repeat of 1 becomes either end by a second draw.
    if (track == k && !_first_time) {
      // The track that just ended: another one instead.
      if (track == 0) track = 2;
      else if (track == 2) track = 0;
      else track = world().random().RangeInt(0, 2) == 0 ? 0 : 2;
    }
    k = track;
    _first_time = false;
    const std::string& clip = Musics[static_cast<std::size_t>(track)];
    if (engine::AudioSource* a = _audiosource.Get()) {
      a->clip = clip;
      a->Play();
    }
    _time = engine::ClipLength(world().assetsDir(), clip);
    co_await engine::Wait(_time);
  }
}

// Flips 1 to 0 or back and saves the result to the preferences; any other value is left alone and
// not saved.
void PlayMusicScript::ChangeMusicState() {
  if (_music == 0) {
    _music = 1;
    SetVolume(kOnVolume);
  } else if (_music == 1) {
    _music = 0;
    SetVolume(kOffVolume);
  } else {
    return;
  }
  world().prefs().SetInt(profile_keys::kMusic, _music);
}

void PlayMusicScript::SetVolume(float v) {
  if (engine::AudioSource* a = _audiosource.Get()) a->volume = v;
}

void RegisterPlayMusicScript() {
  using P = PlayMusicScript;
  engine::Registry::Instance()
      .Register<P>("PlayMusicScript")
      .Field("Musics", &P::Musics)
      .Field("_audiosource", &P::_audiosource)
      .Field("k", &P::k)
      .Field("_first_time", &P::_first_time)
      .Field("_music", &P::_music)
      .Field("_time", &P::_time)
      .Method("StartMusicPlayer", &P::StartMusicPlayer)
      .Method("ChangeMusicState", &P::ChangeMusicState);
}

}  // namespace game
