/*
 * Synthesizes named sound effects and music loops from arithmetic alone and returns them as 16-bit
 * stereo clips. SynthesizeClip looks the name up in kClips, calls that entry's generator for a
 * float Stereo buffer and passes it to Finish, which fades one-shots, scales the peak and
 * quantises. Effects add voices such as Thump, Click and Bell straight into full-rate buffers.
 * Music writes through the two Tracks of a Song, and Song::Mix then folds, echoes, reverberates
 * and upsamples the result. Noise comes from generators seeded with constants or start frames, so
 * a clip does not change from call to call, but adding or reordering random draws changes the
 * sound.
 */
#include "frontend/synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace synth {
namespace {

// The per-sample primitives below are forced inline: GCC at -O2 otherwise leaves some as calls
// in the hottest loops, which costs a third of the synthesis time.
#define WB_HOT [[gnu::always_inline]] inline

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// ---------------------------------------------------------------------------------------------
// Building blocks
// ---------------------------------------------------------------------------------------------

// Noise source: a 64-bit LCG read from its high half (plenty for audio noise and cheap per
// sample), seeded through splitmix64 so that neighbouring seeds give unrelated streams. Same
// output on every platform, unlike the std:: distributions.
class Rng {
 public:
  // Any seed works, zero included: the odd increment in Next() gives the generator its full period
  // of 2^64, so no state can get stuck. A seed only picks the point on that one long cycle where a
  // stream starts.
  explicit Rng(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = z ^ (z >> 31);
  }
  // The upper 32 bits are returned because the low bits of a generator modulo 2^64 repeat quickly;
  // the lowest one merely alternates between 0 and 1.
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
  // Must stay a power of two, because Unit() wraps its index with kSize - 1 as a bit mask.
  static constexpr int kSize = 4096;
  SineTable() {
    // Fills one entry more than a cycle needs. Entry 4096 repeats the start of the wave, so
    // interpolation in the last cell can read k + 1 without wrapping.
    for (int i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
  }
  // Any phase in cycles (within +-2^62).
  WB_HOT double operator()(double cycles) const {
    // The cast truncates towards zero, which is one too high for negative phases. For -0.25 it
    // gives 0, which is above -0.25, so -1 is used instead and the wrapped phase is 0.75.
    const double whole = static_cast<double>(static_cast<long long>(cycles));
    return Unit(cycles - (whole > cycles ? whole - 1.0 : whole));  // std::floor is a libm call here
  }
  // Phase already wrapped into [0, 1): the hot path for phase accumulators.
  WB_HOT double Unit(double phase) const {
    // Linear interpolation between neighbouring entries. A phase of 0.1 gives p = 409.6, so the
    // result lies 60% of the way from entry 409 to entry 410.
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

// Built on the first call and only read afterwards. Voices fetch the reference once before their
// sample loop, which keeps the check for first use out of the loop.
const SineTable& Sine() {
  static const SineTable table;
  return table;
}

// Phase accumulator in cycles, kept in [0, 1).
class Phasor {
 public:
  // The starting phase has to lie in [0, 1), since Next() hands it out before any wrapping is
  // done.
  explicit Phasor(double phase = 0.0) : ph_(phase) {}
  // Returns the phase from before the step, so the first sample sits exactly at the starting
  // phase. The single subtraction is enough only for steps from 0 to 1 cycle; a negative or larger
  // step would leave the range that SineTable::Unit() expects.
  WB_HOT double Next(double dt) {
    const double o = ph_;
    ph_ += dt;
    if (ph_ >= 1.0) ph_ -= 1.0;
    return o;
  }

 private:
  double ph_;
};

// Note 69 is 440 Hz and twelve notes make an octave, so note 57 gives 220 Hz. Fractional notes
// work too.
double MidiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
// Turns an interval into a frequency ratio: 1200 cents double the pitch, 100 are a semitone, and
// -7 gives about 0.996.
double Cents(double c) { return std::pow(2.0, c / 1200.0); }
// Amplitude, not power, hence the 20: -6 dB gives about 0.501 and -2 dB about 0.794.
double DbGain(double db) { return std::pow(10.0, db / 20.0); }

// Rounds to the nearest frame, so 0.0015 s at 44100 Hz is 66.15 and becomes 66. Zero and negative
// times return 0 before the cast, which would otherwise turn a negative count into a huge unsigned
// one.
std::size_t Frames(double seconds, double sr) {
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * sr));
}

// Smoothstep ramp 0 -> 1 over n samples; a linear edge would still click on low tones.
WB_HOT double Ramp(std::size_t i, std::size_t n) {
  // Also catches n == 0, where the division below would be 0 / 0. A zero-length attack therefore
  // starts at full gain.
  if (i >= n) return 1.0;
  // With n = 4 the gains are 0, 0.156, 0.5 and 0.844, then 1. Sample 0 is silent, and the slope is
  // flat at both ends.
  const double x = static_cast<double>(i) / static_cast<double>(n);
  return x * x * (3.0 - 2.0 * x);
}

// Gain that falls from 1 to exactly 0 over the last n samples of a len-sample note.
WB_HOT double EndFade(std::size_t i, std::size_t len, std::size_t n) {
  // Written as a sum because len - n would wrap around when the note is shorter than its fade.
  if (i + n < len) return 1.0;
  // With len = 100 and n = 4, samples 96 to 99 get 1, 0.75, 0.5 and 0.25. The index must not pass
  // len: the unsigned len - i would wrap and the clamp would turn that into full gain.
  const double x = static_cast<double>(len - i) / static_cast<double>(n);
  return std::clamp(x, 0.0, 1.0);
}

// Rational tanh: smooth, saturates at exactly +-1 beyond |x| = 3, and far cheaper than std::tanh,
// which dominated the music mixdown.
WB_HOT double SoftClip(double x) {
  // The curve meets the limit without a step: at x = 3 it gives 3 * 36 / 108 = 1, and its slope is
  // already 0 there.
  if (x >= 3.0) return 1.0;
  if (x <= -3.0) return -1.0;
  const double x2 = x * x;
  return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// Divides by the clipped value of amount, so an input of 1 still comes out as 1 while quieter
// parts are lifted: with amount 2, an input of 0.1 becomes about 0.20. Zero or less returns the
// input untouched, which also avoids dividing by SoftClip(0) = 0.
double Drive(double x, double amount) {
  if (amount <= 0.0) return x;
  return SoftClip(x * amount) / SoftClip(amount);
}

// Drive() with its normalisation worked out once, for per-sample use in the music.
class Shaper {
 public:
  // An amount of zero or less makes this a pass-through, and the norm is then set to 1 so that
  // nothing is divided by SoftClip(0).
  explicit Shaper(double amount) : amount_(amount), norm_(amount > 0.0 ? 1.0 / SoftClip(amount) : 1.0) {}
  WB_HOT double operator()(double x) const { return amount_ > 0.0 ? SoftClip(x * amount_) * norm_ : x; }

 private:
  double amount_, norm_;
};

// Exponential decay by repeated multiplication (exp per sample is needlessly slow).
class Decay {
 public:
  // tau is the time in seconds to fall to 1/e of the start value. At 48000 Hz a tau of 0.01 spans
  // 480 samples, giving a factor of exp(-1/480), about 0.9979 per sample. The lower bound on tau
  // keeps a zero from dividing.
  Decay(double tau, double sr, double start = 1.0)
      : v_(start), k_(std::exp(-1.0 / (std::max(tau, 1e-6) * sr))) {}
  // Returns the value from before the step, so the first sample gets the full start level. It must
  // be called once per sample, because the number of calls is its only clock.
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
  // All input coefficients start at zero, so Low() and Band() return silence until Set() is
  // called. Voices that declare filters this way tune them in a block that also runs at sample 0.
  Svf() = default;
  Svf(double hz, double q, double sr) { Set(hz, q, sr); }
  // Changes the coefficients but not the stored state, so it can be called in the middle of a
  // sound for a sweep without a click.
  void Set(double hz, double q, double sr) {
    // The tangent below grows without bound as the cutoff nears half the sample rate, so it is
    // held at 45%. A 7500 Hz filter at a rate of 8000 Hz therefore runs at 3600 Hz.
    hz = std::clamp(hz, 10.0, 0.45 * sr);
    const double g = std::tan(kPi * hz / sr);
    // The damping is the inverse of the resonance, so q must not be zero. Band() uses the same
    // value to level its peak.
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Low(), Band() and High() each push a sample through the filter, so one filter gets exactly one
  // of these calls per sample. A voice that needs two responses uses two filters.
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
    // The input is the sum of the low, damped band and high parts, so the high part is what
    // remains after taking off the other two.
    return x - k_ * band_ - low_;
  }

 private:
  // Solves the two integrators and their feedback together for the current sample, with no delay
  // in the loop. v1 is the band output and v2 the low one; doubling them and subtracting the old
  // state is the trapezoidal update of each integrator.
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

// Gentle 6 dB per octave filter. High() is the input minus Low(), so both move the same state and
// only one of them may be used per sample.
class OnePole {
 public:
  OnePole() = default;
  OnePole(double hz, double sr) { Set(hz, sr); }
  // The share of the gap between state and input that is closed on each sample. 3000 Hz at a 48000
  // Hz rate gives 1 - exp(-0.393), about 0.325.
  void Set(double hz, double sr) { a_ = 1.0 - std::exp(-kTwoPi * hz / sr); }
  WB_HOT double Low(double x) {
    z_ += a_ * (x - z_);
    return z_;
  }
  WB_HOT double High(double x) { return x - Low(x); }

 private:
  // A coefficient of 1 makes an unset filter pass its input through unchanged.
  double a_ = 1.0, z_ = 0.0;
};

// Slow random wander: low-passed white noise scaled to unit standard deviation at any sample
// rate (a plain one-pole's output shrinks with its cutoff and with the rate).
class Wobble {
 public:
  Wobble(double hz, double sr) : lp_(hz, sr) {
    // A one-pole turns white noise of variance v into v * a / (2 - a), and the gain undoes that
    // together with the 1/3 of Rng::Bi(). At 6 Hz and 48000 Hz, a is about 0.000785 and the gain
    // about 87.
    const double a = 1.0 - std::exp(-kTwoPi * hz / sr);
    gain_ = std::sqrt(3.0 * (2.0 - a) / a);  // white noise in [-1, 1) has variance 1/3
  }
  // Takes one draw from the caller's generator per call. Unit deviation is not a limit: values
  // beyond 2 do occur, which is why callers that scale a level or a pitch by the result clamp it.
  WB_HOT double Next(Rng& rng) { return lp_.Low(rng.Bi()) * gain_; }

 private:
  OnePole lp_;
  double gain_ = 1.0;
};

// Band-limited saw and pulse (polyBLEP): naive ones alias badly on bright pads and horns.
WB_HOT double PolyBlep(double t, double dt) {
  // t is the phase since the jump and dt the phase step, so only the sample on each side of a jump
  // is corrected. The value is -1 just after the jump and approaches +1 just before it, which
  // halves a step of height 2 to meet in the middle.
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
    // Rises from -1 to 1 over a cycle. At phase 0 the plain ramp gives -1 and the correction is
    // -1, so the output is 0, the midpoint of the drop, instead of a hard edge.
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
    // The wave jumps up at phase 0 and down at phase width, and each edge gets its own correction
    // of opposite sign.
    double v = ph_ < width ? 1.0 : -1.0;
    v += PolyBlep(ph_, dt);
    // Phase since the falling edge, wrapped into [0, 1) so that samples just before that edge
    // appear near 1, where PolyBlep() expects them.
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
  // Points must be in ascending time order and there must be at least one, since the lookup reads
  // the current point without checking for an empty list.
  Curve(std::initializer_list<std::pair<double, double>> points) : pts_(points) {}
  // Holds the first value before the first point and the last value after the last. With points
  // (0, 82) and (0.4, 95), t = 0.2 gives 88.5. Each call may move the cached segment forward, so a
  // curve serves a single pass; voices take curves by value for that reason.
  double operator()(double t) {
    while (i_ + 1 < pts_.size() && t >= pts_[i_ + 1].first) ++i_;
    // After the loop t lies before the next point, and this line returns when it is not past the
    // current one. The division below therefore always has a positive time span, even if two
    // points share a time.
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
// -1 is hard left and 1 hard right. The centre gives both sides cos(pi/4), about 0.707, so the
// squares add up to 1 at each position and a moving sound keeps its loudness.
Pan PanAt(double p) {
  const double a = (std::clamp(p, -1.0, 1.0) + 1.0) * kPi / 4.0;  // constant power
  return {std::cos(a), std::sin(a)};
}

// Float mixing buffer with two sides of equal length, zeroed on creation. Voices add into it, so
// they can overlap in any order, and levels above 1 are fine until Finish() scales them.
struct Stereo {
  Stereo() = default;
  explicit Stereo(std::size_t frames) : l(frames), r(frames) {}
  std::size_t Size() const { return l.size(); }
  WB_HOT void Add(std::size_t i, double v, Pan p) {
    // Frames past the end are dropped, which lets voices that do not call Fit() run over the end
    // of a clip.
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
std::size_t Fit(const Stereo& s, std::size_t start, std::size_t len) {
  // The test comes first because s.Size() - start would wrap around for a start beyond the end.
  return start >= s.Size() ? 0 : std::min(len, s.Size() - start);
}

// Small Schroeder/Moorer room, mono in, stereo out: four damped combs shared by both sides, then
// two allpasses per side with different lengths, which is what spreads it. Every line is a
// power-of-two ring indexed from one shared counter, so there are no wrap tests.
class Reverb {
 public:
  Reverb(double sr, double feedback, double damp)
      : feedback_(static_cast<float>(feedback)), damp_(static_cast<float>(damp)) {
    // Lengths in frames at 44100 Hz: four combs, then the left pair and the right pair of
    // allpasses. They are scaled to the actual rate so the room keeps its size.
    static constexpr std::array<int, kLines> kLength = {1116, 1277, 1422, 1557, 556, 341, 579, 364};
    const double scale = sr / 44100.0;
    std::size_t ring = 1;
    // Finds the smallest power of two strictly above the longest delay, so a line never reads the
    // slot it is about to write. At 44100 Hz the longest is 1557, giving a ring of 2048.
    for (std::size_t k = 0; k < kLines; ++k) {
      delay_[k] = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLength[k] * scale)));
      while (ring <= delay_[k]) ring *= 2;
    }
    mask_ = ring - 1;
    // Odd padding between lines: at a power-of-two stride every line's write slot would land in
    // the same cache set.
    const std::size_t stride = ring + 67;
    // base_ holds raw pointers into lines_, so the vector must keep its size after this, and a
    // Reverb has to be used where it was built, not copied.
    lines_.assign(kLines * stride, 0.0f);
    for (std::size_t k = 0; k < kLines; ++k) base_[k] = lines_.data() + k * stride;
  }

  // Reads the four combs, writes their damped output back with the new input, and sends their sum
  // through two allpasses per side. The sum is not divided by four, which is why callers scale the
  // wet signal by 0.25.
  WB_HOT void Process(float in, float& outL, float& outR) {
    // pos_ counts up freely and is masked only on use. Since the ring is a power of two, the slots
    // stay in step even if the counter wraps.
    const std::size_t pos = pos_++, w = pos & mask_;
    // Written out rather than looped: GCC at -O2 does not unroll these, and the loop overhead
    // was as large as the work.
    const float y0 = Read(0, pos), y1 = Read(1, pos), y2 = Read(2, pos), y3 = Read(3, pos);
    const float damp = damp_, undamp = 1.0f - damp_, feedback = feedback_;
    // A low-pass inside each comb's loop: with damp 0.35 a new value is 65% fresh and 35%
    // previous, so high tones lose more on each round than low ones.
    const float s0 = y0 * undamp + store_[0] * damp, s1 = y1 * undamp + store_[1] * damp;
    const float s2 = y2 * undamp + store_[2] * damp, s3 = y3 * undamp + store_[3] * damp;
    store_ = {s0, s1, s2, s3};
    // The feedback must stay below 1 or the tail would never die. At 0.8, low tones in the first
    // comb lose 1.94 dB every 25.3 ms, which puts their fall of 60 dB at about 0.8 s.
    base_[0][w] = in + s0 * feedback;
    base_[1][w] = in + s1 * feedback;
    base_[2][w] = in + s2 * feedback;
    base_[3][w] = in + s3 * feedback;
    const float acc = (y0 + y1) + (y2 + y3);
    outL = Allpass(5, pos, w, Allpass(4, pos, w, acc));
    outR = Allpass(7, pos, w, Allpass(6, pos, w, acc));
  }

 private:
  // Before a line has filled, pos - delay wraps around as an unsigned number and the mask still
  // lands on a slot not yet written, which holds zero.
  WB_HOT float Read(std::size_t line, std::size_t pos) const { return base_[line][(pos - delay_[line]) & mask_]; }
  // Thickens the comb echoes. A single click comes out as -1 at once, then 1, 0.5, 0.25 and so on,
  // one delay length apart.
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
void Echo(Stereo& s, double sr, double seconds, double gain, double lowpassHz) {
  // The right side repeats 13% later than the left. For 0.085 s at 48000 Hz that is 4080 and 4610
  // frames.
  const std::array<std::size_t, 2> delay = {Frames(seconds, sr), Frames(seconds * 1.13, sr)};
  std::array<std::vector<float>*, 2> side = {&s.l, &s.r};
  for (std::size_t c = 0; c < 2; ++c) {
    std::vector<float>& x = *side[c];
    // With no delay the loop would feed each sample back into itself, so that side is left dry.
    if (delay[c] == 0) continue;
    OnePole lp(lowpassHz, sr);
    // Runs forward in place, so the sample read already contains the earlier repeats, and that is
    // the feedback. A gain of 0.25 gives repeats at 0.25, then 0.0625, each passed through the
    // low-pass once more. The echo ends where the buffer does.
    for (std::size_t i = delay[c]; i < x.size(); ++i) {
      x[i] += static_cast<float>(gain * lp.Low(x[i - delay[c]]));
    }
  }
}

// Adds a room tail of the whole buffer to itself (one-shots only; music has its own bus). Full
// rate here: chimes are bright, and a half-rate room would mirror their partials above 11 kHz.
void AddRoom(Stereo& s, double sr, double wet, double feedback = 0.8, double damp = 0.35) {
  Reverb room(sr, feedback, damp);
  // The 0.25 makes up for the reverb summing four combs.
  const float w = static_cast<float>(wet * 0.25);
  for (std::size_t i = 0; i < s.Size(); ++i) {
    float l = 0.0f, r = 0.0f;
    // Both sides are read before the wet signal is added to this frame, so the room hears only the
    // dry mix. The tail cannot outlast the buffer, so generators allow for it in their length.
    room.Process((s.l[i] + s.r[i]) * 0.5f, l, r);
    s.l[i] += w * l;
    s.r[i] += w * r;
  }
}

// Float buffer -> 16-bit clip normalised to peakDb. One-shots get click-free fades first, so the
// normalisation sees the faded signal.
SynthClip Finish(Stereo s, int sampleRate, double peakDb, bool loop) {
  const std::size_t n = s.Size();
  // Fading a loop would put a dip at the point where its end meets its start, so only one-shots
  // are faded.
  if (!loop) {
    const double sr = sampleRate;
    // Half-cosine gain: 0 at k = 0, 0.5 halfway and close to 1 at the inner end. i is the frame to
    // scale and k its distance from the outer edge.
    const auto fade = [&s](std::size_t i, std::size_t k, std::size_t len) {
      const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / static_cast<double>(len)));
      s.l[i] *= g;
      s.r[i] *= g;
    };
    // Each fade is limited to a quarter of the clip so the two can never overlap. A clip of 0.06 s
    // at 48000 Hz has 2880 frames, so its fade-out shrinks from 1200 to 720.
    const std::size_t fadeIn = std::min(Frames(0.0015, sr), n / 4), fadeOut = std::min(Frames(0.025, sr), n / 4);
    for (std::size_t i = 0; i < fadeIn; ++i) fade(i, i, fadeIn);
    for (std::size_t k = 0; k < fadeOut; ++k) fade(n - 1 - k, k, fadeOut);
  }
  float hi = 0.0f, lo = 0.0f;
  for (const std::vector<float>* side : {&s.l, &s.r}) {
    for (float v : *side) {
      hi = std::max(hi, v);
      lo = std::min(lo, v);
    }
  }
  // One peak is taken over both sides, so scaling keeps the balance between left and right.
  const double peak = std::max(static_cast<double>(hi), -static_cast<double>(lo));
  // A peak of 0.5 at -2 dB gives a gain of about 52056, which takes the loudest sample to about
  // 26028. A silent buffer gets gain 0 instead of a division by zero.
  const double gain = peak > 0.0 ? DbGain(peakDb) * 32767.0 / peak : 0.0;
  SynthClip clip{std::vector<int16_t>(n * 2), sampleRate, 2, loop};
  // Offsetting into positive range makes truncation a round-to-nearest without a branch.
  const auto q = [gain](float v) {
    // -2.6 becomes 32765.9, is cut to 32765 and ends as -3. The clamp must come first: it keeps
    // the shifted value positive, where truncation rounds the right way, and inside the 16-bit
    // range.
    return static_cast<int16_t>(static_cast<int>(std::clamp(v * gain, -32767.0, 32767.0) + 32768.5) - 32768);
  };
  for (std::size_t i = 0; i < n; ++i) {
    clip.samples[2 * i] = q(s.l[i]);
    clip.samples[2 * i + 1] = q(s.r[i]);
  }
  return clip;
}

// ---------------------------------------------------------------------------------------------
// Sound-effect voices
// ---------------------------------------------------------------------------------------------

// A gunshot is a filtered noise crack, high air, a pitch-dropping thump body and a dark tail.
struct ShotTone {
  // Times are in seconds, pitches in Hz and levels are linear gains applied before the drive. Each
  // Tau is the time its layer needs to fall to 1/e.
  double length;
  double crackHz, crackQ, crackTau, crackLevel;
  double airHz, airTau, airLevel;
  double thumpFrom, thumpTo, thumpGlide, thumpTau, thumpLevel;
  double tailHz, tailTau, tailLevel;
  double drive;
  // A gain of zero skips the echo pass altogether, and echoSec is then not used.
  double echoSec, echoGain;
  std::uint64_t seed;
};

// The crack, air and thump are computed once and sent to both sides, while the tail has its own
// noise and filter per side, so the shot is centred and its tail wide. Four draws are made per
// sample in a fixed order: crack, air, left tail, right tail.
Stereo RenderShot(const ShotTone& t, double sr) {
  Stereo out(Frames(t.length, sr));
  const SineTable& sine = Sine();
  Rng rng(t.seed);
  Svf crack(t.crackHz, t.crackQ, sr), air(t.airHz, 0.7, sr);
  Svf tailL(t.tailHz, 0.6, sr), tailR(t.tailHz * 1.07, 0.6, sr);
  Decay crackEnv(t.crackTau, sr), airEnv(t.airTau, sr), thumpEnv(t.thumpTau, sr), glide(t.thumpGlide, sr);
  // tailRise is used as 1 minus its value, so the tail swells in over about 6 ms and leaves the
  // first instant to the crack.
  Decay tailEnv(t.tailTau, sr), tailRise(0.006, sr);
  const std::size_t attack = Frames(0.0007, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double a = Ramp(i, attack);
    const double c = crack.Band(rng.Bi()) * crackEnv.Next() * t.crackLevel;
    const double h = air.High(rng.Bi()) * airEnv.Next() * t.airLevel;
    // Glides from thumpFrom towards thumpTo. With the handgun's 160 and 60 Hz, the pitch is about
    // 97 Hz after one thumpGlide of 25 ms.
    const double f = t.thumpTo + (t.thumpFrom - t.thumpTo) * glide.Next();
    // The phase is summed step by step because the pitch moves. Multiplying the current pitch by
    // the elapsed time would bend the tone wrongly.
    phase += f / sr;
    const double body = sine(phase) * thumpEnv.Next() * t.thumpLevel;
    const double te = (1.0 - tailRise.Next()) * tailEnv.Next() * t.tailLevel;
    // Only these three layers need the attack ramp, as the tail already starts from zero through
    // its own rise.
    const double core = (c + h + body) * a;
    // The drive acts on the sum, so a loud crack presses the other layers down while it lasts, as
    // one overloaded sound would.
    out.l[i] = static_cast<float>(Drive(core + tailL.Low(rng.Bi()) * te, t.drive));
    out.r[i] = static_cast<float>(Drive(core + tailR.Low(rng.Bi()) * te, t.drive));
  }
  if (t.echoGain > 0.0) Echo(out, sr, t.echoSec, t.echoGain, 1800.0);
  return out;
}

// Sine whose pitch glides from `from` to `to`: thumps, kicks, body impacts.
void Thump(Stereo& out, double sr, double t0, double from, double to, double glideTau, double tau, double level,
           double pan = 0.0) {
  const SineTable& sine = Sine();
  // Seven time constants bring the envelope to about 0.0009, so little is lost by stopping there.
  // Fit() shortens the note if the buffer ends first and returns 0 if it starts beyond the end.
  const std::size_t start = Frames(t0, sr), len = Fit(out, start, Frames(tau * 7.0, sr)), attack = Frames(0.001, sr);
  const Pan p = PanAt(pan);
  Decay env(tau, sr), glide(glideTau, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < len; ++i) {
    phase += (to + (from - to) * glide.Next()) / sr;
    // The closing fade is measured from the clipped length, so a thump cut off by the end of the
    // buffer still goes out smoothly.
    out.Add(start + i, sine(phase) * env.Next() * Ramp(i, attack) * EndFade(i, len, attack * 4) * level, p);
  }
}

// Mechanical click: a noise tick plus a few short inharmonic rings, like small metal parts.
void Click(Stereo& out, double sr, Rng& rng, double t0, double hz, double tau, double level, double pan,
           double tick = 0.6) {
  const SineTable& sine = Sine();
  const std::size_t start = Frames(t0, sr), len = Fit(out, start, Frames(tau * 7.0 + 0.004, sr));
  const std::size_t attack = Frames(0.0003, sr);
  const Pan p = PanAt(pan);
  // Ratios that are not whole numbers keep the rings from fusing into one pitched note. The higher
  // ones are quieter and, through the shorter decays below, die sooner.
  static constexpr std::array<double, 3> kRatio = {1.0, 2.32, 3.71}, kGain = {1.0, 0.5, 0.3};
  std::array<Decay, 3> ring = {Decay(tau, sr), Decay(tau * 0.6, sr), Decay(tau * 0.4, sr)};
  Decay tickEnv(0.0009, sr);
  Svf hp(3000.0, 0.7, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double time = static_cast<double>(i) / sr;
    // A tick of 0 leaves just the rings, but the noise is still drawn, so the generator moves on
    // by the same amount either way.
    double v = hp.High(rng.Bi()) * tickEnv.Next() * tick;
    for (std::size_t k = 0; k < kRatio.size(); ++k) v += sine(hz * kRatio[k] * time) * ring[k].Next() * kGain[k];
    out.Add(start + i, v * Ramp(i, attack) * level, p);
  }
}

// Struck bell from inharmonic partials; upper partials die sooner, as in real metal.
void Bell(Stereo& out, double sr, double t0, double hz, double tau, double level, double pan,
          std::initializer_list<std::pair<double, double>> partials, double attackSec = 0.001) {
  const SineTable& sine = Sine();
  // full is the bell's natural length and len the part that fits. The closing fade below follows
  // full, so a bell cut by the buffer keeps its normal shape up to the cut and relies on the fade
  // in Finish().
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
    const double step = hz * ratio / sr;
    // Drops partials at or above 45% of the sample rate: 2093 Hz times 5.4 is about 11302 Hz, kept
    // at 48000 Hz but dropped at 22050. k still counts the dropped ones, so the decay of the
    // others does not depend on the rate. With tau 0.35, the third partial gets 0.35 / 2.2, about
    // 0.16 s.
    if (step < 0.45) parts.push_back({step, Phasor(), Decay(tau / (1.0 + 0.6 * k), sr, gain)});  // no aliasing
    ++k;
  }
  for (std::size_t i = 0; i < len; ++i) {
    double v = 0.0;
    for (Partial& q : parts) v += sine.Unit(q.phase.Next(q.step)) * q.env.Next();
    out.Add(start + i, v * Ramp(i, attack) * EndFade(i, full, full / 8) * level, p);
  }
}

// Noise through a swept band-pass: whooshes, breaths and swishes.
void Whoosh(Stereo& out, double sr, Rng& rng, double t0, Curve centre, Curve amp, Curve pan, double q,
            double level, double seconds) {
  const std::size_t start = Frames(t0, sr), len = Frames(seconds, sr);
  Svf bl, br, lowL, lowR;
  Pan p{};
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Retuning needs a tangent per filter, so it is done every 16 samples, a third of a
    // millisecond at 48000 Hz. Sample 0 is included, which gives the unset filters their first
    // tuning.
    if (i % 16 == 0) {
      const double c = centre(t);
      bl.Set(c, q, sr);
      // The right side is tuned 6% higher and gets its own noise, so the two sides differ and the
      // sound spreads. The extra pair sits about an octave lower to add body.
      br.Set(c * 1.06, q, sr);
      lowL.Set(c * 0.5, q * 0.7, sr);
      lowR.Set(c * 0.53, q * 0.7, sr);
      p = PanAt(pan(t));
    }
    const double a = amp(t);
    // Squaring the curve softens its straight ramps: halfway up, 0.5 becomes 0.25, and the sound
    // leaves silence gently.
    const double e = a * a * level;
    const double l = bl.Band(rng.Bi()) + 0.5 * lowL.Band(rng.Bi());
    const double r = br.Band(rng.Bi()) + 0.5 * lowR.Band(rng.Bi());
    // The factor 1.414 cancels the 0.707 that a centred pan gives each side, so level means the
    // same as in a mono sound.
    out.Add(start + i, l * e * p.l * 1.414, r * e * p.r * 1.414);
  }
}

// Brassy voice: detuned saws through a low-pass that opens with the attack ("blat"), light vibrato.
void Brass(Stereo& out, double sr, double t0, double seconds, double hz, double level, double pan,
           double brightness = 1.0) {
  const std::size_t start = Frames(t0, sr), gate = Frames(seconds, sr), rel = Frames(0.09, sr);
  // len is the held time plus the release and is not fitted to the buffer; Add() drops what runs
  // over.
  const std::size_t attack = Frames(0.012, sr), len = gate + rel;
  const SineTable& sine = Sine();
  const Pan p = PanAt(pan);
  std::array<Saw, 3> saws = {Saw(0.0), Saw(0.33), Saw(0.71)};
  const std::array<double, 3> detune = {Cents(-7.0), 1.0, Cents(6.0)};
  Svf lp;
  Decay blat(0.06, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Vibrato at 5.5 Hz and up to 0.4% of the pitch, faded in over the first quarter second. A
    // note of 0.1 s reaches at most about half of that even with its release, so quick fanfare
    // notes stay steady.
    const double vib = 1.0 + 0.004 * std::min(1.0, t / 0.25) * sine(5.5 * t);
    const double b = blat.Next();
    // At brightness 1 the cutoff starts at 5 times the note's pitch (2 + 3, with b = 1) and ends
    // at 7 times it (2 + 5, once b has died). Scaling with hz keeps the tone colour alike for low
    // and high notes.
    if (i % 16 == 0) lp.Set(hz * (2.0 + 5.0 * (1.0 - b) * std::min(1.0, t / 0.02) + 3.0 * b) * brightness, 0.9, sr);
    double v = 0.0;
    for (std::size_t k = 0; k < saws.size(); ++k) v += saws[k].Next(hz * detune[k] * vib / sr);
    double env = Ramp(i, attack);
    // Squared release over 0.09 s that starts from 1 at the gate, so there is no step where the
    // held part ends.
    if (i >= gate) env *= std::pow(1.0 - static_cast<double>(i - gate) / static_cast<double>(rel), 2.0);
    out.Add(start + i, Drive(lp.Low(v) * 0.4, 1.3) * env * level, p);
  }
}

// Formant voice for growls, grunts and screams: a jittery glottal saw plus breath noise through
// three vowel band-passes. Zombies get a longer tract (lower formants), a subharmonic and flutter.
struct Vowel {
  // Centre frequencies in Hz of the three band-passes, before VoiceTone::tract scales them.
  double f1, f2, f3;
};
constexpr Vowel kVowelA{730, 1090, 2440}, kVowelO{570, 840, 2410}, kVowelU{300, 870, 2240};
constexpr Vowel kVowelUh{520, 1190, 2390}, kVowelE{530, 1840, 2480}, kVowelAe{660, 1720, 2410};

// Passed by value to RenderVoice(), because reading the curves moves their cached segments. The
// vowels list must hold at least one entry.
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

// Works as source and filter: two saws and breath noise form the source, flutter shapes its level,
// three band-passes give it a vowel, and the amplitude curve and drive finish it. The voice is
// computed in mono and made stereo in the last loop.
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
      // The curve is a position in the vowel list. In ZombieGroan1 it reads 0.5 at 0.25 s, halfway
      // from the first vowel to the second, so f1 is 545 Hz, and tract 0.82 brings that to about
      // 447 Hz.
      const double idx = std::clamp(v.vowel(t), 0.0, static_cast<double>(v.vowels.size() - 1));
      const std::size_t i0 = static_cast<std::size_t>(idx);
      // At the last vowel both indices are the same, so nothing is read past the end of the list.
      const std::size_t i1 = std::min(i0 + 1, v.vowels.size() - 1);
      const double f = idx - static_cast<double>(i0);
      const Vowel& a = v.vowels[i0];
      const Vowel& b = v.vowels[i1];
      const std::array<double, 3> hz = {a.f1 + (b.f1 - a.f1) * f, a.f2 + (b.f2 - a.f2) * f, a.f3 + (b.f3 - a.f3) * f};
      for (std::size_t k = 0; k < 3; ++k) formant[k].Set(hz[k] * v.tract, kQ[k], sr);
    }
    // The wander has no upper or lower limit, so the factor is floored at 0.5. That keeps the
    // pitch, and with it the phase step, above zero.
    const double f0 = v.pitch(t) * std::max(0.5, 1.0 + v.jitter * wander.Next(rng));
    const double dt = f0 / sr;
    flutterPhase += v.flutterHz * std::max(0.2, 1.0 + 0.3 * flutterWander.Next(rng)) / sr;
    // The gain swings between 1 - flutter and 1, so a flutter of 0.35 dips to 0.65. Its speed
    // wanders too, which keeps it from sounding like a machine.
    const double fl = 1.0 - v.flutter * (0.5 + 0.5 * sine(flutterPhase));
    // The second saw runs at half the step, an octave below the voice, and roughens it. voiced
    // scales both saws but not the breath.
    double src = (glottis.Next(dt) + v.sub * subSaw.Next(dt * 0.5)) * v.voiced;
    src = (src + v.breath * breathTone.Low(rng.Bi()) * 2.0) * fl;
    double y = 0.0;
    for (std::size_t k = 0; k < 3; ++k) y += formant[k].Band(src) * kGain[k];
    // The amplitude is applied before the drive, so the voice distorts where it is loud and cleans
    // up as it fades.
    mono[i] = static_cast<float>(Drive(y * v.amp(t), v.drive));
  }
  for (std::size_t i = 0; i < out.Size(); ++i) {
    out.l[i] = mono[i];
    out.r[i] = i >= haas ? mono[i - haas] : 0.0f;  // a hair of delay widens it without phasing
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Sound effects
// ---------------------------------------------------------------------------------------------

Stereo ShotHandgun(double sr) {
  // The echo comes back every 0.085 s on the left at a quarter of the level before, so the third
  // repeat is at about 0.016 and the 0.55 s length cuts little.
  return RenderShot({.length = 0.55,
                     .crackHz = 2600, .crackQ = 0.9, .crackTau = 0.012, .crackLevel = 1.0,
                     .airHz = 5500, .airTau = 0.006, .airLevel = 0.6,
                     .thumpFrom = 160, .thumpTo = 60, .thumpGlide = 0.025, .thumpTau = 0.045, .thumpLevel = 0.9,
                     .tailHz = 1400, .tailTau = 0.10, .tailLevel = 0.35,
                     .drive = 2.0,
                     .echoSec = 0.085, .echoGain = 0.25,
                     .seed = 11},
                    sr);
}

// Decays are about half those of the handgun or shorter, so the sound is nearly over within 0.1 s
// and the rest of the clip holds the weak echo.
Stereo ShotSmg(double sr) {
  return RenderShot({.length = 0.32,
                     .crackHz = 3300, .crackQ = 0.9, .crackTau = 0.007, .crackLevel = 1.0,
                     .airHz = 6500, .airTau = 0.004, .airLevel = 0.6,
                     .thumpFrom = 200, .thumpTo = 85, .thumpGlide = 0.014, .thumpTau = 0.026, .thumpLevel = 0.7,
                     .tailHz = 1900, .tailTau = 0.05, .tailLevel = 0.3,
                     .drive = 2.2,
                     .echoSec = 0.06, .echoGain = 0.15,
                     .seed = 12},
                    sr);
}

// The tail decays over 0.16 s and is louder than the handgun's, and the higher drive merges it
// with the thump into one long push.
Stereo ShotRifle(double sr) {
  return RenderShot({.length = 0.9,
                     .crackHz = 2200, .crackQ = 0.8, .crackTau = 0.018, .crackLevel = 1.0,
                     .airHz = 4500, .airTau = 0.010, .airLevel = 0.8,
                     .thumpFrom = 125, .thumpTo = 48, .thumpGlide = 0.035, .thumpTau = 0.07, .thumpLevel = 1.1,
                     .tailHz = 1000, .tailTau = 0.16, .tailLevel = 0.45,
                     .drive = 2.6,
                     .echoSec = 0.11, .echoGain = 0.3,
                     .seed = 13},
                    sr);
}

// The crack filter has the lowest centre of the shots and a q of 0.6, so it passes a broad band
// and gives a blast, not a snap. The thump level of 1.4 is driven hard by 3.0, which flattens its
// peak.
Stereo ShotShotgun(double sr) {
  return RenderShot({.length = 1.0,
                     .crackHz = 1400, .crackQ = 0.6, .crackTau = 0.032, .crackLevel = 1.0,
                     .airHz = 3500, .airTau = 0.02, .airLevel = 0.5,
                     .thumpFrom = 100, .thumpTo = 40, .thumpGlide = 0.045, .thumpTau = 0.11, .thumpLevel = 1.4,
                     .tailHz = 850, .tailTau = 0.22, .tailLevel = 0.6,
                     .drive = 3.0,
                     .echoSec = 0.13, .echoGain = 0.3,
                     .seed = 14},
                    sr);
}

// The clip has room for seven repeats on the left at 0.21 s. With a gain of 0.38 the seventh is
// down to about 0.001, so the echo has died before the end.
Stereo ShotSniper(double sr) {
  return RenderShot({.length = 1.6,
                     .crackHz = 3000, .crackQ = 1.2, .crackTau = 0.010, .crackLevel = 1.2,
                     .airHz = 7000, .airTau = 0.008, .airLevel = 1.0,
                     .thumpFrom = 90, .thumpTo = 34, .thumpGlide = 0.05, .thumpTau = 0.12, .thumpLevel = 1.2,
                     .tailHz = 700, .tailTau = 0.35, .tailLevel = 0.5,
                     .drive = 2.8,
                     .echoSec = 0.21, .echoGain = 0.38,
                     .seed = 15},
                    sr);
}

// An echoGain of zero skips the echo, and the tail with its 0.03 s decay fades well within the
// 0.17 s clip.
Stereo ShotMinigun(double sr) {
  return RenderShot({.length = 0.17,
                     .crackHz = 3800, .crackQ = 1.0, .crackTau = 0.005, .crackLevel = 0.9,
                     .airHz = 8000, .airTau = 0.003, .airLevel = 0.5,
                     .thumpFrom = 230, .thumpTo = 95, .thumpGlide = 0.01, .thumpTau = 0.018, .thumpLevel = 0.6,
                     .tailHz = 2300, .tailTau = 0.03, .tailLevel = 0.25,
                     .drive = 1.8,
                     .echoSec = 0.0, .echoGain = 0.0,
                     .seed = 16},
                    sr);
}

// The click, the whoosh and the rumble draw from the same generator, so their order is part of the
// sound. The layers are summed dry and driven together at the end.
Stereo ShotRocket(double sr) {
  const double len = 1.3;
  Stereo out(Frames(len, sr));
  Rng rng(17);
  Thump(out, sr, 0.0, 120, 48, 0.03, 0.06, 0.9);
  Click(out, sr, rng, 0.0, 900, 0.01, 0.4, 0.0, 1.2);
  Whoosh(out, sr, rng, 0.005, Curve{{0.0, 450}, {0.25, 2600}, {0.6, 1700}, {1.3, 800}},
         Curve{{0.0, 0.0}, {0.05, 1.0}, {0.35, 0.85}, {1.29, 0.0}}, Curve{{0.0, 0.0}, {1.3, 0.35}}, 1.2, 1.1,
         len - 0.005);
  // Motor rumble under the whoosh.
  Svf rl(170.0, 0.7, sr), rr(190.0, 0.7, sr);
  // Reaches zero at 1.29 s, just before the clip's 1.3 s end, as does the whoosh's own curve.
  Curve amp{{0.0, 0.0}, {0.04, 1.0}, {0.4, 0.7}, {1.29, 0.0}};
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double a = amp(static_cast<double>(i) / sr) * 1.2;
    out.Add(i, rl.Low(rng.Bi()) * a, rr.Low(rng.Bi()) * a);
  }
  for (std::size_t i = 0; i < out.Size(); ++i) {
    out.l[i] = static_cast<float>(Drive(out.l[i], 1.5));
    out.r[i] = static_cast<float>(Drive(out.r[i], 1.5));
  }
  return out;
}

