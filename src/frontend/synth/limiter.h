#pragma once
// A look-ahead peak limiter for stereo float audio (1.0 = full scale): the signal comes out a
// look-ahead later, by which time the gain has eased down to what the loudest sample in that
// span needs, so nothing passes the ceiling and the gain never steps. It comes back up over the
// release time. The mix runs through one; the catalogue tames the peaks of a clip with one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

class PeakLimiter {
 public:
  // `ceiling` in linear full scale (0.89 is -1 dBFS); seconds for the look-ahead and the release.
  PeakLimiter(double sampleRate, double ceiling, double lookaheadSeconds = 0.0015, double releaseSeconds = 0.1);

  // In place: frame i comes out as the input of delay() frames earlier, times the gain.
  void Process(float* left, float* right, std::size_t frames);
  std::size_t delay() const { return span_ - 1; }
  // The gain on the last frame out, 1 when the limiter is idle.
  float gain() const { return gain_; }

 private:
  float ceiling_;
  float release_;  // share of the way back to 1 the gain goes in one frame
  std::size_t span_;  // look-ahead in frames, plus one
  // The gains the incoming frames need, as a running minimum over the last span_ frames: a ring
  // of the frames that may still become the minimum, oldest (the current minimum) first.
  std::vector<float> minNeed_;
  std::vector<std::uint64_t> minFrame_;
  std::size_t minHead_ = 0, minCount_ = 0;
  float envelope_ = 1;
  // The last span_ envelope values, averaged into the gain; that average is what eases it down.
  std::vector<float> box_;
  double boxSum_;
  std::vector<float> delayL_, delayR_;
  std::size_t at_ = 0;
  std::uint64_t frame_ = 0;
  float gain_ = 1;
};

}  // namespace synth
