#pragma once
// The building blocks every clip is made of: the noise source, the sine table, ramps and shapers,
// filters, envelopes, oscillators, control curves, pan, echo and room, and Finish, which turns a
// float buffer into a clip. The per-sample pieces are defined here so that the voices, effects
// and music can inline them into their loops.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "frontend/synth/synth.h"
#include "platform/engine/hash.h"

// The per-sample primitives are forced inline: GCC at -O2 otherwise leaves some as calls in the
// hottest loops, which costs a third of the synthesis time.
#define WB_HOT [[gnu::always_inline]] inline

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Noise source: a 64-bit LCG read from its high half (plenty for audio noise and cheap per
// sample), seeded through splitmix64 so that neighbouring seeds give unrelated streams. Same
// output on every platform, unlike the std:: distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(engine::SplitMix64(seed)) {}
  WB_HOT std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  WB_HOT double Uni() { return static_cast<double>(Next()) * (1.0 / 4294967296.0); }  // [0, 1)
  WB_HOT double Bi() {                                                                  // [-1, 1)
    return static_cast<double>(static_cast<std::int32_t>(Next())) * (1.0 / 2147483648.0);
  }

 private:
  std::uint64_t state_;
};

// Table sine in cycles: the music runs millions of oscillator samples and std::sin would dominate.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
  }
  // Any phase in cycles (within +-2^62).
  WB_HOT double operator()(double cycles) const {
    const double whole = static_cast<double>(static_cast<long long>(cycles));
    return Unit(cycles - (whole > cycles ? whole - 1.0 : whole));  // std::floor is a libm call here
  }
  // Phase already wrapped into [0, 1): the hot path for phase accumulators.
  WB_HOT double Unit(double phase) const {
    const double p = phase * kSize;
    const int i = static_cast<int>(p);
    const double f = p - i;
    const std::size_t k = static_cast<std::size_t>(i) & (kSize - 1);  // memory-safe even if phase == 1
    const double a = table_[k];
    return a + (table_[k + 1] - a) * f;
  }

 private:
  std::array<double, kSize + 1> table_{};
};

// The one table, made on first use.
const SineTable& Sine();

// Phase accumulator in cycles, kept in [0, 1).
class Phasor {
 public:
  explicit Phasor(double phase = 0.0) : ph_(phase) {}
  WB_HOT double Next(double dt) {
    const double o = ph_;
    ph_ += dt;
    if (ph_ >= 1.0) ph_ -= 1.0;
    return o;
  }

 private:
  double ph_;
};

inline double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double Cents(double c) { return std::pow(2.0, c / 1200.0); }
inline double DbGain(double db) { return std::pow(10.0, db / 20.0); }

inline std::size_t Frames(double seconds, double sr) {
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * sr));
}

// Smoothstep ramp 0 -> 1 over n samples; a linear edge would still click on low tones.
WB_HOT double Ramp(std::size_t i, std::size_t n) {
  if (i >= n) return 1.0;
  const double x = static_cast<double>(i) / static_cast<double>(n);
  return x * x * (3.0 - 2.0 * x);
}

// Gain that falls from 1 to exactly 0 over the last n samples of a len-sample note.
WB_HOT double EndFade(std::size_t i, std::size_t len, std::size_t n) {
  if (i + n < len) return 1.0;
  const double x = static_cast<double>(len - i) / static_cast<double>(n);
  return std::clamp(x, 0.0, 1.0);
}

