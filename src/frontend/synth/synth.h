#pragma once
// Every sound effect and music track of the game, synthesised in memory at start-up so that no
// sound files ship. Pure C++ on purpose: the mixer (mixer.h) plays them into the window's audio
// device, and the tests check them, and the mix, without one.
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

// Every clip is made to one loudness, so that no sound drowns the others out by accident: the RMS
// of its loudest stretch of kLevelWindowSeconds (both channels together) sits at kClipLevelDb.
// One-shots whose peaks would pass kClipCeilingDb at that level have them limited; a loop is only
// turned down instead, since a limiter's memory would break its seam.
inline constexpr double kClipLevelDb = -14.0;        // dB below full scale
inline constexpr double kClipCeilingDb = -1.0;       // dB below full scale
inline constexpr double kLevelWindowSeconds = 0.05;  // seconds

// The level of a clip as above, in dB below full scale (-inf for silence).
double ClipLevelDb(const SynthClip& clip);

// Whether a clip is music, which the mix plays on its own tracks at its own gain: the names
// that start with "music_".
inline bool IsMusic(std::string_view name) { return name.substr(0, 6) == "music_"; }

// Whether a clip is the interface's (the menus' and shop's answers, the announcements over the
// play) rather than a sound of the fight.
inline bool IsInterface(std::string_view name) {
  constexpr std::string_view kNames[] = {"button_click", "purchase", "refusal", "unlock",
                                         "level_up",     "warning",  "skill",   "victory"};
  for (std::string_view n : kNames)
    if (name == n) return true;
  return false;
}

// The mix's buses, each with the player's own volume.
enum class Bus { Music, Effects, Interface };
inline constexpr int kBuses = 3;
inline Bus BusOf(std::string_view clip) {
  return IsMusic(clip) ? Bus::Music : IsInterface(clip) ? Bus::Interface : Bus::Effects;
}

// Names of every clip this synth can make, in a stable order.
const std::vector<std::string>& SynthClipNames();

// Makes the named clip deterministically (same bytes every run); std::nullopt for an unknown name
// or for a sample rate outside 8000..192000 Hz. Keeps no state, so clips may be made on several
// threads at once.
std::optional<SynthClip> SynthesizeClip(std::string_view name, int sampleRate = 44100);

}  // namespace synth