Stereo ShotFlamethrower(double sr) {
  Stereo out(Frames(0.95, sr));
  Rng rng(18);
  Svf ignite, roarL(1100.0, 0.7, sr), roarR(1000.0, 0.7, sr), bodyL(340.0, 0.8, sr), bodyR(300.0, 0.8, sr);
  Svf popHp(2200.0, 0.7, sr);
  Wobble flutter(30.0, sr);
  Curve amp{{0.0, 0.0}, {0.03, 1.0}, {0.6, 0.85}, {0.94, 0.0}};
  Decay fwoomp(0.05, sr);
  // popRate is a chance per sample, so about 45 pops start per second at any sample rate. popFall
  // makes each one die with a time constant of 2 ms.
  const double popRate = 45.0 / sr, popFall = std::exp(-1.0 / (0.002 * sr));
  double p = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    // Opens from 150 to 2150 Hz in 0.08 s while the fwoomp envelope falls, so the ignition
    // brightens as it fades.
    if (i % 16 == 0) ignite.Set(150.0 + 2000.0 * std::min(1.0, t / 0.08), 0.8, sr);
    const double a = amp(t);
    const double fl = std::clamp(0.75 + 0.25 * flutter.Next(rng), 0.2, 1.3);  // ragged flame flutter
    const double w = fwoomp.Next();
    const double ign = ignite.Low(rng.Bi()) * w * 1.6;
    p *= popFall;
    // A new pop replaces what is left of the last one with a level from 0.4 to 1. Its extra draw
    // is made only when a pop starts, so changing the rate of pops shifts the noise that follows
    // too.
    if (rng.Uni() < popRate) p = 0.4 + 0.6 * rng.Uni();
    const double crackle = popHp.High(rng.Bi()) * p * 0.9;
    const double l = (roarL.Low(rng.Bi()) * 0.9 + bodyL.Band(rng.Bi()) * 1.2) * fl * a + ign + crackle * a;
    const double r = (roarR.Low(rng.Bi()) * 0.9 + bodyR.Band(rng.Bi()) * 1.2) * fl * a + ign + crackle * a;
    out.l[i] = static_cast<float>(Drive(l, 1.6));
    out.r[i] = static_cast<float>(Drive(r, 1.6));
  }
  return out;
}

