#include "frontend/sdl/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/sdl/quiet_stderr.h"
#include "frontend/synth/synth.h"
#include "platform/engine/background.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

namespace {

constexpr int kRate = 44100;
constexpr int kDeviceFrames = 1024;  // frames the device asks for at a time: 23 ms at 44.1 kHz

// Where the player stands, else what the camera looks at; during a cut to another camera,
// what that one shows (a boss's scream is heard as loud as it is seen close). None in a scene
// with neither.
std::optional<engine::Vec3> ListenerOf(const engine::World& world) {
  const engine::Camera* camera = engine::ViewCamera(world);
  if (camera && engine::IsCutAway(*camera)) return camera->object().position();
  if (const engine::Object* player = world.FindWithTag("Player")) return player->position();
  if (camera) return camera->object().position();
  return std::nullopt;
}

synth::StereoGain HeardGain(const engine::SoundEvent& s, std::optional<engine::Vec3> listener, float volume) {
  synth::StereoGain g;
  if (s.placed && listener) g = synth::PlacedGain(s.position.x - listener->x, s.position.z - listener->z);
  return {g.left * volume, g.right * volume};
}

}  // namespace

AudioPlayer::~AudioPlayer() {
  for (auto& job : pending_) job.clips.wait();
  if (open_) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioPlayer::Fill(void* self, std::uint8_t* stream, int bytes) {
  static_cast<AudioPlayer*>(self)->mixer_->Render(reinterpret_cast<std::int16_t*>(stream),
                                                  static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

bool AudioPlayer::Open() {
  if (open_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    int failed = 0;
    {
      QuietStderr quiet;
      failed = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (failed != 0) {
      engine::LogInfo(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
      return false;
    }
    audioStarted_ = true;
  }
  mixer_ = std::make_unique<synth::Mixer>(kRate);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = &AudioPlayer::Fill;
  want.userdata = this;
  {
    QuietStderr quiet;
    // No changes allowed: SDL converts the mix to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  if (device_ == 0) {
    engine::LogInfo(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
    mixer_.reset();
    return false;
  }
  open_ = true;
  const auto make = [](std::vector<std::string> names) {
    std::string music = names.size() == 1 && synth::IsMusic(names[0]) ? names[0] : std::string();
    return Job{std::move(music), engine::InBackground([names = std::move(names)] {
      Clips out;
      for (const std::string& name : names)
        if (auto clip = synth::SynthesizeClip(name, kRate)) out.emplace_back(name, std::move(*clip));
      return out;
    })};
  };
  std::vector<std::string> effects;
  for (const std::string& name : synth::SynthClipNames()) {
    if (synth::IsMusic(name)) pending_.push_back(make({name}));
    else effects.push_back(name);
  }
  pending_.push_back(make(std::move(effects)));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioPlayer::WaitForClips() {
  for (auto& job : pending_) job.clips.wait();
  TakeClips();
}

void AudioPlayer::TakeClips() {
  // Without threads a job runs in get(), on this thread: one a frame, the effects first, and a
  // music track only once it is wanted, so no frame is held up by more than one job and a map
  // makes only the tracks it plays.
  bool ranOne = false;
  for (auto job = pending_.begin(); job != pending_.end();) {
    const bool due = engine::kBackgroundThreads ? engine::Due(job->clips)
                                                : !ranOne && (job->music.empty() || job->music == music_);
    if (!due) {
      ++job;
      continue;
    }
    ranOne = true;
    Clips clips = job->clips.get();
    SDL_LockAudioDevice(device_);
    for (auto& [name, clip] : clips) mixer_->AddClip(name, std::move(clip));
    SDL_UnlockAudioDevice(device_);
    job = pending_.erase(job);
  }
}

// The clip table changes only on this thread, so asking it needs no lock. While clips are still
// being made a missing one may yet come, so it is reported only once they are all in.
bool AudioPlayer::Known(const std::string& clip) {
  if (mixer_->HasClip(clip)) return true;
  if (pending_.empty() && missingLogged_.insert(clip).second)
    engine::LogWarning("no sound named '" + clip + "': it plays silent");
  return false;
}

void AudioPlayer::Update(engine::World& world, float dt) {
  started_.clear();
  auto& sounds = world.frameSounds();
  if (!open_) {
    sounds.clear();
    return;
  }
  TakeClips();
  const std::optional<engine::Vec3> listener = sounds.empty() ? std::nullopt : ListenerOf(world);
  std::map<std::string, int> copies;
  std::vector<std::pair<const std::string*, synth::StereoGain>> starts;
  for (const auto& s : sounds) {
    if (!Known(s.clip) || ++copies[s.clip] > kSameClipPerFrame) continue;
    float volume = s.volume;
    if (engine::Object* src = s.source.Get())
      if (auto* a = src->Get<engine::AudioSource>()) volume *= a->volume;
    starts.emplace_back(&s.clip, HeardGain(s, listener, std::clamp(volume, 0.0f, 1.0f)));
  }
  const engine::PlayerOptions& options = world.options().get();
  const std::pair<synth::Bus, int> volumes[] = {{synth::Bus::Music, options.musicVolume},
                                                {synth::Bus::Effects, options.effectsVolume},
                                                {synth::Bus::Interface, options.interfaceVolume}};
  SDL_LockAudioDevice(device_);
  for (const auto& [bus, percent] : volumes) mixer_->SetBusGain(bus, synth::Mixer::VolumeGain(static_cast<float>(percent) / 100.0f));
  for (const auto& [clip, gain] : starts)
    if (mixer_->Play(*clip, gain)) started_.push_back(gain);
  FollowMusic(world, dt);
  SDL_UnlockAudioDevice(device_);
  sounds.clear();
}

// Called under the device's lock.
void AudioPlayer::FollowMusic(engine::World& world, float dt) {
  std::string want;
  float volume = 1;
  bool repeat = true;
  for (auto* a : world.FindComponents<engine::AudioSource>())
    if (a->enabled() && a->isPlaying && !a->mute && synth::IsMusic(a->clip)) {
      want = a->clip;
      volume = a->volume;
      repeat = a->loop;
      break;
    }
  if (want != music_) {
    musicLoop_ = 1 - musicLoop_;
    // The loop we move to may still be fading out an older track; that one stops.
    mixer_->StopLoop(musicLoop_);
    musicLevel_[musicLoop_] = 0;
    music_ = want;
    musicStarted_ = false;
  }
  // A track still being made starts when it is ready, from its start: a moment late, never cut.
  if (!musicStarted_ && !music_.empty() && Known(music_)) {
    mixer_->StartLoop(musicLoop_, music_, repeat);
    musicLevel_[musicLoop_] = 0;
    musicStarted_ = true;
  }
  const float step = dt / kCrossfadeSeconds;
  for (int loop = 0; loop < synth::Mixer::kLoops; ++loop) {
    const bool current = loop == musicLoop_ && !music_.empty();
    musicLevel_[loop] = std::clamp(musicLevel_[loop] + (current ? step : -step), 0.0f, 1.0f);
    if (!current && musicLevel_[loop] <= 0) mixer_->StopLoop(loop);
    else mixer_->SetLoopGain(loop, musicLevel_[loop] * std::clamp(volume, 0.0f, 1.0f));
  }
}

}  // namespace frontend
