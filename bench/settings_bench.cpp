// Settings throughput as a kill uses it: three sets per kill through the scrambled layer, on a
// real disk folder (the system temp folder), compaction included. Also counts heap allocations
// per call, since these run on every kill.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/engine/persistent_settings.h"
#include "platform/engine/scrambled_settings.h"

namespace {
uint64_t g_allocations = 0;  // the benchmarks run on one thread
}  // namespace

// g++ flags free() of what this operator new returned once both are inlined; they do match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "wavebreak-settings-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void ReportPerCall(benchmark::State& state, uint64_t allocationsBefore, int callsPerIteration) {
  const auto calls = static_cast<double>(state.iterations()) * callsPerIteration;
  state.SetItemsProcessed(static_cast<int64_t>(calls));
  state.counters["allocs/call"] = static_cast<double>(g_allocations - allocationsBefore) / calls;
}

void BM_ScrambledKillSets(benchmark::State& state) {
  BenchFolder dir;
  engine::PersistentSettings store(dir.path());
  engine::ScrambledSettings settings(store, "bench-scramble-key");
  int32_t n = 0;
  // Warm the keys in so the loop measures updates, as in a running game.
  settings.SetInt("PlayerLevel", -1);
  settings.SetInt("PlayerXP", -1);
  settings.SetFloat("PointsToSpend", -1.0f);
  const uint64_t before = g_allocations;
  for (auto _ : state) {
    ++n;
    settings.SetInt("PlayerLevel", n);
    settings.SetInt("PlayerXP", n * 10);
    settings.SetFloat("PointsToSpend", static_cast<float>(n) * 0.5f);
  }
  ReportPerCall(state, before, 3);
}
BENCHMARK(BM_ScrambledKillSets);

void BM_ScrambledGets(benchmark::State& state) {
  BenchFolder dir;
  engine::PersistentSettings store(dir.path());
  engine::ScrambledSettings settings(store, "bench-scramble-key");
  settings.SetInt("PlayerLevel", 12);
  settings.SetInt("PlayerXP", 3400);
  settings.SetFloat("PointsToSpend", 2.5f);
  const uint64_t before = g_allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(settings.GetInt("PlayerLevel"));
    benchmark::DoNotOptimize(settings.GetInt("PlayerXP", 0));
    benchmark::DoNotOptimize(settings.GetFloat("PointsToSpend"));
  }
  ReportPerCall(state, before, 3);
}
BENCHMARK(BM_ScrambledGets);

// The same sets without scrambling, to show what the layer costs.
void BM_PlainKillSets(benchmark::State& state) {
  BenchFolder dir;
  engine::PersistentSettings store(dir.path());
  int32_t n = 0;
  store.SetInt("PlayerLevel", -1);
  store.SetInt("PlayerXP", -1);
  store.SetFloat("PointsToSpend", -1.0f);
  const uint64_t before = g_allocations;
  for (auto _ : state) {
    ++n;
    store.SetInt("PlayerLevel", n);
    store.SetInt("PlayerXP", n * 10);
    store.SetFloat("PointsToSpend", static_cast<float>(n) * 0.5f);
  }
  ReportPerCall(state, before, 3);
}
BENCHMARK(BM_PlainKillSets);

}  // namespace

BENCHMARK_MAIN();
