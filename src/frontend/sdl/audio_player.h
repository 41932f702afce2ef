#pragma once
// Sound through an SDL audio device: every synthesised clip in the mixer, the world's one-shots
// started each drawn frame, panned and faded by where they were made, the music of the
// playing music source (looped, or once through), crossfaded on a change, and the player's
// volume of each bus, followed every frame. Without an audio
// device the game runs silent and says so once.
#include <cstdint>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/synth/mixer.h"
namespace engine {
class World;
}

namespace frontend {

class AudioPlayer {
 public:
  // Copies of one clip started in one frame at most (thirty zombies groaning at once is noise).
  static constexpr int kSameClipPerFrame = 3;
  // Seconds for one music track to fade into the next.
  static constexpr float kCrossfadeSeconds = 1.2f;

  AudioPlayer() = default;
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Opens the device and starts synthesising the clips in the background, the effects on one
  // thread and each music track on its own (a track is a few hundred milliseconds of work that
  // the window must not wait for); false (logged once) when there is no device.
  bool Open();
  bool open() const { return open_; }
  // Blocks until every clip is ready. Until then one-shots of clips still being made are
  // skipped, and music whose track is not ready starts when it is.
  void WaitForClips();
  // Plays and empties the world's one-shots and follows its music; `dt` in unscaled seconds.
  void Update(engine::World& world, float dt);
  const std::string& music() const { return music_; }
  int playedThisFrame() const { return static_cast<int>(started_.size()); }
  // The gains of the one-shots started on the last update, in the world's order.
  const std::vector<synth::StereoGain>& startedThisFrame() const { return started_; }
  // The gain the mixer plays a bus at, from the player's volume on the last update (1 while closed).
  float busGain(synth::Bus bus) const { return mixer_ ? mixer_->busGain(bus) : 1.0f; }

 private:
  using Clips = std::vector<std::pair<std::string, synth::SynthClip>>;
  static void Fill(void* self, std::uint8_t* stream, int bytes);
  bool Known(const std::string& clip);
  void TakeClips();
  void FollowMusic(engine::World& world, float dt);

  bool open_ = false;
  bool audioStarted_ = false;
  std::uint32_t device_ = 0;
  // Touched by the device's thread while it renders: every change is made under the device's lock.
  std::unique_ptr<synth::Mixer> mixer_;
  struct Job {
    std::string music;  // the track it makes; empty for the effects
    std::future<Clips> clips;
  };
  std::vector<Job> pending_;  // clips still being made
  std::set<std::string> missingLogged_;
  std::string music_;             // the clip on the current music loop
  bool musicStarted_ = false;     // whether music_ has reached the mixer (its track may be late)
  int musicLoop_ = 0;             // 0 or 1: the mixer's loop that plays music_
  float musicLevel_[2] = {0, 0};  // 0..1 fade of each loop
  std::vector<synth::StereoGain> started_;
};

}  // namespace frontend
