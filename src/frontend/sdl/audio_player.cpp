#include "frontend/sdl/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "frontend/sdl/quiet_stderr.h"
#include "frontend/synth/synth.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace frontend {

namespace {

constexpr int kRate = 44100;

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A clip as a WAV file in memory, so that the mixer converts it to the device's format.
std::vector<std::uint8_t> AsWav(const synth::SynthClip& c) {
  const auto dataBytes = static_cast<std::uint32_t>(c.samples.size() * sizeof(std::int16_t));
  const auto channels = static_cast<std::uint16_t>(c.channels);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, channels);
  Put32(b, static_cast<std::uint32_t>(c.sampleRate));
  Put32(b, static_cast<std::uint32_t>(c.sampleRate) * channels * 2);
  Put16(b, static_cast<std::uint16_t>(channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (std::int16_t s : c.samples) Put16(b, static_cast<std::uint16_t>(s));
  return b;
}

bool IsMusic(const std::string& clip) { return clip.rfind("music_", 0) == 0; }

int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (pending_.valid()) pending_.wait();
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  int failed = 0;
  {
    QuietStderr quiet;
    failed = Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024);
  }
  if (failed != 0) {
    engine::LogInfo(std::string("no audio device (") + Mix_GetError() + "): the game runs silent");
    return false;
  }
  open_ = true;
  Mix_AllocateChannels(kEffectChannels + 2);
  Mix_ReserveChannels(2);  // 0 and 1 carry the music, so one-shots never cut it
  pending_ = std::async(std::launch::async, [] {
    WavFiles out;
    for (const std::string& name : synth::SynthClipNames())
      if (auto clip = synth::SynthesizeClip(name, kRate)) out.emplace_back(name, AsWav(*clip));
    return out;
  });
  return true;
}

void AudioPlayer::WaitForClips() {
  if (pending_.valid()) pending_.wait();
  TakeClips();
}

void AudioPlayer::TakeClips() {
  if (clipsLoaded_ || !pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // The mixer is fed on this thread only; the worker just made the bytes.
  for (auto& [name, wav] : pending_.get()) {
    if (Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1)) chunks_[name] = c;
    else engine::LogWarning("sound '" + name + "' could not be loaded: " + Mix_GetError());
  }
  clipsLoaded_ = true;
}

Mix_Chunk* AudioPlayer::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  if (missingLogged_.insert(clip).second) engine::LogWarning("no sound named '" + clip + "': it plays silent");
  return nullptr;
}

void AudioPlayer::Update(engine::World& world, float dt) {
  played_ = 0;
  auto& sounds = world.frameSounds();
  if (!open_) {
    sounds.clear();
    return;
  }
  TakeClips();
  if (!clipsLoaded_) {
    sounds.clear();
    return;
  }
  std::map<std::string, int> started;
  for (const auto& s : sounds) {
    Mix_Chunk* chunk = Chunk(s.clip);
    if (!chunk || ++started[s.clip] > kSameClipPerFrame) continue;
    float volume = s.volume;
    if (engine::Object* src = s.source.Get())
      if (auto* a = src->Get<engine::AudioSource>()) volume *= a->volume;
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch >= 0) {
      Mix_Volume(ch, MixVolume(volume));
      ++played_;
    }
  }
  sounds.clear();
  FollowMusic(world, dt);
}

void AudioPlayer::FollowMusic(engine::World& world, float dt) {
  std::string want;
  float volume = 1;
  for (auto* a : world.FindComponents<engine::AudioSource>())
    if (a->enabled() && a->loop && a->isPlaying && !a->mute && IsMusic(a->clip)) {
      want = a->clip;
      volume = a->volume;
      break;
    }
  if (want != music_) {
    Mix_Chunk* chunk = want.empty() ? nullptr : Chunk(want);
    int next = 1 - musicChannel_;
    // The channel we move to may still be fading out an older track.
    Mix_HaltChannel(next);
    musicLevel_[next] = 0;
    if (chunk && Mix_PlayChannel(next, chunk, -1) >= 0) Mix_Volume(next, 0);
    musicChannel_ = next;
    music_ = want;
  }
  musicVolume_ = volume;
  const float step = dt / kCrossfadeSeconds;
  for (int ch = 0; ch < 2; ++ch) {
    bool current = ch == musicChannel_ && !music_.empty();
    musicLevel_[ch] = std::clamp(musicLevel_[ch] + (current ? step : -step), 0.0f, 1.0f);
    if (!current && musicLevel_[ch] <= 0) Mix_HaltChannel(ch);
    else Mix_Volume(ch, MixVolume(musicLevel_[ch] * musicVolume_));
  }
}

}  // namespace frontend