// The band's pitch peaks at 0.16 s and its level at 0.15 s, so the swish is brightest and loudest
// as the pan crosses from left to right.
Stereo MeleeSwing(double sr) {
  Stereo out(Frames(0.4, sr));
  Rng rng(21);
  Whoosh(out, sr, rng, 0.0, Curve{{0.0, 350}, {0.16, 2100}, {0.4, 650}}, Curve{{0.0, 0.0}, {0.15, 1.0}, {0.39, 0.0}},
         Curve{{0.0, -0.7}, {0.4, 0.7}}, 1.8, 1.0, 0.4);
  return out;
}

// The thump and the noise burst are summed first and driven after, so the hit overloads as a
// single sound. The noise stops at 0.2 s, by when its longer envelope has run through eight time
// constants.
Stereo MeleeHit(double sr) {
  Stereo out(Frames(0.35, sr));
  Rng rng(22);
  Thump(out, sr, 0.0, 120, 55, 0.02, 0.06, 1.0);
  Svf body(2000.0, 0.7, sr), mid(1200.0, 1.5, sr);
  Decay bodyEnv(0.025, sr), midEnv(0.010, sr);
  const std::size_t len = Frames(0.2, sr), attack = Frames(0.0005, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double v = (body.Low(rng.Bi()) * bodyEnv.Next() * 0.9 + mid.Band(rng.Bi()) * midEnv.Next() * 1.2) *
                     Ramp(i, attack);
    out.Add(i, v, v);
  }
  for (float& x : out.l) x = static_cast<float>(Drive(x, 2.0));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 2.0));
  return out;
}

// The two handling moments are each built from a low click and a higher one 15 to 25 ms later,
// with a soft whoosh between them. The pan moves from left to right along with them.
Stereo Reload(double sr) {
  Stereo out(Frames(0.6, sr));
  Rng rng(23);
  Click(out, sr, rng, 0.02, 1300, 0.03, 0.8, -0.2);  // magazine out
  Click(out, sr, rng, 0.045, 2400, 0.02, 0.5, -0.2);
  Whoosh(out, sr, rng, 0.12, Curve{{0.0, 2500}, {0.18, 3500}}, Curve{{0.0, 0.0}, {0.09, 1.0}, {0.18, 0.0}},
         Curve{{0.0, -0.1}, {0.18, 0.1}}, 2.0, 0.12, 0.18);
  Click(out, sr, rng, 0.36, 1900, 0.035, 1.0, 0.2);  // magazine seated, slide forward
  Click(out, sr, rng, 0.375, 3600, 0.02, 0.7, 0.2);
  Thump(out, sr, 0.36, 420, 260, 0.01, 0.02, 0.5, 0.2);
  return out;
}

