// Time to synthesise the game's sounds, as the window frontend does at start-up: every clip
// (mostly the three music loops), and the one-shot effects alone, at 44100 Hz.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "frontend/synth/synth.h"

namespace {

void Synthesise(benchmark::State& state, bool withMusic) {
  std::size_t samples = 0;
  for (auto _ : state) {
    for (const std::string& name : synth::SynthClipNames()) {
      if (!withMusic && name.rfind("music_", 0) == 0) continue;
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

}  // namespace

BENCHMARK_MAIN();
