/*
 * Renders sounds one frame at a time from oscillators, filtered noise and decaying envelopes, with
 * times given in seconds and turned into frames at the rate sr. RenderShot and RenderVoice build
 * and return a buffer of their own, with noise seeded from the tone, so equal tones give equal
 * sound. The other functions add a layer to the caller's buffer from t0 on. Click and Whoosh draw
 * noise from the caller's Rng, so adding, dropping or reordering such calls changes the noise of
 * those that follow.
 */
#include "frontend/synth/voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace synth {

Stereo RenderShot(const ShotTone& t, double sr) {
  Stereo out(Frames(t.length, sr));
  const SineTable& sine = Sine();
  Rng rng(t.seed);
  Svf crack(t.crackHz, t.crackQ, sr), air(t.airHz, 0.7, sr);
  Svf tailL(t.tailHz, 0.6, sr), tailR(t.tailHz * 1.07, 0.6, sr);
  Decay crackEnv(t.crackTau, sr), airEnv(t.airTau, sr), thumpEnv(t.thumpTau, sr), glide(t.thumpGlide, sr);
  Decay tailEnv(t.tailTau, sr), tailRise(0.006, sr);
  const std::size_t attack = Frames(0.0007, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double a = Ramp(i, attack);
    const double c = crack.Band(rng.Bi()) * crackEnv.Next() * t.crackLevel;
    const double h = air.High(rng.Bi()) * airEnv.Next() * t.airLevel;
    // The glide closes the gap to thumpTo: from 160 to 50 Hz, a glide value of 0.5 gives 105 Hz.
    // Summing f / sr into the phase keeps the sine continuous while its pitch moves.
    const double f = t.thumpTo + (t.thumpFrom - t.thumpTo) * glide.Next();
    phase += f / sr;
    const double body = sine(phase) * thumpEnv.Next() * t.thumpLevel;
    // The tail swells in as tailRise dies away, which leaves the first milliseconds to the crack.
    const double te = (1.0 - tailRise.Next()) * tailEnv.Next() * t.tailLevel;
    const double core = (c + h + body) * a;
    // Crack, air and thump are the same on both sides and stay centred; only the tail has separate
    // noise and filters per side. Drive takes the sum, so a loud core also squeezes the tail
    // beneath it.
    out.l[i] = static_cast<float>(Drive(core + tailL.Low(rng.Bi()) * te, t.drive));
    out.r[i] = static_cast<float>(Drive(core + tailR.Low(rng.Bi()) * te, t.drive));
  }
  if (t.echoGain > 0.0) Echo(out, sr, t.echoSec, t.echoGain, 1800.0);
  return out;
}

void Thump(Stereo& out, double sr, double t0, double from, double to, double glideTau, double tau, double level,
           double pan) {
  const SineTable& sine = Sine();
  // Seven time constants bring an exponential decay to about 0.0009 of its start, so little is
  // left to cut off.
  const std::size_t start = Frames(t0, sr), len = Fit(out, start, Frames(tau * 7.0, sr)), attack = Frames(0.001, sr);
  const Pan p = PanAt(pan);
  Decay env(tau, sr), glide(glideTau, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < len; ++i) {
    phase += (to + (from - to) * glide.Next()) / sr;
    out.Add(start + i, sine(phase) * env.Next() * Ramp(i, attack) * EndFade(i, len, attack * 4) * level, p);
  }
}

void Click(Stereo& out, double sr, Rng& rng, double t0, double hz, double tau, double level, double pan,
           double tick) {
  const SineTable& sine = Sine();
  // The extra 4 ms leave the noise tick time to die when tau is very short.
  const std::size_t start = Frames(t0, sr), len = Fit(out, start, Frames(tau * 7.0 + 0.004, sr));
  const std::size_t attack = Frames(0.0003, sr);
  const Pan p = PanAt(pan);
  static constexpr std::array<double, 3> kRatio = {1.0, 2.32, 3.71}, kGain = {1.0, 0.5, 0.3};
  std::array<Decay, 3> ring = {Decay(tau, sr), Decay(tau * 0.6, sr), Decay(tau * 0.4, sr)};
  Decay tickEnv(0.0009, sr);
  Svf hp(3000.0, 0.7, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / sr;
    double v = hp.High(rng.Bi()) * tickEnv.Next() * tick;
    // The pitch is fixed, so the phase can come straight from the time. For hz 2000 the rings sit
    // at 2000, 4640 and 7420 Hz, the higher ones fading sooner.
    for (std::size_t k = 0; k < kRatio.size(); ++k) v += sine(hz * kRatio[k] * time) * ring[k].Next() * kGain[k];
    out.Add(start + i, v * Ramp(i, attack) * level, p);
  }
}

