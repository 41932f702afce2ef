#include "frontend/synth/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace synth {

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

Reverb::Reverb(double sr, double feedback, double damp)
    : feedback_(static_cast<float>(feedback)), damp_(static_cast<float>(damp)) {
  static constexpr std::array<int, kLines> kLength = {1116, 1277, 1422, 1557, 556, 341, 579, 364};
  const double scale = sr / 44100.0;
  std::size_t ring = 1;
  for (std::size_t k = 0; k < kLines; ++k) {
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

SynthClip Finish(Stereo s, int sampleRate, double peakDb, bool loop) {
  const std::size_t n = s.Size();
  if (!loop) {
    const double sr = sampleRate;
    const auto fade = [&s](std::size_t i, std::size_t k, std::size_t len) {
      const float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / static_cast<double>(len)));
      s.l[i] *= g;
      s.r[i] *= g;
    };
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
  const double peak = std::max(static_cast<double>(hi), -static_cast<double>(lo));
  const double gain = peak > 0.0 ? DbGain(peakDb) * 32767.0 / peak : 0.0;
  SynthClip clip{std::vector<int16_t>(n * 2), sampleRate, 2, loop};
  // Offsetting into positive range makes truncation a round-to-nearest without a branch.
  const auto q = [gain](float v) {
    return static_cast<int16_t>(static_cast<int>(std::clamp(v * gain, -32767.0, 32767.0) + 32768.5) - 32768);
  };
  for (std::size_t i = 0; i < n; ++i) {
    clip.samples[2 * i] = q(s.l[i]);
    clip.samples[2 * i + 1] = q(s.r[i]);
  }
  return clip;
}

}  // namespace synth
