/*
 * Holds the heavier parts of the synthesizer: the reverb's set-up, echo and room, and the
 * finishing that turns a float buffer into a 16-bit clip. Finish fades one-shots, scales to a
 * common level, deals with peaks above the ceiling and then quantizes. The order matters, because
 * fades change the level and limiting lowers it again.
 */
#include "frontend/synth/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "frontend/synth/limiter.h"

namespace synth {

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

Reverb::Reverb(double sr, double feedback, double damp)
    : feedback_(static_cast<float>(feedback)), damp_(static_cast<float>(damp)) {
  // Delays in samples at 44100 Hz: four combs, then two allpasses for the left and two for the
  // right. At 48000 Hz the first becomes 1215.
  static constexpr std::array<int, kLines> kLength = {1116, 1277, 1422, 1557, 556, 341, 579, 364};
  const double scale = sr / 44100.0;
  std::size_t ring = 1;
  for (std::size_t k = 0; k < kLines; ++k) {
    // The ring must be longer than the longest delay, or a read would land on the slot about to be
    // written. At 44100 Hz the longest is 1557, so the ring is 2048.
    delay_[k] = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kLength[k] * scale)));
    while (ring <= delay_[k]) ring *= 2;
  }
  mask_ = ring - 1;
  // Odd padding between lines: at a power-of-two stride every line's write slot would land in
  // the same cache set.
  const std::size_t stride = ring + 67;
  lines_.assign(kLines * stride, 0.0f);
  for (std::size_t k = 0; k < kLines; ++k) base_[k] = lines_.data() + k * stride;
}

// Works forward in place, so x[i - delay] already holds earlier echoes and the repeats feed
// themselves. The buffer does not grow, so echoes past its end are lost.
void Echo(Stereo& s, double sr, double seconds, double gain, double lowpassHz) {
  const std::array<std::size_t, 2> delay = {Frames(seconds, sr), Frames(seconds * 1.13, sr)};
  std::array<std::vector<float>*, 2> side = {&s.l, &s.r};
  for (std::size_t c = 0; c < 2; ++c) {
    std::vector<float>& x = *side[c];
    if (delay[c] == 0) continue;
    OnePole lp(lowpassHz, sr);
    for (std::size_t i = delay[c]; i < x.size(); ++i) {
      x[i] += static_cast<float>(gain * lp.Low(x[i - delay[c]]));
    }
  }
}

void AddRoom(Stereo& s, double sr, double wet, double feedback, double damp) {
  Reverb room(sr, feedback, damp);
  const float w = static_cast<float>(wet * 0.25);
  for (std::size_t i = 0; i < s.Size(); ++i) {
    float l = 0.0f, r = 0.0f;
    room.Process((s.l[i] + s.r[i]) * 0.5f, l, r);
    s.l[i] += w * l;
    s.r[i] += w * r;
  }
}

namespace {

double Peak(const Stereo& s) {
  float hi = 0.0f, lo = 0.0f;
  for (const std::vector<float>* side : {&s.l, &s.r}) {
    for (float v : *side) {
      hi = std::max(hi, v);
      lo = std::min(lo, v);
    }
  }
  return std::max(static_cast<double>(hi), -static_cast<double>(lo));
}

double Level(const Stereo& s, double sr) {
  return LoudestRms(s.Size(), Frames(kLevelWindowSeconds, sr), [&s](std::size_t i, double& l, double& r) {
    l = s.l[i];
    r = s.r[i];
  });
}

void Scale(Stereo& s, double gain) {
  const auto g = static_cast<float>(gain);
  for (std::vector<float>* side : {&s.l, &s.r})
    for (float& v : *side) v *= g;
}

// Limits in place and takes the limiter's delay back out, so the clip keeps its timing and length.
void Limit(Stereo& s, double sr, double ceiling) {
  // The limiter's output lags by its delay, so zeros are appended to push the last real samples
  // out, and the same number is then cut from the front.
  PeakLimiter limiter(sr, ceiling);
  const std::size_t n = s.Size(), delay = limiter.delay();
  s.l.resize(n + delay, 0.0f);
  s.r.resize(n + delay, 0.0f);
  limiter.Process(s.l.data(), s.r.data(), n + delay);
  s.l.erase(s.l.begin(), s.l.begin() + static_cast<std::ptrdiff_t>(delay));
  s.r.erase(s.r.begin(), s.r.begin() + static_cast<std::ptrdiff_t>(delay));
}

}  // namespace