void Bell(Stereo& out, double sr, double t0, double hz, double tau, double level, double pan,
          std::initializer_list<std::pair<double, double>> partials, double attackSec) {
  const SineTable& sine = Sine();
  const std::size_t start = Frames(t0, sr), full = Frames(tau * 6.0, sr), len = Fit(out, start, full);
  const std::size_t attack = Frames(attackSec, sr);
  const Pan p = PanAt(pan);
  struct Partial {
    double step;
    Phasor phase;
    Decay env;
  };
  std::vector<Partial> parts;
  int k = 0;
  for (const auto& [ratio, gain] : partials) {
    // Cycles per frame, where 0.5 is the highest pitch a sample rate can hold. At 44100 Hz the
    // limit below drops partials from 19845 Hz up.
    const double step = hz * ratio / sr;
    if (step < 0.45) parts.push_back({step, Phasor(), Decay(tau / (1.0 + 0.6 * k), sr, gain)});  // no aliasing
    // Counts dropped partials too, so a partial's decay depends on its place in the list, not on
    // the sample rate. With tau 1.1 the third one gets 1.1 / 2.2 = 0.5 s.
    ++k;
  }
  for (std::size_t i = 0; i < len; ++i) {
    double v = 0.0;
    for (Partial& q : parts) v += sine.Unit(q.phase.Next(q.step)) * q.env.Next();
    // The closing fade is placed by full, not len, so the bell's envelope is the same whatever Fit
    // returns.
    out.Add(start + i, v * Ramp(i, attack) * EndFade(i, full, full / 8) * level, p);
  }
}

void Whoosh(Stereo& out, double sr, Rng& rng, double t0, Curve centre, Curve amp, Curve pan, double q,
            double level, double seconds) {
  const std::size_t start = Frames(t0, sr), len = Frames(seconds, sr);
  Svf bl, br, lowL, lowR;
  Pan p{};
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Filters and pan are refreshed every 16 frames, about 0.36 ms at 44100 Hz, to save work.
    // Frame 0 is included, which tunes the filters before their first use. The curves get the time
    // since the whoosh began, not the time in the clip.
    if (i % 16 == 0) {
      const double c = centre(t);
      bl.Set(c, q, sr);
      br.Set(c * 1.06, q, sr);
      lowL.Set(c * 0.5, q * 0.7, sr);
      lowR.Set(c * 0.53, q * 0.7, sr);
      p = PanAt(pan(t));
    }
    const double a = amp(t);
    // Squaring bends the amplitude curve: 0.5 comes out as a quarter.
    const double e = a * a * level;
    const double l = bl.Band(rng.Bi()) + 0.5 * lowL.Band(rng.Bi());
    const double r = br.Band(rng.Bi()) + 0.5 * lowR.Band(rng.Bi());
    out.Add(start + i, l * e * p.l * 1.414, r * e * p.r * 1.414);
  }
}

