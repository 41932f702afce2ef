#pragma once
// The frame-rate counter's figure, measured by the window that presents the frames.

namespace frontend {

// Frames drawn a second, counted afresh every half second so the number holds still enough to read.
class FrameRateMeter {
 public:
  static constexpr double kSpanSeconds = 0.5;
  // Counts a frame presented at `now` (seconds).
  void Drawn(double now) {
    if (since_ < 0) {
      since_ = now;
      return;
    }
    ++frames_;
    if (now - since_ < kSpanSeconds) return;
    rate_ = static_cast<float>(frames_ / (now - since_));
    frames_ = 0;
    since_ = now;
  }
  float rate() const { return rate_; }  // -1 until half a second was drawn

 private:
  double since_ = -1;
  int frames_ = 0;
  float rate_ = -1;
};

}  // namespace frontend