// The second click has its tick set to 0, so it adds only a low ring 2 ms after the bright one.
Stereo EmptyClick(double sr) {
  Stereo out(Frames(0.12, sr));
  Rng rng(24);
  Click(out, sr, rng, 0.004, 3100, 0.012, 1.0, 0.0, 0.8);
  Click(out, sr, rng, 0.006, 900, 0.008, 0.4, 0.0, 0.0);
  return out;
}

Stereo HitFlesh(double sr) {
  Stereo out(Frames(0.35, sr));
  Rng rng(25);
  Thump(out, sr, 0.0, 95, 45, 0.03, 0.07, 1.0);
  Svf thud(700.0, 0.7, sr), squelch;
  Decay thudEnv(0.06, sr), squelchEnv(0.09, sr);
  const std::size_t len = Frames(0.33, sr), attack = Frames(0.002, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Falls from 1500 Hz towards 350 Hz with a time constant of 0.03 s. The q of 4 makes the
    // falling band audible as a pitch.
    if (i % 16 == 0) squelch.Set(350.0 + 1150.0 * std::exp(-t / 0.03), 4.0, sr);  // wet: a falling resonance
    const double v = (thud.Low(rng.Bi()) * thudEnv.Next() * 0.8 + squelch.Band(rng.Bi()) * squelchEnv.Next() * 1.3) *
                     Ramp(i, attack) * EndFade(i, len, attack * 10);
    out.Add(i, v, v * 0.95);
  }
  for (float& x : out.l) x = static_cast<float>(Drive(x, 1.8));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 1.8));
  return out;
}

// A click at once, then a tone from 8 ms on. The tone ends at 0.388 s, within the 0.42 s clip.
Stereo HitWall(double sr) {
  Stereo out(Frames(0.42, sr));
  Rng rng(26);
  Click(out, sr, rng, 0.0, 2800, 0.01, 1.0, -0.1, 1.4);
  // Ricochet whine: a falling tone that drifts across as the fragment flies off.
  const SineTable& sine = Sine();
  const std::size_t start = Frames(0.008, sr), len = Frames(0.38, sr);
  Decay env(0.09, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Starts at 3800 Hz and settles towards 2100 Hz, at about 2725 Hz after 0.08 s, with a 1%
    // waver at 31 Hz on top.
    phase += (2100.0 + 1700.0 * std::exp(-t / 0.08)) * (1.0 + 0.01 * sine(31.0 * t)) / sr;
    const double v = sine(phase) * env.Next() * Ramp(i, Frames(0.003, sr)) * EndFade(i, len, len / 6) * 0.45;
    // Moves from just left of centre to about 0.66 right by the end of the tone.
    const Pan p = PanAt(-0.1 + 2.0 * t);
    out.Add(start + i, v, p);
  }
  return out;
}

Stereo Explosion(double sr) {
  const double len = 2.6;
  Stereo out(Frames(len, sr));
  Rng rng(27);
  Thump(out, sr, 0.0, 75, 28, 0.09, 0.35, 1.6);
  Svf crack(6000.0, 0.7, sr), rumbleL, rumbleR, debrisHp(1800.0, 0.7, sr);
  Wobble swell(5.0, sr);
  Decay crackEnv(0.03, sr), rumbleEnv(0.7, sr);
  const double debrisFall = std::exp(-1.0 / (0.003 * sr));
  double d = 0.0;
  const std::size_t attack = Frames(0.002, sr);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    if (i % 16 == 0) {
      // 420 Hz at the start, about 211 Hz after 0.4 s, and 90 Hz in the end.
      const double fc = 90.0 + 330.0 * std::exp(-t / 0.4);  // the boom darkens as it rolls away
      rumbleL.Set(fc, 0.8, sr);
      rumbleR.Set(fc * 1.08, 0.8, sr);
    }
    const double a = Ramp(i, attack);
    const double c = crack.Low(rng.Bi()) * crackEnv.Next() * 1.2;
    const double mod = std::clamp(0.75 + 0.3 * swell.Next(rng), 0.2, 1.4);  // uneven rolling rumble
    const double re = rumbleEnv.Next() * mod * 2.2;
    d *= debrisFall;
    // About 30 fragments per second between 0.15 and 1.6 s, some 43 in all, each quieter the later
    // it falls. The draw comes last in the condition, so numbers are taken only inside that
    // window.
    if (t > 0.15 && t < 1.6 && rng.Uni() < 30.0 / sr) d = (0.2 + 0.5 * rng.Uni()) * std::exp(-t / 0.6);
    const double db = debrisHp.High(rng.Bi()) * d;
    out.Add(i, (c + rumbleL.Low(rng.Bi()) * re + db) * a, (c + rumbleR.Low(rng.Bi()) * re + db * 0.7) * a);
  }
  // The drive comes before the room, so the reverb tail stays undistorted.
  for (float& x : out.l) x = static_cast<float>(Drive(x, 2.2));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 2.2));
  AddRoom(out, sr, 0.25, 0.82, 0.5);
  return out;
}

// The pin's ring and click start together on the left, and the whoosh follows at 0.09 s and moves
// right. It ends at 0.55 s, inside the clip.
Stereo GrenadeThrow(double sr) {
  Stereo out(Frames(0.6, sr));
  Rng rng(28);
  Bell(out, sr, 0.0, 2637, 0.03, 0.6, -0.3, {{1.0, 1.0}, {1.59, 0.6}, {2.24, 0.4}});  // pin clink
  Click(out, sr, rng, 0.0, 4200, 0.008, 0.4, -0.3, 0.9);
  Whoosh(out, sr, rng, 0.09, Curve{{0.0, 300}, {0.2, 1300}, {0.45, 600}}, Curve{{0.0, 0.0}, {0.18, 1.0}, {0.45, 0.0}},
         Curve{{0.0, -0.3}, {0.45, 0.6}}, 1.6, 0.8, 0.46);
  return out;
}

// The voice slides through its three vowels, reaching the second at 0.5 s and the third at 1.0 s,
// while the pitch rises to 95 Hz and sinks to 70.
Stereo ZombieGroan1(double sr) {
  return RenderVoice({.length = 1.1,
                      .pitch = Curve{{0.0, 82}, {0.4, 95}, {1.1, 70}},
                      .vowel = Curve{{0.0, 0.0}, {0.5, 1.0}, {1.0, 2.0}}, .vowels = {kVowelUh, kVowelO, kVowelU},
                      .amp = Curve{{0.0, 0.0}, {0.15, 1.0}, {0.8, 0.8}, {1.1, 0.0}},
                      .tract = 0.82, .jitter = 0.02, .sub = 0.45,
                      .flutter = 0.35, .flutterHz = 28,
                      .breath = 0.25, .voiced = 1.0,
                      .drive = 2.2, .seed = 31},
                     sr);
}

// Starts faster than the first groan (full level at 0.06 s) and has a stronger subharmonic, deeper
// flutter and more drive, so it sounds rougher.
Stereo ZombieGroan2(double sr) {
  return RenderVoice({.length = 0.8,
                      .pitch = Curve{{0.0, 110}, {0.3, 104}, {0.8, 75}},
                      .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}}, .vowels = {kVowelA, kVowelUh},
                      .amp = Curve{{0.0, 0.0}, {0.06, 1.0}, {0.5, 0.75}, {0.8, 0.0}},
                      .tract = 0.86, .jitter = 0.03, .sub = 0.6,
                      .flutter = 0.5, .flutterHz = 34,
                      .breath = 0.35, .voiced = 1.0,
                      .drive = 3.0, .seed = 32},
                     sr);
}

// The slowest of the groans, taking 0.35 s to swell. The tract of 0.78 brings the first vowel's
// 570 Hz formant down to about 445 Hz.
Stereo ZombieGroan3(double sr) {
  return RenderVoice({.length = 1.4,
                      .pitch = Curve{{0.0, 65}, {0.6, 72}, {1.4, 58}},
                      .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {1.3, 2.0}}, .vowels = {kVowelO, kVowelA, kVowelU},
                      .amp = Curve{{0.0, 0.0}, {0.35, 1.0}, {1.0, 0.7}, {1.4, 0.0}},
                      .tract = 0.78, .jitter = 0.025, .sub = 0.35,
                      .flutter = 0.3, .flutterHz = 22,
                      .breath = 0.5, .voiced = 0.9,
                      .drive = 2.0, .seed = 33},
                     sr);
}

// The flutter is slow and deep, 14 Hz down to 0.3 of the level, which breaks the falling voice
// into a rattle. The voice is silent from 1.05 s on, and the rest of the clip belongs to the thump
// that starts just before that.
Stereo ZombieDeath(double sr) {
  Stereo out = RenderVoice({.length = 1.35,
                            .pitch = Curve{{0.0, 100}, {0.3, 92}, {1.1, 40}},
                            .vowel = Curve{{0.0, 0.0}, {0.9, 1.0}}, .vowels = {kVowelA, kVowelU},
                            .amp = Curve{{0.0, 0.0}, {0.05, 1.0}, {0.7, 0.55}, {1.05, 0.0}},
                            .tract = 0.82, .jitter = 0.03, .sub = 0.5,
                            .flutter = 0.7, .flutterHz = 14,
                            .breath = 0.4, .voiced = 1.0,
                            .drive = 2.6, .seed = 34},
                           sr);
  Thump(out, sr, 0.98, 80, 40, 0.03, 0.09, 0.5);  // the body hits the ground
  return out;
}

// A breath level of 0.7 with a drive of 4.0 turns much of the voice into hiss and distortion, and
// the level is full after 0.03 s.
Stereo ZombieAttack(double sr) {
  return RenderVoice({.length = 0.55,
                      .pitch = Curve{{0.0, 150}, {0.12, 190}, {0.55, 120}},
                      .vowel = Curve{{0.0, 0.0}, {0.3, 1.0}}, .vowels = {kVowelA, kVowelAe},
                      .amp = Curve{{0.0, 0.0}, {0.03, 1.0}, {0.3, 0.8}, {0.55, 0.0}},
                      .tract = 0.9, .jitter = 0.04, .sub = 0.4,
                      .flutter = 0.3, .flutterHz = 40,
                      .breath = 0.7, .voiced = 1.0,
                      .drive = 4.0, .seed = 35},
                     sr);
}

// A tract of 1.0 and no subharmonic keep this voice apart from the zombies, which have smaller
// tract values and a strong octave below.
Stereo PlayerHurt(double sr) {
  Stereo out = RenderVoice({.length = 0.36,
                            .pitch = Curve{{0.0, 175}, {0.36, 128}},
                            .vowel = Curve{{0.0, 0.0}, {0.3, 1.0}}, .vowels = {kVowelUh, kVowelA},
                            .amp = Curve{{0.0, 0.0}, {0.02, 1.0}, {0.15, 0.6}, {0.36, 0.0}},
                            .tract = 1.0, .jitter = 0.01, .sub = 0.0,
                            .flutter = 0.1, .flutterHz = 30,
                            .breath = 0.3, .voiced = 1.0,
                            .drive = 1.4, .seed = 36},
                           sr);
  Thump(out, sr, 0.0, 110, 60, 0.02, 0.04, 0.35);
  return out;
}

// The room is added last, so the voice and the fall of the body at 1.05 s share the same space.
Stereo PlayerDeath(double sr) {
  Stereo out = RenderVoice({.length = 1.5,
                            .pitch = Curve{{0.0, 165}, {0.25, 172}, {1.4, 82}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {1.3, 2.0}}, .vowels = {kVowelA, kVowelO, kVowelU},
                            .amp = Curve{{0.0, 0.0}, {0.04, 1.0}, {0.6, 0.7}, {1.45, 0.0}},
                            .tract = 1.0, .jitter = 0.015, .sub = 0.05,
                            .flutter = 0.15, .flutterHz = 24,
                            .breath = 0.35, .voiced = 1.0,
                            .drive = 1.6, .seed = 37},
                           sr);
  Thump(out, sr, 1.05, 90, 45, 0.03, 0.1, 0.45);
  AddRoom(out, sr, 0.2);
  return out;
}

Stereo BossScream(double sr) {
  // Both voices use this length. The loop that joins them indexes the second by the size of the
  // first, so the two must stay equal.
  const double len = 2.2;
  Stereo out = RenderVoice({.length = len,
                            .pitch = Curve{{0.0, 70}, {0.4, 120}, {1.3, 135}, {2.2, 85}},
                            .vowel = Curve{{0.0, 0.0}, {0.5, 1.0}, {1.4, 1.0}, {2.1, 2.0}},
                            .vowels = {kVowelO, kVowelA, kVowelE},
                            .amp = Curve{{0.0, 0.0}, {0.15, 1.0}, {1.6, 0.9}, {2.2, 0.0}},
                            .tract = 0.72, .jitter = 0.04, .sub = 0.8,
                            .flutter = 0.35, .flutterHz = 26,
                            .breath = 0.8, .voiced = 1.0,
                            .drive = 6.0, .seed = 38},
                           sr);
  // A second, detuned throat an octave down makes it huge.
  Stereo low = RenderVoice({.length = len,
                            .pitch = Curve{{0.0, 35}, {0.4, 61}, {1.3, 67}, {2.2, 42}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {2.1, 1.0}}, .vowels = {kVowelU, kVowelO},
                            .amp = Curve{{0.0, 0.0}, {0.25, 1.0}, {1.6, 0.9}, {2.2, 0.0}},
                            .tract = 0.7, .jitter = 0.05, .sub = 0.5,
                            .flutter = 0.4, .flutterHz = 19,
                            .breath = 0.3, .voiced = 1.0,
                            .drive = 5.0, .seed = 39},
                           sr);
  // The second voice is added with its sides swapped. RenderVoice() delays the right side a
  // little, so here one voice lags on the right and the other on the left, and the scream does not
  // lean to one side.
  for (std::size_t i = 0; i < out.Size(); ++i) {
    out.l[i] = static_cast<float>(Drive(out.l[i] + 0.7 * low.r[i], 1.5));
    out.r[i] = static_cast<float>(Drive(out.r[i] + 0.7 * low.l[i], 1.5));
  }
  AddRoom(out, sr, 0.35, 0.84);
  return out;
}

Stereo Purchase(double sr) {
  Stereo out(Frames(1.1, sr));
  Rng rng(41);
  Click(out, sr, rng, 0.0, 1800, 0.01, 0.6, -0.1);  // drawer lever
  Click(out, sr, rng, 0.028, 1100, 0.015, 0.5, 0.1);
  Thump(out, sr, 0.028, 170, 110, 0.01, 0.03, 0.35);
  // The named list keeps its values alive for the whole function, so both bells can use it.
  const std::initializer_list<std::pair<double, double>> kChing = {
      {1.0, 1.0}, {2.0, 0.4}, {2.76, 0.5}, {4.07, 0.25}, {5.4, 0.15}};
  // The second bell follows 0.08 s later, a fourth higher and on the other side, so the two ring
  // as a rising pair.
  Bell(out, sr, 0.07, 1568.0, 0.35, 0.7, -0.15, kChing);
  Bell(out, sr, 0.15, 2093.0, 0.45, 0.7, 0.15, kChing);
  AddRoom(out, sr, 0.2);
  return out;
}