void Brass(Stereo& out, double sr, double t0, double seconds, double hz, double level, double pan,
           double brightness) {
  const std::size_t start = Frames(t0, sr), gate = Frames(seconds, sr), rel = Frames(0.09, sr);
  // The release comes after the gate, so a note sounds 0.09 s longer than seconds.
  const std::size_t attack = Frames(0.012, sr), len = gate + rel;
  const SineTable& sine = Sine();
  const Pan p = PanAt(pan);
  // Spread starting phases keep the three saws from jumping together on the first frames.
  std::array<Saw, 3> saws = {Saw(0.0), Saw(0.33), Saw(0.71)};
  const std::array<double, 3> detune = {Cents(-7.0), 1.0, Cents(6.0)};
  Svf lp;
  Decay blat(0.06, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double vib = 1.0 + 0.004 * std::min(1.0, t / 0.25) * sine(5.5 * t);
    // Must advance on every frame, outside the refresh below, or the decay would run 16 times too
    // slow.
    const double b = blat.Next();
    // The cutoff starts near 5 times hz and settles at 7 times as b fades: 1100 to 1540 Hz for a
    // 220 Hz note at brightness 1.
    if (i % 16 == 0) lp.Set(hz * (2.0 + 5.0 * (1.0 - b) * std::min(1.0, t / 0.02) + 3.0 * b) * brightness, 0.9, sr);
    double v = 0.0;
    for (std::size_t k = 0; k < saws.size(); ++k) v += saws[k].Next(hz * detune[k] * vib / sr);
    double env = Ramp(i, attack);
    if (i >= gate) env *= std::pow(1.0 - static_cast<double>(i - gate) / static_cast<double>(rel), 2.0);
    out.Add(start + i, Drive(lp.Low(v) * 0.4, 1.3) * env * level, p);
  }
}

Stereo RenderVoice(VoiceTone v, double sr) {
  Stereo out(Frames(v.length, sr));
  const SineTable& sine = Sine();
  Rng rng(v.seed);
  Saw glottis(0.0), subSaw(0.5);
  std::array<Svf, 3> formant;
  static constexpr std::array<double, 3> kQ = {5.0, 8.0, 11.0}, kGain = {1.0, 0.55, 0.28};
  Wobble wander(6.0, sr), flutterWander(3.0, sr);
  Svf breathTone(2500.0, 0.5, sr);
  double flutterPhase = 0.0;
  const std::size_t haas = Frames(0.0004, sr);
  std::vector<float> mono(out.Size());
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    if (i % 32 == 0) {
      // The vowel list needs at least one entry, since its last index is the upper bound. An index
      // of 1.25 blends a quarter of vowel 2 into vowel 1; at the last vowel i1 equals i0 and
      // nothing is blended.
      const double idx = std::clamp(v.vowel(t), 0.0, static_cast<double>(v.vowels.size() - 1));
      const std::size_t i0 = static_cast<std::size_t>(idx);
      const std::size_t i1 = std::min(i0 + 1, v.vowels.size() - 1);
      const double f = idx - static_cast<double>(i0);
      const Vowel& a = v.vowels[i0];
      const Vowel& b = v.vowels[i1];
      const std::array<double, 3> hz = {a.f1 + (b.f1 - a.f1) * f, a.f2 + (b.f2 - a.f2) * f, a.f3 + (b.f3 - a.f3) * f};
      for (std::size_t k = 0; k < 3; ++k) formant[k].Set(hz[k] * v.tract, kQ[k], sr);
    }
    // The floor of half the curve's pitch keeps a large jitter from stopping the saw or running it
    // backwards. Both wanders and the breath share one rng, so reordering their draws changes the
    // voice.
    const double f0 = v.pitch(t) * std::max(0.5, 1.0 + v.jitter * wander.Next(rng));
    const double dt = f0 / sr;
    flutterPhase += v.flutterHz * std::max(0.2, 1.0 + 0.3 * flutterWander.Next(rng)) / sr;
    const double fl = 1.0 - v.flutter * (0.5 + 0.5 * sine(flutterPhase));
    // The second saw runs at half the step, an octave below the voice.
    double src = (glottis.Next(dt) + v.sub * subSaw.Next(dt * 0.5)) * v.voiced;
    src = (src + v.breath * breathTone.Low(rng.Bi()) * 2.0) * fl;
    double y = 0.0;
    for (std::size_t k = 0; k < 3; ++k) y += formant[k].Band(src) * kGain[k];
    // The amplitude is applied before Drive, so quiet passages are distorted less than loud ones.
    mono[i] = static_cast<float>(Drive(y * v.amp(t), v.drive));
  }
  for (std::size_t i = 0; i < out.Size(); ++i) {
    out.l[i] = mono[i];
    out.r[i] = i >= haas ? mono[i - haas] : 0.0f;  // a hair of delay widens it without phasing
  }
  return out;
}

}  // namespace synth
