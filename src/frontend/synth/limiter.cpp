#include "frontend/synth/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace synth {

PeakLimiter::PeakLimiter(double sampleRate, double ceiling, double lookaheadSeconds, double releaseSeconds)
    : ceiling_(static_cast<float>(ceiling)),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / std::max(1.0, releaseSeconds * sampleRate)))),
      span_(std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(lookaheadSeconds * sampleRate)) + 1)),
      minNeed_(span_),
      minFrame_(span_),
      box_(span_, 1.0f),
      boxSum_(static_cast<double>(span_)),
      delayL_(span_, 0.0f),
      delayR_(span_, 0.0f) {}

void PeakLimiter::Process(float* left, float* right, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i, ++frame_) {
    const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    if (minCount_ > 0 && minFrame_[minHead_] + span_ <= frame_) {
      minHead_ = (minHead_ + 1) % span_;
      --minCount_;
    }
    while (minCount_ > 0 && minNeed_[(minHead_ + minCount_ - 1) % span_] >= need) --minCount_;
    const std::size_t tail = (minHead_ + minCount_) % span_;
    minNeed_[tail] = need;
    minFrame_[tail] = frame_;
    ++minCount_;
    // Every envelope value in the box is at most the need of the frame about to leave the delay
    // (each is a minimum over a span that holds it), so neither is their average.
    envelope_ = std::min(minNeed_[minHead_], envelope_ + (1.0f - envelope_) * release_);
    boxSum_ += static_cast<double>(envelope_) - box_[at_];
    box_[at_] = envelope_;
    delayL_[at_] = left[i];
    delayR_[at_] = right[i];
    at_ = (at_ + 1) % span_;
    gain_ = static_cast<float>(boxSum_ / static_cast<double>(span_));
    left[i] = delayL_[at_] * gain_;
    right[i] = delayR_[at_] * gain_;
  }
}

}  // namespace synth