// Rational tanh: smooth, saturates at exactly +-1 beyond |x| = 3, and far cheaper than std::tanh,
// which dominated the music mixdown.
WB_HOT double SoftClip(double x) {
  if (x >= 3.0) return 1.0;
  if (x <= -3.0) return -1.0;
  const double x2 = x * x;
  return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

inline double Drive(double x, double amount) {
  if (amount <= 0.0) return x;
  return SoftClip(x * amount) / SoftClip(amount);
}

// Drive() with its normalisation worked out once, for per-sample use in the music.
class Shaper {
 public:
  explicit Shaper(double amount) : amount_(amount), norm_(amount > 0.0 ? 1.0 / SoftClip(amount) : 1.0) {}
  WB_HOT double operator()(double x) const { return amount_ > 0.0 ? SoftClip(x * amount_) * norm_ : x; }

 private:
  double amount_, norm_;
};

// Exponential decay by repeated multiplication (exp per sample is needlessly slow).
class Decay {
 public:
  Decay(double tau, double sr, double start = 1.0)
      : v_(start), k_(std::exp(-1.0 / (std::max(tau, 1e-6) * sr))) {}
  WB_HOT double Next() {
    const double o = v_;
    v_ *= k_;
    return o;
  }

 private:
  double v_;
  double k_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff is swept.
class Svf {
 public:
  Svf() = default;
  Svf(double hz, double q, double sr) { Set(hz, q, sr); }
  void Set(double hz, double q, double sr) {
    hz = std::clamp(hz, 10.0, 0.45 * sr);
    const double g = std::tan(kPi * hz / sr);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  WB_HOT double Low(double x) {
    Tick(x);
    return low_;
  }
  WB_HOT double Band(double x) {  // unity gain at the centre frequency
    Tick(x);
    return band_ * k_;
  }
  WB_HOT double High(double x) {
    Tick(x);
    return x - k_ * band_ - low_;
  }

 private:
  WB_HOT void Tick(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    band_ = v1;
    low_ = v2;
  }
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0, band_ = 0.0, low_ = 0.0;
};

class OnePole {
 public:
  OnePole() = default;
  OnePole(double hz, double sr) { Set(hz, sr); }
  void Set(double hz, double sr) { a_ = 1.0 - std::exp(-kTwoPi * hz / sr); }
  WB_HOT double Low(double x) {
    z_ += a_ * (x - z_);
    return z_;
  }
  WB_HOT double High(double x) { return x - Low(x); }

 private:
  double a_ = 1.0, z_ = 0.0;
};

// Slow random wander: low-passed white noise scaled to unit standard deviation at any sample
// rate (a plain one-pole's output shrinks with its cutoff and with the rate).
class Wobble {
 public:
  Wobble(double hz, double sr) : lp_(hz, sr) {
    const double a = 1.0 - std::exp(-kTwoPi * hz / sr);
    gain_ = std::sqrt(3.0 * (2.0 - a) / a);  // white noise in [-1, 1) has variance 1/3
  }
  WB_HOT double Next(Rng& rng) { return lp_.Low(rng.Bi()) * gain_; }

 private:
  OnePole lp_;
  double gain_ = 1.0;
};

// Band-limited saw and pulse (polyBLEP): naive ones alias badly on bright pads and horns.
WB_HOT double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Saw {
 public:
  explicit Saw(double phase = 0.0) : ph_(phase) {}
  WB_HOT double Next(double dt) {
    const double v = 2.0 * ph_ - 1.0 - PolyBlep(ph_, dt);
    ph_ += dt;
    if (ph_ >= 1.0) ph_ -= 1.0;
    return v;
  }

 private:
  double ph_;
};

class Pulse {
 public:
  explicit Pulse(double phase = 0.0) : ph_(phase) {}
  WB_HOT double Next(double dt, double width) {
    double v = ph_ < width ? 1.0 : -1.0;
    v += PolyBlep(ph_, dt);
    double t = ph_ - width;
    if (t < 0.0) t += 1.0;
    v -= PolyBlep(t, dt);
    ph_ += dt;
    if (ph_ >= 1.0) ph_ -= 1.0;
    return v;
  }

 private:
  double ph_;
};

// Piecewise-linear control curve over time; queries must move forward (it caches its segment).
class Curve {
 public:
  Curve(std::initializer_list<std::pair<double, double>> points) : pts_(points) {}
  double operator()(double t) {
    while (i_ + 1 < pts_.size() && t >= pts_[i_ + 1].first) ++i_;
    if (i_ + 1 >= pts_.size() || t <= pts_[i_].first) return pts_[i_].second;
    const auto [t0, v0] = pts_[i_];
    const auto [t1, v1] = pts_[i_ + 1];
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
  }

 private:
  std::vector<std::pair<double, double>> pts_;
  std::size_t i_ = 0;
};

struct Pan {
  double l, r;
};
inline Pan PanAt(double p) {
  const double a = (std::clamp(p, -1.0, 1.0) + 1.0) * kPi / 4.0;  // constant power
  return {std::cos(a), std::sin(a)};
}

struct Stereo {
  Stereo() = default;
  explicit Stereo(std::size_t frames) : l(frames), r(frames) {}
  std::size_t Size() const { return l.size(); }
  WB_HOT void Add(std::size_t i, double v, Pan p) {
    if (i >= l.size()) return;
    l[i] += static_cast<float>(v * p.l);
    r[i] += static_cast<float>(v * p.r);
  }
  WB_HOT void Add(std::size_t i, double vl, double vr) {
    if (i >= l.size()) return;
    l[i] += static_cast<float>(vl);
    r[i] += static_cast<float>(vr);
  }
  std::vector<float> l, r;
};

// How many of len samples from start fit in the buffer.
inline std::size_t Fit(const Stereo& s, std::size_t start, std::size_t len) {
  return start >= s.Size() ? 0 : std::min(len, s.Size() - start);
}

// Small Schroeder/Moorer room, mono in, stereo out: four damped combs shared by both sides, then
// two allpasses per side with different lengths, which is what spreads it. Every line is a
// power-of-two ring indexed from one shared counter, so there are no wrap tests.
class Reverb {
 public:
  Reverb(double sr, double feedback, double damp);

  WB_HOT void Process(float in, float& outL, float& outR) {
    const std::size_t pos = pos_++, w = pos & mask_;
    // Written out rather than looped: GCC at -O2 does not unroll these, and the loop overhead
    // was as large as the work.
    const float y0 = Read(0, pos), y1 = Read(1, pos), y2 = Read(2, pos), y3 = Read(3, pos);
    const float damp = damp_, undamp = 1.0f - damp_, feedback = feedback_;
    const float s0 = y0 * undamp + store_[0] * damp, s1 = y1 * undamp + store_[1] * damp;
    const float s2 = y2 * undamp + store_[2] * damp, s3 = y3 * undamp + store_[3] * damp;
    store_ = {s0, s1, s2, s3};
    base_[0][w] = in + s0 * feedback;
    base_[1][w] = in + s1 * feedback;
    base_[2][w] = in + s2 * feedback;
    base_[3][w] = in + s3 * feedback;
    const float acc = (y0 + y1) + (y2 + y3);
    outL = Allpass(5, pos, w, Allpass(4, pos, w, acc));
    outR = Allpass(7, pos, w, Allpass(6, pos, w, acc));
  }

 private:
  WB_HOT float Read(std::size_t line, std::size_t pos) const { return base_[line][(pos - delay_[line]) & mask_]; }
  WB_HOT float Allpass(std::size_t line, std::size_t pos, std::size_t w, float x) {
    const float b = Read(line, pos);
    base_[line][w] = x + b * 0.5f;
    return b - x;
  }

  static constexpr std::size_t kCombs = 4, kLines = kCombs + 4;
  float feedback_, damp_;
  std::array<float*, kLines> base_{};
  std::array<std::size_t, kLines> delay_{};
  std::array<float, kCombs> store_{};
  std::vector<float> lines_;
  std::size_t mask_ = 0, pos_ = 0;
};

// In-place feedback echo with a darker repeat on each pass; the sides differ so it spreads.
void Echo(Stereo& s, double sr, double seconds, double gain, double lowpassHz);

// Adds a room tail of the whole buffer to itself (one-shots only; music has its own bus). Full
// rate here: chimes are bright, and a half-rate room would mirror their partials above 11 kHz.
void AddRoom(Stereo& s, double sr, double wet, double feedback = 0.8, double damp = 0.35);

// The RMS of the loudest `window` consecutive frames (all of them if there are fewer), both
// channels together; `at(i, left, right)` reads frame i.
template <class At>
double LoudestRms(std::size_t frames, std::size_t window, At at) {
  window = std::max<std::size_t>(1, std::min(window, frames));
  const auto energy = [&at](std::size_t i) {
    double l = 0.0, r = 0.0;
    at(i, l, r);
    return l * l + r * r;
  };
  double sum = 0.0, loudest = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    sum += energy(i);
    if (i >= window) sum -= energy(i - window);
    if (i + 1 >= window) loudest = std::max(loudest, sum);
  }
  return std::sqrt(loudest / static_cast<double>(2 * window));
}

// Float buffer (1.0 = full scale) -> 16-bit clip at the common level (kClipLevelDb). One-shots
// get click-free fades first, so the level is measured on the faded signal.
SynthClip Finish(Stereo s, int sampleRate, bool loop);

}  // namespace synth