Stereo Refusal(double sr) {
  Stereo out(Frames(0.5, sr));
  // Two equal bursts, at 0.01 and 0.23 s. The oscillators and the filter are made anew for each,
  // so both start from the same phase.
  for (int burst = 0; burst < 2; ++burst) {
    const std::size_t start = Frames(0.01 + 0.22 * burst, sr), len = Frames(0.17, sr), edge = Frames(0.006, sr);
    Pulse sq(0.0);
    Saw saw(0.3);
    Svf lp(1300.0, 0.8, sr);
    for (std::size_t i = 0; i < len; ++i) {
      // 98 and 103.5 Hz are about a semitone apart and rub against each other, which gives the
      // buzz its unpleasant edge.
      const double v = lp.Low(sq.Next(98.0 / sr, 0.5) + 0.7 * saw.Next(103.5 / sr));
      out.Add(start + i, Drive(v * 0.5, 2.0) * Ramp(i, edge) * EndFade(i, len, edge * 2), PanAt(0.0));
    }
  }
  return out;
}

Stereo Unlock(double sr) {
  Stereo out(Frames(1.5, sr));
  Rng rng(43);
  const std::array<int, 6> notes = {72, 76, 79, 84, 88, 91};  // C major, rising two octaves
  for (std::size_t k = 0; k < notes.size(); ++k) {
    // The notes start 0.065 s apart and ring for much longer, so they pile up into a chord. The
    // last one starts at 0.325 s.
    const double t0 = 0.065 * static_cast<double>(k), hz = MidiHz(notes[k]);
    const double pan = k % 2 == 0 ? -0.4 : 0.4;
    Bell(out, sr, t0, hz, 0.45, 0.5, pan, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}}, 0.004);
    Bell(out, sr, t0 + 0.01, hz * Cents(8.0), 0.4, 0.25, -pan, {{1.0, 1.0}, {2.0, 0.2}}, 0.004);  // shimmer
  }
  // Sparkle dust over the top.
  Svf hp(7000.0, 0.7, sr);
  const std::size_t len = Frames(0.8, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Half a sine over 0.8 s: silent at both ends and 0.08 at the middle, so no further ramp is
    // needed.
    const double e = std::sin(kPi * t / 0.8) * 0.08;
    out.Add(i, hp.High(rng.Bi()) * e, hp.High(rng.Bi()) * e);
  }
  AddRoom(out, sr, 0.5, 0.84);
  return out;
}

Stereo LevelUp(double sr) {
  Stereo out(Frames(1.15, sr));
  Rng rng(44);
  // Three short notes 0.11 s apart lead to the held chord at 0.33 s. Each one's release of 0.09 s
  // reaches into the next, so the line sounds joined.
  Brass(out, sr, 0.0, 0.1, MidiHz(67), 0.6, -0.2);
  Brass(out, sr, 0.11, 0.1, MidiHz(72), 0.6, 0.0);
  Brass(out, sr, 0.22, 0.1, MidiHz(76), 0.6, 0.2);
  const std::array<std::pair<int, double>, 5> chord = {{{48, 0.0}, {72, -0.4}, {76, 0.4}, {79, -0.2}, {84, 0.2}}};
  // The bass note gets a brightness of 0.6 so its many harmonics do not cover the upper notes. The
  // chord ends at 1.04 s including its release, shortly before the clip does.
  for (const auto& [note, pan] : chord) Brass(out, sr, 0.33, 0.62, MidiHz(note), 0.45, pan, note < 60 ? 0.6 : 1.2);
  // Cymbal sparkle on the held chord.
  Svf hp(6000.0, 0.7, sr);
  Decay env(0.25, sr);
  const std::size_t start = Frames(0.33, sr), len = Frames(0.75, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double e = env.Next() * Ramp(i, Frames(0.002, sr)) * 0.18;
    out.Add(start + i, hp.High(rng.Bi()) * e, hp.High(rng.Bi()) * e);
  }
  AddRoom(out, sr, 0.4);
  return out;
}

Stereo Warning(double sr) {
  Stereo out(Frames(1.2, sr));
  const SineTable& sine = Sine();
  const std::size_t len = Frames(0.95, sr), attack = Frames(0.04, sr), rel = Frames(0.2, sr);
  const std::array<double, 2> tones = {196.0, 277.2};  // a tritone reads as alarm, not music
  for (std::size_t k = 0; k < tones.size(); ++k) {
    Pulse sq(0.0);
    Saw saw(0.5);
    Svf lp(1900.0, 0.9, sr), formant(900.0, 2.0, sr);
    const Pan p = PanAt(k == 0 ? -0.25 : 0.25);
    for (std::size_t i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / sr;
      // The pitch climbs from 82% to 100% with a time constant of 0.05 s, like a horn spinning up,
      // and sags by up to 4% after 0.8 s.
      const double swell = 0.82 + 0.18 * (1.0 - std::exp(-t / 0.05)) - 0.04 * std::max(0.0, t - 0.8) / 0.15;
      const double hz = tones[k] * swell;
      const double x = sq.Next(hz / sr, 0.4) + 0.6 * saw.Next(hz * 1.003 / sr);
      const double y = lp.Low(x) + 0.6 * formant.Band(x);
      // A 14 Hz tremble that takes the level between 0.85 and 1.
      double env = Ramp(i, attack) * (1.0 - 0.15 * (0.5 + 0.5 * sine(14.0 * t)));
      // Straight fade over the last 0.2 s. The test adds rel to i so that no unsigned difference
      // can go below zero.
      if (i + rel > len) env *= static_cast<double>(len - i) / static_cast<double>(rel);
      out.Add(i, Drive(y * 0.5, 1.6) * env, p);
    }
  }
  Echo(out, sr, 0.18, 0.3, 1500.0);  // heard across the whole map
  return out;
}

Stereo Skill(double sr) {
  Stereo out(Frames(1.3, sr));
  // The second bell is 4 cents sharp, about 2.4 Hz, so the pair beats slowly and shimmers as it
  // rings out.
  Bell(out, sr, 0.0, 1046.5, 0.5, 0.8, -0.1, {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.08}, {4.16, 0.05}}, 0.006);
  Bell(out, sr, 0.0, 1046.5 * Cents(4.0), 0.45, 0.4, 0.3, {{1.0, 1.0}, {2.0, 0.1}}, 0.006);
  AddRoom(out, sr, 0.4);
  return out;
}

// The click and the low tap start together at 1 ms. Both are over within the 0.06 s clip, of which
// Finish() fades the last quarter or less.
Stereo ButtonClick(double sr) {
  Stereo out(Frames(0.06, sr));
  Rng rng(46);
  Click(out, sr, rng, 0.001, 2000, 0.004, 1.0, 0.0, 0.5);
  Thump(out, sr, 0.001, 700, 600, 0.01, 0.006, 0.4);
  return out;
}

Stereo Pickup(double sr) {
  Stereo out(Frames(0.26, sr));
  // 880 Hz and then about 1319 Hz, a fifth higher, 0.06 s apart. The loop below tells the first
  // from the second by its zero start time when it picks a side.
  const std::array<std::pair<double, double>, 2> blips = {{{0.0, MidiHz(81)}, {0.06, MidiHz(88)}}};
  for (const auto& [t0, hz] : blips) {
    Bell(out, sr, t0, hz, 0.05, 0.7, t0 > 0 ? 0.2 : -0.2, {{1.0, 1.0}, {3.0, 0.2}, {5.0, 0.08}}, 0.002);
  }
  return out;
}

Stereo Medkit(double sr) {
  // With voiced at 0 the saws add nothing, so the pitch curve is a mere placeholder and just the
  // breath noise passes through the vowels. It is silent from 0.65 s on, and the two bells and the
  // room fill the rest.
  Stereo out = RenderVoice({.length = 1.3,
                            .pitch = Curve{{0.0, 120}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}}, .vowels = {kVowelA, kVowelUh},
                            .amp = Curve{{0.0, 0.0}, {0.25, 1.0}, {0.65, 0.0}, {1.3, 0.0}},
                            .tract = 1.0, .jitter = 0.0, .sub = 0.0,
                            .flutter = 0.0, .flutterHz = 1.0,
                            .breath = 1.0, .voiced = 0.0,
                            .drive = 0.8, .seed = 47},
                           sr);  // unvoiced: a breath out
  Bell(out, sr, 0.3, MidiHz(88), 0.35, 0.25, -0.2, {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}}, 0.003);
  Bell(out, sr, 0.38, MidiHz(95), 0.35, 0.2, 0.2, {{1.0, 1.0}, {2.0, 0.25}}, 0.003);
  AddRoom(out, sr, 0.35);
  return out;
}

Stereo Victory(double sr) {
  Stereo out(Frames(1.9, sr));
  const double s = 0.13;
  // The fourth note has two steps of 0.13 s before the fifth, which gives the run its hesitation
  // before the chord at six steps, 0.78 s.
  const std::array<std::pair<double, int>, 5> lead = {{{0.0, 72}, {s, 76}, {2 * s, 79}, {3 * s, 84}, {5 * s, 79}}};
  for (const auto& [t0, note] : lead) Brass(out, sr, t0, s * 0.85, MidiHz(note), 0.55, 0.0);
  const double hold = 6 * s;
  for (const auto& [note, pan] : std::array<std::pair<int, double>, 5>{{{84, 0.0}, {76, -0.4}, {79, 0.4}, {48, 0.0},
                                                                        {60, 0.0}}}) {
    Brass(out, sr, hold, 0.75, MidiHz(note), note < 70 ? 0.4 : 0.5, pan, note < 70 ? 0.6 : 1.2);
  }
  Thump(out, sr, hold, 110, 65, 0.05, 0.25, 0.6);  // timpani under the last chord
  AddRoom(out, sr, 0.45);
  return out;
}

