#pragma once
// The sound effects' voices: whole sounds (a gunshot, a formant voice) rendered from a tone
// description, and the parts the effects layer on top of each other (thumps, clicks, bells,
// whooshes, brass).
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "frontend/synth/dsp.h"

namespace synth {

// A gunshot is a filtered noise crack, high air, a pitch-dropping thump body and a dark tail.
struct ShotTone {
  double length;
  double crackHz, crackQ, crackTau, crackLevel;
  double airHz, airTau, airLevel;
  double thumpFrom, thumpTo, thumpGlide, thumpTau, thumpLevel;
  double tailHz, tailTau, tailLevel;
  double drive;
  double echoSec, echoGain;
  std::uint64_t seed;
};

Stereo RenderShot(const ShotTone& t, double sr);

// Sine whose pitch glides from `from` to `to`: thumps, kicks, body impacts.
void Thump(Stereo& out, double sr, double t0, double from, double to, double glideTau, double tau, double level,
           double pan = 0.0);

// Mechanical click: a noise tick plus a few short inharmonic rings, like small metal parts.
void Click(Stereo& out, double sr, Rng& rng, double t0, double hz, double tau, double level, double pan,
           double tick = 0.6);

// Struck bell from inharmonic partials; upper partials die sooner, as in real metal.
void Bell(Stereo& out, double sr, double t0, double hz, double tau, double level, double pan,
          std::initializer_list<std::pair<double, double>> partials, double attackSec = 0.001);

// Noise through a swept band-pass: whooshes, breaths and swishes.
void Whoosh(Stereo& out, double sr, Rng& rng, double t0, Curve centre, Curve amp, Curve pan, double q,
            double level, double seconds);

// Brassy voice: detuned saws through a low-pass that opens with the attack ("blat"), light vibrato.
void Brass(Stereo& out, double sr, double t0, double seconds, double hz, double level, double pan,
           double brightness = 1.0);

// Formant voice for growls, grunts and screams: a jittery glottal saw plus breath noise through
// three vowel band-passes. Zombies get a longer tract (lower formants), a subharmonic and flutter.
struct Vowel {
  double f1, f2, f3;
};

inline constexpr Vowel kVowelA{730, 1090, 2440}, kVowelO{570, 840, 2410}, kVowelU{300, 870, 2240};
inline constexpr Vowel kVowelUh{520, 1190, 2390}, kVowelE{530, 1840, 2480}, kVowelAe{660, 1720, 2410};

struct VoiceTone {
  double length;
  Curve pitch;                // f0 in Hz over time
  Curve vowel;                // index into vowels, interpolated
  std::vector<Vowel> vowels;
  Curve amp;                  // 0..1
  double tract;               // formant scale; < 1 is a bigger throat
  double jitter;              // random pitch wander, fraction of f0
  double sub;                 // subharmonic level: roughness
  double flutter, flutterHz;  // amplitude flutter: vocal fry, gurgle
  double breath;              // noise level
  double voiced;              // glottal level
  double drive;
  std::uint64_t seed;
};

Stereo RenderVoice(VoiceTone v, double sr);

}  // namespace synth
