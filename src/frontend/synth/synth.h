#pragma once
// Every sound effect and music track of the game, synthesised in memory at start-up so that no
// sound files ship. Pure C++ on purpose: the window frontend hands the buffers to SDL_mixer, and
// the tests can check them without an audio device.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

// Interleaved signed 16-bit PCM. One-shots start and end in silence; looping clips (the music)
// are seamless from their last frame back to their first.
struct SynthClip {
  std::vector<int16_t> samples;
  int sampleRate;
  int channels;
  bool loop;
};

// Names of every clip this synth can make, in a stable order.
const std::vector<std::string>& SynthClipNames();

// Makes the named clip deterministically (same bytes every run); std::nullopt for an unknown name
// or for a sample rate outside 8000..192000 Hz. Keeps no state, so clips may be made on several
// threads at once.
std::optional<SynthClip> SynthesizeClip(std::string_view name, int sampleRate = 44100);

}  // namespace synth