Stereo Defeat(double sr) {
  Stereo out(Frames(2.1, sr));
  const std::array<int, 4> line = {67, 66, 65, 64};  // chromatic fall
  for (std::size_t k = 0; k < line.size(); ++k) {
    // The notes start 0.22 s apart and last 0.28 s with their release, so each one slides into the
    // next.
    Brass(out, sr, 0.22 * static_cast<double>(k), 0.19, MidiHz(line[k]), 0.5, 0.0, 0.8);
  }
  // Final low tritone that sags as the filter closes.
  const double t0 = 0.9;
  const std::size_t start = Frames(t0, sr), len = Frames(1.15, sr), attack = Frames(0.02, sr);
  for (const auto& [note, pan] : std::array<std::pair<int, double>, 3>{{{40, 0.0}, {46, -0.3}, {52, 0.3}}}) {
    std::array<Saw, 2> saws = {Saw(0.0), Saw(0.5)};
    Svf lp;
    const Pan p = PanAt(pan);
    const double base = MidiHz(note), wide = Cents(9.0);
    double step = base / sr, fall = 1.0;
    for (std::size_t i = 0; i < len; ++i) {
      if (i % 16 == 0) {
        // x falls from 1 towards 0 over the 1.15 s note. The last sample index stays below the
        // length, so x never goes negative and its square root is valid.
        const double t = static_cast<double>(i) / sr, x = 1.0 - t / 1.15;
        // The pitch drops evenly to one semitone below the start at 0.9 s and stays there. Pitch,
        // cutoff and fade are refreshed every 16 samples, as all three need costly functions.
        step = base * std::pow(2.0, -std::min(1.0, t / 0.9) / 12.0) / sr;  // sag a semitone
        lp.Set(1400.0 * std::exp(-t / 0.4) + 150.0, 0.9, sr);
        // x to the power 1.5, a fade that ends gently without the long tail of an exponential.
        fall = x * std::sqrt(x);
      }
      const double v = lp.Low(saws[0].Next(step) + saws[1].Next(step * wide));
      out.Add(start + i, v * 0.35 * Ramp(i, attack) * fall, p);
    }
  }
  Thump(out, sr, t0, 70, 32, 0.1, 0.4, 0.8);
  AddRoom(out, sr, 0.4);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------

// Where a music voice goes: its stereo position and how much feeds the echo and reverb buses.
struct Send {
  Pan pan;
  // Linear gains, where 0 means that the voice does not touch that bus.
  double verb, echo;
};
Send SendTo(double pan, double verb, double echo) { return {PanAt(pan), verb, echo}; }

// Quadratic release from 1 to exactly 0 over rel samples once the gate has closed.
WB_HOT double Release(std::size_t i, std::size_t gate, std::size_t rel) {
  if (i < gate) return 1.0;
  // With rel = 4 the gain is 1 at the gate, 0.25 two samples later and 0 after four. A release of
  // zero is treated as one sample so that nothing is divided by zero.
  const double x = 1.0 - static_cast<double>(i - gate) / static_cast<double>(std::max<std::size_t>(rel, 1));
  return x > 0.0 ? x * x : 0.0;
}

// One sample rate of a song under construction: voices render into its dry buffer, and their
// reverb and echo sends go to the song's shared half-rate buses.
class Track {
 public:
  // Holds references to the two buses, which belong to the Song and must outlive the track.
  // sendShift is how many times the track's rate must be halved to reach the rate of the buses: 1
  // for the full-rate track and 0 for the half-rate one.
  Track(double sr, double spb, std::size_t loop, std::size_t total, std::vector<float>& verb,
        std::vector<float>& echo, unsigned sendShift)
      : sr_(sr),
        spb_(spb),
        loop_(loop),
        total_(total),
        dry_(total),
        verb_(verb),
        echo_(echo),
        shift_(sendShift),
        sendGain_(1.0 / static_cast<double>(1u << sendShift)) {}

  double Sr() const { return sr_; }
  double Spb() const { return spb_; }
  std::size_t LoopFrames() const { return loop_; }
  std::size_t TotalFrames() const { return total_; }
  // Rounds the absolute position, not the length of a step, so errors do not add up over a song.
  // At 130 bpm and 48000 Hz a beat is 22153.8 frames and beat 0.25 falls on frame 5538. Voices
  // take their gate as the difference of two such positions, so neighbouring notes meet exactly.
  std::size_t At(double beat) const { return static_cast<std::size_t>(std::llround(beat * spb_)); }
  // How many of len samples from start fit in the buffer.
  std::size_t Fit(std::size_t start, std::size_t len) const { return start >= total_ ? 0 : std::min(len, total_ - start); }
  // A loop-periodic phase in cycles for LFOs, so modulation also lines up at the loop point.
  double LoopPhase(std::size_t i, double cyclesPerLoop) const {
    // The remainder gives a note that rings past the loop end the phase of the frames it will be
    // folded onto. cyclesPerLoop has to be a whole number for the phase to meet itself at the loop
    // point.
    return cyclesPerLoop * static_cast<double>(i % loop_) / static_cast<double>(loop_);
  }

  // Does no bounds check, so voices limit their length with Fit() first.
  WB_HOT void Put(std::size_t i, double v, const Send& s) {
    dry_.l[i] += static_cast<float>(v * s.pan.l);
    dry_.r[i] += static_cast<float>(v * s.pan.r);
    // On the full-rate track, frames 6 and 7 both land in bus frame 3. sendGain_ is then a half,
    // so the bus gets their average, not their sum.
    const std::size_t j = i >> shift_;
    const double send = v * sendGain_;
    if (s.verb != 0.0) verb_[j] += static_cast<float>(send * s.verb);
    if (s.echo != 0.0) echo_[j] += static_cast<float>(send * s.echo);
  }
  WB_HOT void PutStereo(std::size_t i, double l, double r, double verb, double echo) {
    dry_.l[i] += static_cast<float>(l);
    dry_.r[i] += static_cast<float>(r);
    // The buses are mono, so a stereo voice sends the mean of its two sides.
    const double m = 0.5 * (l + r) * sendGain_;
    const std::size_t j = i >> shift_;
    if (verb != 0.0) verb_[j] += static_cast<float>(m * verb);
    if (echo != 0.0) echo_[j] += static_cast<float>(m * echo);
  }

  Stereo& Dry() { return dry_; }

 private:
  double sr_, spb_;
  std::size_t loop_, total_;
  Stereo dry_;
  std::vector<float>& verb_;
  std::vector<float>& echo_;
  unsigned shift_;
  double sendGain_;
};

// A loop under construction, in two layers: bright parts (drums, leads) at the full rate, and
// the dark, dense ones (pads, bass, drones, wind) plus the reverb and echo at half the rate,
// which halves their cost.
// Notes may ring past the loop end; Mix() folds that overhang onto the start and warms the echo
// and reverb up on the loop's own end, so the loop point is seamless.
class Song {
 public:
  // The half-rate length is rounded first and the full-rate one is exactly twice that, so both
  // layers loop at the same instant. 32 beats at 56 bpm and 48000 Hz give 822857 half-rate frames
  // and 1645714 full-rate ones. tailSec is the room kept behind the loop for notes that ring on.
  Song(double sr, double bpm, double beats, double tailSec)
      : half_(static_cast<std::size_t>(std::llround(beats * 60.0 / bpm * sr * 0.5))),
        halfTotal_(half_ + Frames(tailSec * 0.5, sr)),
        verb_(halfTotal_),
        echo_(halfTotal_),
        hi_(sr, 60.0 / bpm * sr, 2 * half_, 2 * halfTotal_, verb_, echo_, 1),
        lo_(sr * 0.5, 30.0 / bpm * sr, half_, halfTotal_, verb_, echo_, 0) {}

  Song(const Song&) = delete;  // the tracks point at this song's buses
  Song& operator=(const Song&) = delete;

  Track& Hi() { return hi_; }
  Track& Lo() { return lo_; }

  // Adds a copy of the first `beats` beats (plus tail seconds) of everything at each offset.
  // Used to stamp out a repeated block once its voices are rendered, before anything else is
  // written; the farthest copy goes first and each runs backwards so no copy ever reads frames
  // another has already added to.
  void Repeat(double beats, double tailSec, std::vector<double> offsetBeats) {
    std::sort(offsetBeats.rbegin(), offsetBeats.rend());
    const auto copy = [](std::vector<float>& x, std::size_t len, std::size_t to) {
      // Copies that would pass the end of the buffer are shortened, and one that starts beyond it
      // does nothing.
      const std::size_t n = to >= x.size() ? 0 : std::min(len, x.size() - to);
      for (std::size_t i = n; i-- > 0;) x[to + i] += x[i];
    };
    for (double beat : offsetBeats) {
      for (Track* t : {&hi_, &lo_}) {
        // The block is copied with its tail, so notes still ringing at its end carry on over the
        // start of the next copy.
        const std::size_t len = t->At(beats) + Frames(tailSec, t->Sr()), to = t->At(beat);
        copy(t->Dry().l, len, to);
        copy(t->Dry().r, len, to);
        // The buses are shared by both tracks and run at the lower rate, so they are copied once,
        // with the lengths of the half-rate track. Copying them for the other track as well would
        // double the sends.
        if (t == &lo_) {
          copy(verb_, len, to);
          copy(echo_, len, to);
        }
      }
    }
  }

  // Songs fill this by position, so moving or inserting a field silently changes every mix.
  // echoBeats is the delay in beats, and a drive of 0 leaves the final mix unshaped.
  struct MixTone {
    double echoBeats, echoFeedback, echoLowpass, echoLevel, echoToVerb;
    double roomFeedback, roomDamp, verbLevel, drive;
  };

  // Finishes the song and moves its buffer out, so it is called once, after all voices are
  // written. The order inside matters: fold the tails, run the echo, which also feeds the reverb
  // bus, run the reverb, then upsample and shape.
  Stereo Mix(const MixTone& m) {
    Stereo& hi = hi_.Dry();
    Stereo& lo = lo_.Dry();
    for (std::vector<float>* x : {&hi.l, &hi.r}) Fold(*x, 2 * half_);
    for (std::vector<float>* x : {&lo.l, &lo.r, &verb_, &echo_}) Fold(*x, half_);
    const double sr = lo_.Sr();

    // Ping-pong echo: the left line feeds the right, the right feeds the left. It is first run over
    // the loop's end until its repeats have died to -40 dB, so its state at frame 0 is the state it
    // will have when the loop comes round.
    const std::size_t d = std::max<std::size_t>(1, lo_.At(m.echoBeats));
    // With a feedback of 0.42 this is about 5.3, so the warm-up covers about 10.6 delay lengths,
    // or the whole loop if that is shorter. The clamp keeps the logarithm finite and away from 0,
    // which would break the division.
    const double repeats = std::log(0.01) / std::log(std::clamp(m.echoFeedback, 0.01, 0.95));
    const std::size_t echoWarm = std::min(half_, static_cast<std::size_t>(repeats * 2.0 * static_cast<double>(d)));
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    std::size_t pos = 0;
    OnePole lpL(m.echoLowpass, sr), lpR(m.echoLowpass, sr);
    const float fb = static_cast<float>(m.echoFeedback);
    float yl = 0.0f, yr = 0.0f;
    // Reads both lines before writing either, at a slot last written d frames ago. New sound
    // enters only the left line, so it is heard on the left after one delay, on the right after
    // two, and so on, a little darker each time.
    const auto echoStep = [&](float in) {
      yl = lineL[pos];
      yr = lineR[pos];
      lineL[pos] = in + fb * static_cast<float>(lpR.Low(yr));
      lineR[pos] = fb * static_cast<float>(lpL.Low(yl));
      if (++pos == d) pos = 0;
    };
    // The output of this pass is thrown away; it only fills the lines and the filters.
    for (std::size_t i = half_ - echoWarm; i < half_; ++i) echoStep(echo_[i]);
    const float echoLevel = static_cast<float>(m.echoLevel), echoToVerb = static_cast<float>(m.echoToVerb);
    for (std::size_t i = 0; i < half_; ++i) {
      echoStep(echo_[i]);
      lo.l[i] += yl * echoLevel;
      lo.r[i] += yr * echoLevel;
      // Puts the repeats into the reverb bus, which is why the reverb may start only after this
      // loop has covered the whole bus.
      verb_[i] += (yl + yr) * echoToVerb;
    }

    Reverb room(sr, m.roomFeedback, m.roomDamp);
    // Plays up to the last 3 s of the loop into the room first, for the same reason as the echo's
    // warm-up. yl and yr serve as scratch here.
    const std::size_t roomWarm = std::min(half_, Frames(3.0, sr));
    for (std::size_t i = half_ - roomWarm; i < half_; ++i) room.Process(verb_[i], yl, yr);
    const float wet = static_cast<float>(m.verbLevel * 0.25);
    for (std::size_t i = 0; i < half_; ++i) {
      room.Process(verb_[i], yl, yr);
      lo.l[i] += wet * yl;
      lo.r[i] += wet * yr;
    }

    // Upsample the half-rate layer: even frames are its samples, odd ones the 4-point (cubic)
    // half-band interpolation, which keeps the mirror images some 30 dB lower than a straight
    // line would. Indices wrap, as the loop does.
    const Shaper master(m.drive);
    // Handles just one trip past the end, so the argument must be below twice the loop length.
    const auto wrap = [this](std::size_t i) { return i >= half_ ? i - half_ : i; };
    for (std::size_t i = 0; i < half_; ++i) {
      // half_ is added before the 1 is taken off, so frame 0 finds the last frame of the loop
      // instead of an unsigned number below zero.
      const std::size_t prev = wrap(i + half_ - 1), next = wrap(i + 1), after = wrap(i + 2);
      // The weights -1, 9, 9, -1 over 16 add up to 1, so a constant signal keeps its level: (18 -
      // 2) / 16 = 1.
      const float midL = (9.0f * (lo.l[i] + lo.l[next]) - (lo.l[prev] + lo.l[after])) * (1.0f / 16.0f);
      const float midR = (9.0f * (lo.r[i] + lo.r[next]) - (lo.r[prev] + lo.r[after])) * (1.0f / 16.0f);
      hi.l[2 * i] = static_cast<float>(master(hi.l[2 * i] + lo.l[i]));
      hi.r[2 * i] = static_cast<float>(master(hi.r[2 * i] + lo.r[i]));
      hi.l[2 * i + 1] = static_cast<float>(master(hi.l[2 * i + 1] + midL));
      hi.r[2 * i + 1] = static_cast<float>(master(hi.r[2 * i + 1] + midR));
    }
    // The tail has already been folded onto the start, so the frames behind the loop are dropped.
    hi.l.resize(2 * half_);
    hi.r.resize(2 * half_);
    // hi refers to a member, which a plain return would copy; the move hands over its storage
    // instead.
    return std::move(hi);
  }

 private:
  static void Fold(std::vector<float>& x, std::size_t loop) {
    // The remainder lets a tail longer than the loop wrap more than once. The targets all lie
    // before loop, so no folded frame is read again as a source.
    for (std::size_t i = loop; i < x.size(); ++i) x[(i - loop) % loop] += x[i];
  }

  // The order of these members matters, since they are built in this order: the lengths size the
  // buses, and the tracks then take references to them.
  std::size_t half_, halfTotal_;
  std::vector<float> verb_, echo_;
  Track hi_, lo_;
};

// Warm chord pad: two detuned saws per note, one per side, through a slowly breathing low-pass.
// Chords are always four notes, which lets the inner loop unroll.
using Voicing = std::array<int, 4>;

struct PadTone {
  double attack, release;  // seconds
  // lfoCycles counts cycles per loop and should be whole; lfoDepth is a fraction of the cutoff.
  // Songs fill this struct by position as well.
  double cutoff, lfoDepth, lfoCycles, q;
  double detuneCents, level, verb, echo;
};

void Pad(Track& s, double beat, double beats, const Voicing& notes, const PadTone& t, std::uint64_t seed) {
  const double sr = s.Sr();
  // The gate ends where the next chord begins and the release runs on past it, so one chord fades
  // out while the next fades in.
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t att = Frames(t.attack, sr), rel = Frames(t.release, sr);
  const std::size_t len = s.Fit(start, gate + rel);
  Rng rng(seed);
  std::array<Saw, 4> left, right;
  std::array<double, 4> stepL{}, stepR{};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    left[k] = Saw(rng.Uni());  // random phases avoid a buzzy, phase-locked onset
    right[k] = Saw(rng.Uni());
    stepL[k] = MidiHz(notes[k]) * Cents(-t.detuneCents) / sr;
    stepR[k] = MidiHz(notes[k]) * Cents(t.detuneCents) / sr;
  }
  const SineTable& sine = Sine();
  Svf fl, fr;
  // Divides by the number of notes, so level describes the chord and not a single voice.
  const double norm = t.level / static_cast<double>(notes.size());
  for (std::size_t i = 0; i < len; ++i) {
    const double env = Ramp(i, att) * Release(i, gate, rel);
    if (i % 32 == 0) {
      // The cutoff follows the envelope from 55% to 100%, so a chord brightens as it swells.
      // Taking the LFO phase from the position in the loop lets all chords breathe as one, and the
      // first follows on from the last.
      const double fc = t.cutoff * (1.0 + t.lfoDepth * sine(s.LoopPhase(start + i, t.lfoCycles))) * (0.55 + 0.45 * env);
      fl.Set(fc, t.q, sr);
      fr.Set(fc * 1.04, t.q, sr);
    }
    const double l = (left[0].Next(stepL[0]) + left[1].Next(stepL[1])) + (left[2].Next(stepL[2]) + left[3].Next(stepL[3]));
    const double r =
        (right[0].Next(stepR[0]) + right[1].Next(stepR[1])) + (right[2].Next(stepR[2]) + right[3].Next(stepR[3]));
    const double g = env * norm;
    s.PutStereo(start + i, fl.Low(l) * g, fr.Low(r) * g, t.verb, t.echo);
  }
}

// Round sub bass: a sine with a touch of second harmonic, plus an optional octave below.
void SubBass(Track& s, double beat, double beats, int note, double level, double octaveDown, double attackSec,
             double releaseSec, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t att = Frames(attackSec, sr), rel = Frames(releaseSec, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  Phasor low, fundamental, second;
  for (std::size_t i = 0; i < len; ++i) {
    // Each tone has its own phasor because each must wrap at its own pace; deriving the octave
    // below from the main phase would jump at each wrap.
    const double v = sine.Unit(fundamental.Next(step)) + 0.25 * sine.Unit(second.Next(2.0 * step)) +
                     octaveDown * sine.Unit(low.Next(0.5 * step));
    s.Put(start + i, v * Ramp(i, att) * Release(i, gate, rel) * level, send);
  }
}

// Plucked, driven bass for the ostinato: saw and square through an envelope-swept low-pass.
void PluckBass(Track& s, double beat, double beats, int note, double level, double cutoff, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.015, sr), att = Frames(0.002, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  Saw saw(0.0);
  Pulse sq(0.25);
  Phasor sub;
  Svf lp;
  Decay sweep(0.07, sr), body(0.3, sr);
  const Shaper drive(1.5);
  for (std::size_t i = 0; i < len; ++i) {
    const double sw = sweep.Next();
    // Opens at four times the cutoff and closes within a few 0.07 s time constants: a cutoff of
    // 380 starts at 1520 Hz.
    if (i % 16 == 0) lp.Set(cutoff * (1.0 + 3.0 * sw), 1.3, sr);
    const double osc = saw.Next(step) + 0.5 * sq.Next(step, 0.5);
    const double env = Ramp(i, att) * (0.65 + 0.35 * body.Next()) * Release(i, gate, rel);
    // The envelope is inside the drive, so the note is gritty at its start and cleaner as it
    // falls. The sine an octave below bypasses the filter and keeps its weight.
    s.Put(start + i, drive((lp.Low(osc) * 0.5 + 0.6 * sine.Unit(sub.Next(0.5 * step))) * env) * level, send);
  }
}

void Kick(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.38, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  // Seeding with the start frame gives each hit its own noise, yet the same noise on each run at
  // that sample rate. The number added keeps drums that start together from sharing a stream.
  Rng rng(static_cast<std::uint64_t>(start) + 101);
  Svf click(3000.0, 0.7, sr);
  Decay amp(0.11, sr), pitch(0.03, sr), clickEnv(0.003, sr);
  Phasor phase;
  const Shaper drive(1.4);
  for (std::size_t i = 0; i < len; ++i) {
    // The pitch drops from 155 to 45 Hz with a time constant of 0.03 s, which is the punch of the
    // drum. The click lasts a few milliseconds and marks the onset on small speakers.
    const double v = sine.Unit(phase.Next((45.0 + 110.0 * pitch.Next()) / sr)) * amp.Next() +
                     click.High(rng.Bi()) * clickEnv.Next() * 0.25;
    s.Put(start + i, drive(v * Ramp(i, att) * EndFade(i, full, full / 6)) * level, send);
  }
}

void Snare(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.28, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 202);
  Svf rattle(3500.0, 0.6, sr), air(7000.0, 0.7, sr);
  Decay toneEnv(0.045, sr), noiseEnv(0.07, sr);
  Phasor low, high;
  for (std::size_t i = 0; i < len; ++i) {
    // Two tones that are not in a simple ratio stand for the drum head; they fade sooner than the
    // noise of the rattle.
    const double tone = (sine.Unit(low.Next(185.0 / sr)) + 0.5 * sine.Unit(high.Next(330.0 / sr))) * toneEnv.Next();
    const double noise = (rattle.Band(rng.Bi()) + 0.4 * air.High(rng.Bi())) * noiseEnv.Next();
    s.Put(start + i, (0.6 * tone + noise) * Ramp(i, att) * EndFade(i, full, full / 6) * level, send);
  }
}