// An empty or silent clip gives minus infinity.
double ClipLevelDb(const SynthClip& clip) {
  const std::size_t frames = clip.samples.size() / 2;
  const double rms = LoudestRms(frames, Frames(kLevelWindowSeconds, clip.sampleRate),
                                [&clip](std::size_t i, double& l, double& r) {
                                  l = clip.samples[2 * i] / 32767.0;
                                  r = clip.samples[2 * i + 1] / 32767.0;
                                });
  return 20.0 * std::log10(rms);
}

SynthClip Finish(Stereo s, int sampleRate, bool loop) {
  const std::size_t n = s.Size();
  const double sr = sampleRate;
  if (!loop) {
    const auto fade = [&s](std::size_t i, std::size_t k, std::size_t len) {
      const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / static_cast<double>(len)));
      s.l[i] *= g;
      s.r[i] *= g;
    };
    // The quarter-length cap keeps the two fades from meeting in a very short clip.
    const std::size_t fadeIn = std::min(Frames(0.0015, sr), n / 4), fadeOut = std::min(Frames(0.025, sr), n / 4);
    for (std::size_t i = 0; i < fadeIn; ++i) fade(i, i, fadeIn);
    for (std::size_t k = 0; k < fadeOut; ++k) fade(n - 1 - k, k, fadeOut);
  }
  const double target = DbGain(kClipLevelDb), ceiling = DbGain(kClipCeilingDb);
  const double level = Level(s, sr);
  if (level > 0.0) Scale(s, target / level);
  // A loop is only turned down as a whole, which keeps its shape and its seam but can leave it
  // below the target level.
  if (const double peak = Peak(s); peak > ceiling && loop) {
    Scale(s, ceiling / peak);
  } else if (peak > ceiling) {
    // Limiting lowers the level, so the clip is driven harder into the limiter: the drive that
    // lands it at the level is found by halving, from below, so it never ends up louder.
    const auto limitedLevel = [&s, sr, ceiling](double drive) {
      Stereo t = s;
      Scale(t, drive);
      Limit(t, sr, ceiling);
      return Level(t, sr);
    };
    constexpr double kMostDrive = 64.0;  // 36 dB: past that a clip is all limiter
    double low = 1.0, high = 2.0;
    while (high < kMostDrive && limitedLevel(high) < target) {
      low = high;
      high *= 2.0;
    }
    for (int step = 0; step < 10; ++step) {
      // The geometric mean halves the range in decibels: between 1 and 2 it tries 1.414. Only a
      // drive measured below the target becomes low.
      const double mid = std::sqrt(low * high);
      (limitedLevel(mid) < target ? low : high) = mid;
    }
    Scale(s, low);
    Limit(s, sr, ceiling);
  }
  SynthClip clip{std::vector<int16_t>(n * 2), sampleRate, 2, loop};
  // Offsetting into positive range makes truncation a round-to-nearest without a branch.
  const auto q = [](float v) {
    // The clamp keeps the cast in range: -1.0 becomes -32767 and 0.0 becomes 0.
    return static_cast<int16_t>(static_cast<int>(std::clamp(v * 32767.0, -32767.0, 32767.0) + 32768.5) - 32768);
  };
  for (std::size_t i = 0; i < n; ++i) {
    clip.samples[2 * i] = q(s.l[i]);
    clip.samples[2 * i + 1] = q(s.r[i]);
  }
  return clip;
}

}  // namespace synth
