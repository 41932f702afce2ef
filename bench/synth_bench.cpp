// Time to synthesise the game's sounds, as the window frontend does at start-up: every clip
// (mostly the music), the one-shot effects alone, and each music track alone, which is what
// one of the audio player's worker threads spends on it, at 44100 Hz.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "frontend/synth/synth.h"

namespace {

void Synthesise(benchmark::State& state, bool withMusic) {
  std::size_t samples = 0;
  for (auto _ : state) {
    for (const std::string& name : synth::SynthClipNames()) {
      if (!withMusic && synth::IsMusic(name)) continue;
      auto clip = synth::SynthesizeClip(name, 44100);
      samples += clip->samples.size();
      benchmark::DoNotOptimize(clip);
    }
  }
  state.counters["samples/s"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

void BM_EveryClip(benchmark::State& state) { Synthesise(state, true); }
BENCHMARK(BM_EveryClip)->Unit(benchmark::kMillisecond);

void BM_OneShots(benchmark::State& state) { Synthesise(state, false); }
BENCHMARK(BM_OneShots)->Unit(benchmark::kMillisecond);

const bool kTracksRegistered = [] {
  for (const std::string& name : synth::SynthClipNames()) {
    if (!synth::IsMusic(name)) continue;
    benchmark::RegisterBenchmark(("BM_Track/" + name).c_str(), [name](benchmark::State& state) {
      double seconds = 0.0;
      for (auto _ : state) {
        auto clip = synth::SynthesizeClip(name, 44100);
        seconds = static_cast<double>(clip->samples.size() / 2) / 44100.0;
        benchmark::DoNotOptimize(clip);
      }
      state.counters["track_s"] = seconds;
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