void Hat(Track& s, double beat, double level, bool open, const Send& send) {
  const double sr = s.Sr();
  const double tau = open ? 0.12 : 0.018;
  // Five time constants are 0.6 s for an open hat and 0.09 s for a closed one. About 0.7% of the
  // level is left at that point, and the closing fade takes it to silence.
  const std::size_t start = s.At(beat), full = Frames(tau * 5.0, sr), len = s.Fit(start, full);
  const std::size_t att = Frames(0.0005, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 303);
  Svf hp(7500.0, 0.7, sr), sheen(10000.0, 1.5, sr);
  Decay env(tau, sr);
  for (std::size_t i = 0; i < len; ++i) {
    // One draw feeds both filters, so the band at 10 kHz lifts part of the same noise instead of
    // adding a second one.
    const double x = rng.Bi();
    const double v = (hp.High(x) + 0.5 * sheen.Band(x)) * env.Next();
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 5) * level, send);
  }
}

void Crash(Track& s, double beat, double level) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), full = Frames(2.0, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 404);
  Svf hpL(5000.0, 0.7, sr), hpR(5200.0, 0.7, sr), bodyL(3500.0, 1.0, sr), bodyR(3700.0, 1.0, sr);
  Decay env(0.5, sr), body(0.15, sr);
  for (std::size_t i = 0; i < len; ++i) {
    // The lower band fades with 0.15 s and the high one with 0.5 s, so the crash starts full and
    // thins out to a hiss.
    const double e = env.Next(), b = body.Next();
    const double g = Ramp(i, att) * EndFade(i, full, full / 4) * level;
    const double l = (hpL.High(rng.Bi()) * e + bodyL.Band(rng.Bi()) * b) * g;
    const double r = (hpR.High(rng.Bi()) * e + bodyR.Band(rng.Bi()) * b) * g;
    s.PutStereo(start + i, l, r, 0.3, 0.0);
  }
}

void Tom(Track& s, double beat, double hz, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.45, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 505);
  Svf skin(1200.0, 0.8, sr);
  Decay amp(0.16, sr), pitch(0.05, sr), tap(0.006, sr);
  Phasor phase;
  for (std::size_t i = 0; i < len; ++i) {
    // Starts 45% above hz and falls to it: a tom at 180 Hz begins at 261 Hz.
    const double v = sine.Unit(phase.Next(hz * (1.0 + 0.45 * pitch.Next()) / sr)) * amp.Next() +
                     skin.Band(rng.Bi()) * tap.Next() * 0.4;
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 6) * level, send);
  }
}

// Two-operator FM: glassy electric-piano / bell tones for melodies.
void FmNote(Track& s, double beat, double beats, int note, double level, double ratio, double index, double tau,
            const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.35, sr), att = Frames(0.004, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  // The modulation dies about three times faster than the loudness, so the note starts bright and
  // rings on as a nearly pure sine.
  Decay amp(tau, sr), bright(tau * 0.35, sr);
  Phasor carrier, modulator;
  const double depth = index / kTwoPi;  // radians of phase deviation -> cycles
  for (std::size_t i = 0; i < len; ++i) {
    const double mod = depth * bright.Next() * sine.Unit(modulator.Next(step * ratio));
    const double env = amp.Next() * Ramp(i, att) * Release(i, gate, rel);
    // Uses the wrapping call, not Unit(), because adding the modulation can take the phase below 0
    // or above 1.
    s.Put(start + i, sine(carrier.Next(step) + mod) * env * level, send);
  }
}

// Karplus-Strong string: a noise burst circulating in a tuned, slightly lossy delay line.
void Pluck(Track& s, double beat, int note, double level, double loss, const Send& send) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), full = Frames(3.0, sr), len = s.Fit(start, full);
  // The averaging below delays the string by another half sample, which is taken off here. Note 74
  // at 24000 Hz has a period of 40.86 samples, so the line gets 40. At least two samples are
  // needed so that each one has a different neighbour.
  const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(sr / MidiHz(note) - 0.5)));
  // The note is part of the seed so that two strings plucked on the same frame differ.
  Rng rng(static_cast<std::uint64_t>(start) * 7 + static_cast<std::uint64_t>(note));
  std::vector<double> line(period);
  OnePole soft(3000.0, sr);
  for (double& x : line) x = soft.Low(rng.Bi());
  const std::size_t att = Frames(0.002, sr);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const double y = line[pos];
    const std::size_t next = pos + 1 == period ? 0 : pos + 1;
    // Averaging each sample with the next one wears down high tones faster than low ones, as on a
    // real string. loss shortens the ring further and has to stay at or below 1.
    line[pos] = loss * 0.5 * (line[pos] + line[next]);
    pos = next;
    s.Put(start + i, y * Ramp(i, att) * EndFade(i, full, full / 4) * level, send);
  }
}

// Square lead for the arpeggio: short, bright, with its own quick filter blip.
void Lead(Track& s, double beat, double beats, int note, double level, const Send& send) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.012, sr), att = Frames(0.002, sr), len = s.Fit(start, gate + rel);
  const double hz = MidiHz(note);
  Pulse sq(0.0);
  Saw saw(0.5);
  Svf lp;
  Decay blip(0.05, sr), amp(0.14, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double b = blip.Next();
    // Falls from 5250 to 1500 Hz with a time constant of 0.05 s, giving each note a small bite.
    if (i % 16 == 0) lp.Set(1500.0 * (1.0 + 2.5 * b), 2.0, sr);
    const double env = amp.Next() * Ramp(i, att) * Release(i, gate, rel);
    s.Put(start + i, lp.Low(sq.Next(hz / sr, 0.3) + 0.5 * saw.Next(hz * Cents(7.0) / sr)) * env * level, send);
  }
}

// Tremolo strings: a sawtooth section chopped into sixteenths, for the climbing tension.
void Tremolo(Track& s, double beat, double beats, const Voicing& notes, double level) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.1, sr), len = s.Fit(start, gate + rel), att = Frames(0.02, sr);
  std::vector<Saw> saws;
  std::vector<double> steps;
  for (int note : notes) {
    for (double c : {-6.0, 6.0}) {
      // Spreads the starting phases so that the saws do not begin in step. A voicing of four notes
      // makes eight saws, and the last starts at 0.91, still inside a cycle.
      saws.emplace_back(0.13 * static_cast<double>(saws.size()));
      steps.push_back(MidiHz(note) * Cents(c) / sr);
    }
  }
  Svf fl(2600.0, 0.7, sr), fr(2800.0, 0.7, sr);
  const double norm = level / static_cast<double>(saws.size());
  // The chop starts at a downbeat, so its phase is simply four cycles a beat from here.
  Phasor chopPhase(0.75);
  const double chopStep = 4.0 / s.Spb();
  for (std::size_t i = 0; i < len; ++i) {
    // The phase starts at 0.75, where the sine is -1, so each sixteenth begins at zero level,
    // peaks in its middle and returns to zero. Squaring it below narrows the strokes.
    const double chop = 0.5 + 0.5 * sine.Unit(chopPhase.Next(chopStep));
    const double env = chop * chop * Ramp(i, att) * Release(i, gate, rel);
    double l = 0.0, r = 0.0;
    // The saws were stored in pairs, the flat one first, so even ones go left and odd ones right.
    for (std::size_t k = 0; k < saws.size(); k += 2) {
      l += saws[k].Next(steps[k]);
      r += saws[k + 1].Next(steps[k + 1]);
    }
    s.PutStereo(start + i, fl.Low(l) * env * norm, fr.Low(r) * env * norm, 0.3, 0.0);
  }
}

// Noise riser into a section change: the band climbs and swells, then stops just before the bar.
void Riser(Track& s, double beat, double beats, double level) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), len = s.Fit(start, s.At(beat + beats) - start);
  Rng rng(static_cast<std::uint64_t>(start) + 606);
  Svf bl, br;
  const std::size_t edge = Frames(0.03, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(len);
    if (i % 32 == 0) {
      // Four octaves over the riser, from 400 to 6400 Hz, with 1600 Hz at the middle. Raising by a
      // power makes the climb sound even.
      bl.Set(400.0 * std::pow(16.0, x), 1.5, sr);
      br.Set(430.0 * std::pow(16.0, x), 1.5, sr);
    }
    const double e = x * x * EndFade(i, len, edge) * level;
    s.PutStereo(start + i, bl.Band(rng.Bi()) * e, br.Band(rng.Bi()) * e, 0.4, 0.0);
  }
}

// Smooth random control signal: fixed random points every `spacing` seconds, smoothstep between.
class Drift {
 public:
  // One draw each for the two ends of the first segment. x_ runs from 0 to 1 across a segment, so
  // step_ is 1 over its length in samples.
  Drift(std::uint64_t seed, double spacing, double sr) : rng_(seed), step_(1.0 / (spacing * sr)) {
    a_ = rng_.Uni();
    b_ = rng_.Uni();
  }
  double Next() {
    const double v = a_ + (b_ - a_) * x_ * x_ * (3.0 - 2.0 * x_);
    x_ += step_;
    // The old end becomes the new start, so the curve has no jump, and keeping the excess of x_
    // preserves the spacing on average. Values stay within 0 to 1.
    if (x_ >= 1.0) {
      x_ -= 1.0;
      a_ = b_;
      b_ = rng_.Uni();
    }
    return v;
  }

 private:
  Rng rng_;
  double step_, a_ = 0.0, b_ = 0.0, x_ = 0.0;
};

// Wind: band-passed noise wandering in pitch and strength. It runs on past the loop end and
// crossfades (equal power) into its own start once folded, so the loop point cannot be heard.
void Wind(Track& s, double level, double lowHz, double highHz, std::uint64_t seed) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t loop = s.LoopFrames();
  // The fade is at most a quarter of the loop and no longer than the tail behind it, so the writes
  // below stay inside the track. If there is no tail it is 0, and neither fade branch is then
  // taken.
  const std::size_t fade = std::min({Frames(2.0, sr), loop / 4, s.TotalFrames() - loop});
  const std::size_t len = loop + fade;
  Rng rng(seed);
  Drift pitch(seed + 1, 1.7, sr), gust(seed + 2, 1.1, sr);
  Svf bl, br;
  for (std::size_t i = 0; i < len; ++i) {
    if (i % 32 == 0) {
      const double c = lowHz + (highHz - lowHz) * pitch.Next();
      bl.Set(c, 1.2, sr);
      br.Set(c * 1.1, 1.2, sr);
    } else {
      // The drift is advanced on each sample even though the filters use it only on every 32nd, so
      // its timing stays as given.
      pitch.Next();
    }
    double w = level * (0.45 + 0.55 * gust.Next());
    // The first frames rise as a quarter sine, and those past the loop end fall as the matching
    // quarter cosine. Once folded on top of each other the squares of the two gains add up to 1,
    // which keeps the level of unrelated noise steady.
    if (i < fade) w *= sine.Unit(0.25 * static_cast<double>(i) / static_cast<double>(fade));
    if (i >= loop) w *= sine.Unit(0.25 + 0.25 * static_cast<double>(i - loop) / static_cast<double>(fade));
    s.PutStereo(i, bl.Band(rng.Bi()) * w, br.Band(rng.Bi()) * w, 0.5, 0.0);
  }
}

// Drone sine tuned to a whole number of cycles per loop, so it runs through the loop point unbroken.
void Drone(Track& s, double hz, double level, double swellCycles, const Send& send) {
  const SineTable& sine = Sine();
  const double loop = static_cast<double>(s.LoopFrames());
  // The 73.42 Hz drone of MusicRest makes 3020.55 cycles in a loop of 41.14 s, which is rounded to
  // 3021, a shift of about 0.01 Hz. The swell is not rounded, so swellCycles must be given as a
  // whole number.
  const double cycles = std::max(1.0, std::round(hz * loop / s.Sr()));
  Phasor fundamental, second, swell;
  for (std::size_t i = 0; i < s.LoopFrames(); ++i) {
    const double sw = 0.7 + 0.3 * sine.Unit(swell.Next(swellCycles / loop));
    const double v = sine.Unit(fundamental.Next(cycles / loop)) + 0.3 * sine.Unit(second.Next(2.0 * cycles / loop));
    s.Put(i, v * sw * level, send);
  }
}

// High, wavering sine with a slow swell: an uneasy glassy tone.
void Glass(Track& s, double beat, double beats, int note, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = s.At(beat + beats) - start, len = s.Fit(start, full);
  const double step = MidiHz(note) / sr;
  Phasor phase, third, vibrato, swell;
  for (std::size_t i = 0; i < len; ++i) {
    const double bend = 1.0 + 0.003 * sine.Unit(vibrato.Next(4.5 / sr));
    // Runs through half a sine over the whole note, from 0 up to 1 and back to 0, so no attack or
    // release is needed. It uses the full length, so a note that does not fit is cut and not
    // squeezed.
    const double half = sine.Unit(swell.Next(0.5 / static_cast<double>(full)));
    const double v = sine.Unit(phase.Next(step * bend)) + 0.15 * sine.Unit(third.Next(3.0 * step * bend));
    s.Put(start + i, v * half * half * level, send);
  }
}

void ClockTick(Track& s, double beat, double hz, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  // 0.04 s is more than six time constants of the envelope, which leaves about 0.1% of the level,
  // so there is no closing fade.
  const std::size_t start = s.At(beat), len = s.Fit(start, Frames(0.04, sr)), att = Frames(0.0004, sr);
  Decay env(0.006, sr);
  Phasor low, high;
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(low.Next(hz / sr)) + 0.4 * sine.Unit(high.Next(hz * 2.7 / sr));
    s.Put(start + i, v * env.Next() * Ramp(i, att) * level, send);
  }
}

void HeartBeat(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.3, sr), len = s.Fit(start, full), att = Frames(0.004, sr);
  Decay amp(0.06, sr), pitch(0.02, sr);
  Phasor phase;
  for (std::size_t i = 0; i < len; ++i) {
    // Falls from 78 to 48 Hz. With no noise and a softer attack than the kick's, it is felt more
    // than heard.
    const double v = sine.Unit(phase.Next((48.0 + 30.0 * pitch.Next()) / sr)) * amp.Next();
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 5) * level, send);
  }
}

// Notes are MIDI numbers; the bass is kept apart from the four pad notes because other voices play
// it.
struct Chord {
  int bass;
  Voicing pad;
};

