/*
 * Plays clips by pointer: Play and StartLoop fill a voice or loop slot, and a null clip marks a
 * free one. Render cuts a request into blocks, and MixBlock sums the slots into left_ and right_,
 * then applies the master gain and the limiter. Loop and bus gains are only stored when set; the
 * next block ramps to them.
 */
#include "frontend/synth/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/synth/dsp.h"

namespace synth {

StereoGain PlacedGain(float dx, float dz) {
  const float distance = std::hypot(dx, dz);
  if (!(distance < kHeardMetres)) return {0, 0};  // also a place that is not a number
  const float gain = kNearMetres / std::max(kNearMetres, distance);
  const float lean = std::clamp(dx / kPanMetres, -1.0f, 1.0f);
  // Only the far side is reduced. At dx = 8, dz = 0 the gain is 6/8 = 0.75 and the lean 0.5, so
  // left gets 0.75 * 0.7 = 0.525 and right 0.75.
  return {gain * (1.0f - kPanDepth * std::max(0.0f, lean)), gain * (1.0f - kPanDepth * std::max(0.0f, -lean))};
}

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate),
      master_(static_cast<float>(DbGain(kMasterGainDb))),
      musicGain_(static_cast<float>(DbGain(kMusicGainDb))),
      limiter_(sampleRate, DbGain(kCeilingDb)) {}

// Both are moved into the map; clang-tidy 14 misses a move through try_emplace's arguments.
void Mixer::AddClip(std::string name, SynthClip clip) {  // NOLINT(performance-unnecessary-value-param)
  // Voices and loops hold pointers into this map, which stay valid because std::map never moves
  // its entries on insertion.
  clips_.try_emplace(std::move(name), std::move(clip));
}

bool Mixer::Play(std::string_view clip, StereoGain gain) {
  auto it = clips_.find(clip);
  const auto loudness = [](const StereoGain& g) { return std::max(g.left, g.right); };
  if (it == clips_.end() || it->second.samples.empty() || !(loudness(gain) > 0.0f)) return false;
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (!v.clip) {
      slot = &v;
      break;
    }
    // Strictly less, so the earliest slot wins among equally quiet voices; a free slot found later
    // still replaces it.
    if (!slot || loudness(v.gain) < loudness(slot->gain)) slot = &v;
  }
  if (slot->clip && loudness(slot->gain) >= loudness(gain)) return false;
  *slot = {&it->second, 0, gain, BusOf(clip)};
  return true;
}

int Mixer::busyVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::StartLoop(int loop, std::string_view clip, bool repeat) {
  auto it = clips_.find(clip);
  // The music lift is stored apart from the gain, so SetLoopGain cannot overwrite it. An index
  // outside the array throws.
  loops_.at(static_cast<std::size_t>(loop)) = {it != clips_.end() && !it->second.samples.empty() ? &it->second : nullptr,
                                               0, repeat, IsMusic(clip) ? musicGain_ : 1.0f, 0, 0, BusOf(clip)};
}

void Mixer::SetLoopGain(int loop, float gain) { loops_.at(static_cast<std::size_t>(loop)).gain = gain; }

void Mixer::StopLoop(int loop) { loops_.at(static_cast<std::size_t>(loop)) = {}; }

float Mixer::VolumeGain(float share) {
  if (!(share > 0)) return 0;  // also a share that is not a number
  const float s = std::min(share, 1.0f);
  return s * s;
}

void Mixer::SetBusGain(Bus bus, float gain) { buses_.at(static_cast<std::size_t>(bus)).gain = std::max(0.0f, gain); }

void Mixer::MixBlock(std::size_t frames) {
  std::fill_n(left_.begin(), frames, 0.0f);
  std::fill_n(right_.begin(), frames, 0.0f);
  constexpr float kScale = 1.0f / 32767.0f;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    // Samples are interleaved, so half of them are frames. Finished voices are cleared below,
    // which keeps v.frame under total and the unsigned subtraction from wrapping.
    const std::size_t total = v.clip->samples.size() / 2, n = std::min(frames, total - v.frame);
    const std::int16_t* s = v.clip->samples.data() + 2 * v.frame;
    const float gl = v.gain.left * kScale, gr = v.gain.right * kScale;
    const BusLevel& bus = buses_[static_cast<std::size_t>(v.bus)];
    // Exact comparison works because applied is copied from gain after each block.
    if (bus.applied == bus.gain) {
      const float bl = gl * bus.gain, br = gr * bus.gain;
      for (std::size_t i = 0; i < n; ++i) {
        left_[i] += s[2 * i] * bl;
        right_[i] += s[2 * i + 1] * br;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        const float b = BusAt(bus, i, frames);
        left_[i] += s[2 * i] * gl * b;
        right_[i] += s[2 * i + 1] * gr * b;
      }
    }
    v.frame += n;
    if (v.frame >= total) v = {};
  }
  for (Loop& loop : loops_) {
    if (!loop.clip) continue;
    const std::size_t total = loop.clip->samples.size() / 2;
    const float scale = loop.lift * kScale;
    // The ramp reaches the wanted gain on the block's last frame, where the next block picks up: 0
    // to 0.08 over 256 frames adds 0.0003125 a frame before scaling.
    const float from = loop.applied * scale, step = (loop.gain - loop.applied) * scale / static_cast<float>(frames);
    const BusLevel& bus = buses_[static_cast<std::size_t>(loop.bus)];
    for (std::size_t i = 0; i < frames; ++i) {
      const float g = (from + step * static_cast<float>(i + 1)) * BusAt(bus, i, frames);
      left_[i] += loop.clip->samples[2 * loop.frame] * g;
      right_[i] += loop.clip->samples[2 * loop.frame + 1] * g;
      if (++loop.frame < total) continue;
      loop.frame = 0;
      if (!loop.repeat) {
        // The clip pointer is now null, so the inner loop must end here.
        loop = {};
        break;
      }
    }
    loop.applied = loop.gain;
  }
  // Must follow all voices and loops, since each reads the same bus ramp.
  for (BusLevel& bus : buses_) bus.applied = bus.gain;
  for (std::size_t i = 0; i < frames; ++i) {
    left_[i] *= master_;
    right_[i] *= master_;
  }
  limiter_.Process(left_.data(), right_.data(), frames);
}

void Mixer::Render(std::int16_t* out, std::size_t frames) {
  while (frames > 0) {
    // 600 frames become blocks of 256, 256 and 88, as left_ and right_ hold kBlock frames.
    const std::size_t n = std::min(frames, kBlock);
    MixBlock(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Clamping first keeps the rounded value within 16 bits, from -32767 to 32767.
      out[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(left_[i], -1.0f, 1.0f) * 32767.0f));
      out[2 * i + 1] = static_cast<std::int16_t>(std::lround(std::clamp(right_[i], -1.0f, 1.0f) * 32767.0f));
    }
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace synth
