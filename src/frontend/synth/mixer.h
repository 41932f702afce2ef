#pragma once
// The game's mix, apart from any audio device: one-shot voices at a gain per side, two music
// tracks to crossfade between at the music's own gain, the player's volume on each bus (music,
// effects, interface), a master gain and a look-ahead limiter on the sum, so a crowd of shots
// over the music never clips. The window's audio callback
// renders from it; tests render from it directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/synth/limiter.h"
#include "frontend/synth/synth.h"

namespace synth {

// Linear gains of a one-shot on each side.
struct StereoGain {
  float left = 1;
  float right = 1;
};

// How loud a sound made at (dx, dz) metres from the listener on the ground plane is on each side:
// full within kNearMetres, then falling as near/distance (-6 dB each time the distance doubles),
// and silent from kHeardMetres. It leans to the side of dx (x to the right): the far side keeps
// 1 - kPanDepth of it at kPanMetres or more across, the near side keeps all of it.
inline constexpr float kNearMetres = 6.0f;    // metres; about a third of the view's height
inline constexpr float kHeardMetres = 48.0f;  // metres; -18 dB there
inline constexpr float kPanMetres = 16.0f;    // metres; about the edge of the view
inline constexpr float kPanDepth = 0.6f;      // share of the far side taken away at the edge
StereoGain PlacedGain(float dx, float dz);

class Mixer {
 public:
  // Voices for one-shots; a crowd of zombies must not starve the gunshots.
  static constexpr int kVoices = 28;
  // dB on the sum before the limiter: play comes out at about -18 LUFS integrated, as players'
  // other games play (a minute of the bot's play on map 1 through tools/loudness.py, see
  // bench/README.md; -3 dB here gave -23.4 LUFS). A quiet clip passes untouched; the loudest
  // clips' peaks and piles of clips reach the limiter, which takes a few dB off their peaks.
  static constexpr double kMasterGainDb = 3.0;
  // dB below full scale that the limiter holds the mix under.
  static constexpr double kCeilingDb = -1.0;
  // Loops that play at once: two, so one track can fade into the next.
  static constexpr int kLoops = 2;
  // dB on the music (clips named "music_...") against the effects. The game plays music at
  // volumes of 0.07 to 0.08, so that the player's device volume set for the action leaves it
  // under the action; this lifts it to some 14 dB under a gunshot's loudest moment, where it
  // is heard clearly between the shots and never covers them.
  static constexpr double kMusicGainDb = 15.0;

  explicit Mixer(int sampleRate);

  int sampleRate() const { return sampleRate_; }
  // A clip to play by name; stereo, made at the mixer's rate. A name already taken keeps its clip,
  // which voices may be playing.
  void AddClip(std::string name, SynthClip clip);
  bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

  // Starts a one-shot. With every voice busy it takes over the quietest one, if it is louder
  // itself; false when it was not started (no such clip, silent, or nothing quieter to take over).
  bool Play(std::string_view clip, StereoGain gain);
  int busyVoices() const;

  // Starts a clip from its start on loop 0 or 1 at gain 0, ending what played there (an unknown
  // clip leaves it silent); SetLoopGain then brings it up, eased over a few milliseconds so that
  // a change per drawn frame never steps. A clip that does not repeat plays once and ends there.
  void StartLoop(int loop, std::string_view clip, bool repeat = true);
  void SetLoopGain(int loop, float gain);
  void StopLoop(int loop);
  bool LoopPlaying(int loop) const { return loops_.at(static_cast<std::size_t>(loop)).clip; }

  // The gain of a volume slider at `share` (0..1, clamped): its square, so that half way sounds
  // about half as loud (-12 dB). 0 is silence, 1 the mix as made.
  static float VolumeGain(float share);
  // Every voice and loop on the bus plays at this gain, those already playing too; a change is
  // eased over one block (about 6 ms at 44.1 kHz) so that it never clicks.
  void SetBusGain(Bus bus, float gain);
  float busGain(Bus bus) const { return buses_.at(static_cast<std::size_t>(bus)).gain; }

  // Mixes the next frames into interleaved stereo 16-bit samples.
  void Render(std::int16_t* out, std::size_t frames);
  // Frames the mix comes out late by: the limiter's look-ahead.
  std::size_t latency() const { return limiter_.delay(); }
  // The limiter's gain on the last frame rendered, 1 when it is idle.
  float limiterGain() const { return limiter_.gain(); }

 private:
  struct Voice {
    const SynthClip* clip = nullptr;
    std::size_t frame = 0;
    StereoGain gain;
    Bus bus = Bus::Effects;
  };
  struct Loop {
    const SynthClip* clip = nullptr;
    std::size_t frame = 0;
    bool repeat = true;
    float lift = 1;     // the music's gain, or 1
    float gain = 0;     // wanted
    float applied = 0;  // on the last frame mixed
    Bus bus = Bus::Music;
  };
  struct BusLevel {
    float gain = 1;     // wanted
    float applied = 1;  // on the last frame mixed
  };
  static constexpr std::size_t kBlock = 256;  // frames mixed at a time

  void MixBlock(std::size_t frames);
  // The bus's gain on frame i of a block of `frames`, eased from the last block's.
  float BusAt(const BusLevel& b, std::size_t i, std::size_t frames) const {
    return b.applied + (b.gain - b.applied) * static_cast<float>(i + 1) / static_cast<float>(frames);
  }

  int sampleRate_;
  std::map<std::string, SynthClip, std::less<>> clips_;
  std::array<Voice, kVoices> voices_{};
  std::array<Loop, kLoops> loops_{};
  std::array<BusLevel, kBuses> buses_{};
  float master_;
  float musicGain_;
  PeakLimiter limiter_;
  std::array<float, kBlock> left_{}, right_{};
};

}  // namespace synth