Stereo MusicMenu(double sr) {
  // A minor, slow: Am(add9) Fmaj7 Dm E7 | Am7 C/G Dm6 E, one chord a bar.
  constexpr double kBpm = 56.0;
  const std::vector<Chord> bars = {
      {45, {57, 60, 64, 71}}, {41, {57, 60, 64, 69}}, {38, {57, 62, 65, 69}}, {40, {56, 59, 62, 68}},
      {45, {57, 60, 64, 67}}, {43, {55, 60, 64, 67}}, {41, {57, 62, 65, 71}}, {40, {56, 59, 64, 68}},
  };
  const double beats = 4.0 * static_cast<double>(bars.size());
  // The 4 s tail holds the longest overhangs, the pad's release and the fade of the wind, both of
  // 2 s.
  Song song(sr, kBpm, beats, 4.0);
  Track& lo = song.Lo();
  const PadTone pad{1.6, 2.0, 1100.0, 0.35, 4.0, 0.8, 7.0, 0.55, 0.5, 0.0};
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double at = 4.0 * static_cast<double>(b);
    // Each bar gets its own seed, so the pad starts with different phases every time.
    Pad(lo, at, 4.0, bars[b].pad, pad, 1000 + b);
    SubBass(lo, at, 4.0, bars[b].bass, 0.32, 0.6, 0.4, 1.2, SendTo(0.0, 0.05, 0.0));
  }
  // Sparse melody: (beat, note, length in beats).
  struct Note {
    double beat;
    int note;
    double beats;
  };
  const std::vector<Note> melody = {
      {0.0, 76, 1.5},  {1.5, 72, 0.5},  {2.0, 71, 2.0},  {4.0, 69, 3.0},  {7.0, 72, 1.0},  {8.0, 74, 1.5},
      {9.5, 77, 0.5},  {10.0, 76, 2.0}, {13.0, 68, 1.0}, {14.0, 71, 2.0}, {16.0, 69, 1.0}, {17.0, 72, 1.0},
      {18.0, 76, 2.0}, {20.0, 79, 1.5}, {21.5, 76, 0.5}, {22.0, 74, 2.0}, {24.0, 77, 1.0}, {25.0, 76, 1.0},
      {26.0, 74, 1.0}, {27.0, 72, 1.0}, {28.0, 71, 2.0}, {30.0, 68, 2.0},
  };
  for (std::size_t k = 0; k < melody.size(); ++k) {
    const Note& n = melody[k];
    // Notes alternate slightly between the sides, and the long echo send fills the gaps of the
    // sparse tune. All voices here go to the half-rate layer.
    FmNote(lo, n.beat, n.beats, n.note, 0.22, 2.0, 1.6, 1.3, SendTo(k % 2 == 0 ? 0.15 : -0.15, 0.5, 0.45));
  }
  Wind(lo, 0.18, 250.0, 900.0, 1099);
  return song.Mix({0.75, 0.42, 2500.0, 0.5, 0.3, 0.86, 0.4, 1.0, 0.0});
}

Stereo MusicWave(double sr) {
  // E minor at 130 bpm: Em Em C B | Em Em Am B, three times; the arpeggio enters at bar 9 and
  // tremolo strings at bar 17; a riser and tom fill turn the loop back to the top.
  constexpr double kBpm = 130.0;
  const std::vector<Chord> prog = {
      {40, {52, 55, 59, 64}}, {40, {52, 55, 59, 64}}, {36, {52, 55, 60, 64}}, {35, {51, 54, 59, 63}},
      {40, {52, 55, 59, 64}}, {40, {52, 55, 59, 64}}, {33, {52, 57, 60, 64}}, {35, {51, 54, 59, 63}},
  };
  const std::vector<std::vector<int>> arps = {
      {64, 67, 71, 76}, {64, 67, 71, 76}, {64, 67, 72, 76}, {63, 66, 71, 75},
      {64, 67, 71, 76}, {64, 67, 71, 76}, {64, 69, 72, 76}, {63, 66, 71, 75},
  };
  constexpr int kBars = 24;
  Song song(sr, kBpm, 4.0 * kBars, 3.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  // Semitones above the chord's bass, one per sixteenth: 7 is a fifth and 12 an octave, so the
  // same line fits each chord.
  const std::array<int, 16> bassLine = {0, 0, 12, 0, 0, 0, 7, 0, 0, 0, 12, 0, 7, 0, 12, 7};
  // Positions in the current entry of arps, so values must stay below 4.
  const std::array<int, 16> arpOrder = {0, 1, 2, 1, 3, 2, 1, 2, 0, 1, 2, 3, 2, 1, 3, 2};
  const PadTone pad{0.3, 0.5, 700.0, 0.3, 6.0, 0.9, 9.0, 0.3, 0.35, 0.0};
  const Send kick = SendTo(0.0, 0.05, 0.0), snare = SendTo(0.05, 0.25, 0.0), bass = SendTo(0.0, 0.03, 0.0);
  const Send hat = SendTo(0.3, 0.05, 0.0), openHat = SendTo(0.3, 0.1, 0.0);
  // The groove every bar shares: kick, backbeat, eighth hats with an open one on odd bars.
  const auto groove = [&](int bar, int fromStep, int toStep) {
    for (int step = fromStep; step < toStep; ++step) {
      const double t = 4.0 * bar + 0.25 * step;
      // Kicks on the first and third beats with another an eighth after the third; the snare takes
      // the second and fourth.
      if (step == 0 || step == 8 || step == 10) Kick(hi, t, 0.9, kick);
      if (step == 4 || step == 12) Snare(hi, t, 0.6, snare);
      if (step == 14 && bar % 2 == 1) {
        Hat(hi, t, 0.22, true, openHat);
      } else if (step % 2 == 0) {
        Hat(hi, t, step % 4 == 2 ? 0.22 : 0.14, false, hat);
      }
    }
  };
  // Pad, bass and groove are the same in every eight-bar block: render the first block, then
  // stamp it twice. Its last half bar is left out, because the final one holds the fill.
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar)];
    Pad(lo, 4.0 * bar, 4.0, c.pad, pad, 2000 + static_cast<std::uint64_t>(bar));
    for (int step = 0; step < 16; ++step) {
      // A note of 0.16 beats in a slot of 0.25 leaves a short gap, which keeps the repeated bass
      // notes apart. The first of each four is louder.
      PluckBass(lo, 4.0 * bar + 0.25 * step, 0.16, c.bass + bassLine[static_cast<std::size_t>(step)],
                step % 4 == 0 ? 0.5 : 0.38, 380.0, bass);
    }
    groove(bar, 0, bar == 7 ? 8 : 16);
  }
  // Written before the block is stamped, so a crash also marks bars 9 and 17.
  Crash(hi, 0.0, 0.3);
  // Has to come before anything that belongs to one block only, since all that lies in the first
  // 32 beats is copied. The extra second covers the pad's release.
  song.Repeat(32.0, 1.0, {32.0, 64.0});
  // Gives the first two blocks the half bar of groove that was left out. The third keeps its gap
  // for the toms.
  groove(7, 8, 16);
  groove(15, 8, 16);

  for (int bar = 8; bar < kBars; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar % 8)];
    const auto& arp = arps[static_cast<std::size_t>(bar % 8)];
    const double at = 4.0 * bar;
    const bool fill = bar == kBars - 1, strings = bar >= 16;
    if (strings) {
      // The strings play the pad's chord an octave higher, on a copy so that prog stays as it is.
      Voicing high = c.pad;
      for (int& n : high) n += 12;
      Tremolo(lo, at, 4.0, high, 0.35);
    }
    for (int step = 0; step < 16; ++step) {
      const double t = at + 0.25 * step;
      const int note = arp[static_cast<std::size_t>(arpOrder[static_cast<std::size_t>(step)])] + (strings ? 12 : 0);
      Lead(hi, t, 0.14, note, step % 4 == 0 ? 0.2 : 0.15, SendTo(step % 2 == 0 ? -0.35 : 0.35, 0.15, 0.35));
      // Stops the extra drums for the second half of the last bar but not the arpeggio, which was
      // already written above.
      if (fill && step >= 8) continue;
      // With the strings in, the last sixteenth is left free for the quiet snare below.
      if (step % 2 == 1 && !(step == 15 && strings)) Hat(hi, t, 0.07, false, hat);  // sixteenth drive
      if (strings && step == 6) Kick(hi, t, 0.9, kick);
      if (strings && step == 15) Snare(hi, t, 0.15, snare);  // ghost note
    }
    if (fill) {
      const std::array<std::pair<double, double>, 6> toms = {
          {{2.0, 180.0}, {2.5, 150.0}, {3.0, 120.0}, {3.25, 120.0}, {3.5, 95.0}, {3.75, 80.0}}};
      for (const auto& [off, hz] : toms) Tom(hi, at + off, hz, 0.6, SendTo(hz > 130 ? -0.3 : 0.3, 0.25, 0.0));
    }
    if (bar == 15) Riser(hi, at, 4.0, 0.25);
  }
  // Covers the last two bars and ends exactly at the loop point, where the crash of the first bar
  // answers it.
  Riser(hi, 4.0 * (kBars - 2), 8.0, 0.3);
  return song.Mix({0.75, 0.3, 2200.0, 0.35, 0.15, 0.8, 0.4, 0.8, 1.3});
}

Stereo MusicRest(double sr) {
  // D minor, slow and unresolved: Dm Bb Gm Dm/F Ebmaj7 A, two bars each, over a D drone.
  constexpr double kBpm = 70.0;
  const std::vector<Chord> prog = {
      {38, {50, 57, 62, 65}}, {34, {50, 58, 62, 65}}, {31, {50, 55, 58, 62}},
      {41, {53, 57, 62, 65}}, {39, {51, 55, 58, 62}}, {33, {52, 57, 61, 64}},
  };
  const double beats = 8.0 * static_cast<double>(prog.size());
  Song song(sr, kBpm, beats, 4.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const PadTone pad{2.5, 2.4, 650.0, 0.4, 3.0, 0.7, 10.0, 0.5, 0.6, 0.0};
  for (std::size_t c = 0; c < prog.size(); ++c) {
    const double at = 8.0 * static_cast<double>(c);
    // Chords last two bars, and the 2.5 s attack of one overlaps the 2.4 s release of the one
    // before, so the harmony drifts from chord to chord.
    Pad(lo, at, 8.0, prog[c].pad, pad, 3000 + c);
    SubBass(lo, at, 8.0, prog[c].bass, 0.25, 0.0, 1.0, 2.0, SendTo(0.0, 0.1, 0.0));
  }
  // The two drones swell 2 and 3 times per loop, so their balance keeps shifting while both still
  // close at the loop point.
  Drone(lo, MidiHz(38), 0.12, 2.0, SendTo(-0.2, 0.2, 0.0));
  Drone(lo, MidiHz(45), 0.06, 3.0, SendTo(0.2, 0.2, 0.0));
  for (int beat = 0; beat < static_cast<int>(beats); ++beat) {
    ClockTick(hi, beat, beat % 2 == 0 ? 2800.0 : 2300.0, 0.05, SendTo(0.4, 0.15, 0.1));
    if (beat % 4 == 0) {
      HeartBeat(lo, beat, 0.5, SendTo(0.0, 0.1, 0.0));
      // The second, softer beat comes 0.4 beats later, about 0.34 s at this tempo, and the pair
      // returns every four beats.
      HeartBeat(lo, beat + 0.4, 0.35, SendTo(0.0, 0.1, 0.0));
    }
  }
  const std::vector<std::pair<double, int>> plucks = {
      {2.0, 74},  {6.5, 69},  {11.0, 77}, {14.0, 74}, {18.0, 70}, {22.5, 67},
      {27.0, 72}, {30.0, 69}, {34.0, 75}, {38.5, 70}, {42.0, 73}, {45.0, 76},
  };
  for (std::size_t k = 0; k < plucks.size(); ++k) {
    // The loss of 0.996 lets the strings ring for long, with sides alternating and strong sends to
    // both buses.
    Pluck(lo, plucks[k].first, plucks[k].second, 0.35, 0.996, SendTo(k % 2 == 0 ? -0.4 : 0.4, 0.5, 0.5));
  }
  Glass(lo, 8.0, 8.0, 81, 0.05, SendTo(0.3, 0.6, 0.2));
  Glass(lo, 32.0, 8.0, 86, 0.045, SendTo(-0.3, 0.6, 0.2));
  Glass(lo, 40.0, 8.0, 85, 0.045, SendTo(0.3, 0.6, 0.2));
  Wind(lo, 0.22, 200.0, 700.0, 3099);
  return song.Mix({1.5, 0.45, 2000.0, 0.45, 0.3, 0.88, 0.45, 1.2, 0.0});
}

// ---------------------------------------------------------------------------------------------
// Catalogue
// ---------------------------------------------------------------------------------------------

struct Entry {
  // The public name of the clip. Lookup takes the first exact match, so names have to be unique.
  const char* name;
  Stereo (*make)(double sr);
  // Level of the loudest sample below full scale, applied by Finish(). Values stay under 0 to
  // leave a little headroom.
  double peakDb;
  // Tells Finish() to leave out the fades, and is passed on in the clip.
  bool loop;
};

// The count is written out, so it has to change with each added or removed row. A row left empty
// would have null pointers for its name and its function.
constexpr std::array<Entry, 38> kClips = {{
    {"shot_handgun", ShotHandgun, -1.0, false},
    {"shot_smg", ShotSmg, -1.0, false},
    {"shot_rifle", ShotRifle, -1.0, false},
    {"shot_shotgun", ShotShotgun, -1.0, false},
    {"shot_sniper", ShotSniper, -1.0, false},
    {"shot_minigun", ShotMinigun, -1.5, false},
    {"shot_rocket", ShotRocket, -1.0, false},
    {"shot_flamethrower", ShotFlamethrower, -1.5, false},
    {"melee_swing", MeleeSwing, -2.0, false},
    {"melee_hit", MeleeHit, -1.0, false},
    {"reload", Reload, -2.0, false},
    {"empty_click", EmptyClick, -2.0, false},
    {"hit_flesh", HitFlesh, -1.5, false},
    {"hit_wall", HitWall, -2.0, false},
    {"explosion", Explosion, -1.0, false},
    {"grenade_throw", GrenadeThrow, -2.0, false},
    {"zombie_groan_1", ZombieGroan1, -2.0, false},
    {"zombie_groan_2", ZombieGroan2, -2.0, false},
    {"zombie_groan_3", ZombieGroan3, -2.0, false},
    {"zombie_death", ZombieDeath, -1.5, false},
    {"zombie_attack", ZombieAttack, -1.5, false},
    {"player_hurt", PlayerHurt, -1.5, false},
    {"player_death", PlayerDeath, -1.5, false},
    {"purchase", Purchase, -2.0, false},
    {"refusal", Refusal, -2.5, false},
    {"unlock", Unlock, -2.0, false},
    {"level_up", LevelUp, -1.5, false},
    {"warning", Warning, -1.5, false},
    {"skill", Skill, -2.5, false},
    {"button_click", ButtonClick, -3.0, false},
    {"pickup", Pickup, -2.5, false},
    {"medkit", Medkit, -2.0, false},
    {"boss_scream", BossScream, -1.0, false},
    {"victory", Victory, -1.5, false},
    {"defeat", Defeat, -1.5, false},
    {"music_menu", MusicMenu, -2.0, true},
    {"music_wave", MusicWave, -2.0, true},
    {"music_rest", MusicRest, -2.0, true},
}};

}  // namespace

// The list is built on the first call, in the order of the table, and the reference stays valid
// for the rest of the program.
const std::vector<std::string>& SynthClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : kClips) out.emplace_back(e.name);
    return out;
  }();
  return names;
}

// Returns no value for an unknown name or a rate outside 8000 to 192000 Hz, both ends allowed.
// Nothing is cached: each call renders the clip again, which for the music means many seconds of
// sound, so callers should keep the result.
std::optional<SynthClip> SynthesizeClip(std::string_view name, int sampleRate) {
  // Checked before any work, as the rate sizes the buffers and sets the limits of the filters.
  if (sampleRate < 8000 || sampleRate > 192000) return std::nullopt;
  for (const Entry& e : kClips) {
    if (name == e.name) return Finish(e.make(static_cast<double>(sampleRate)), sampleRate, e.peakDb, e.loop);
  }
  return std::nullopt;
}

}  // namespace synth

#undef WB_HOT
