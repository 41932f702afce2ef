// Crowds of zombies chasing the moving player across the 200 m x 200 m scenario map, in the real
// engine world with the kit's whole pipeline and its throttled ticks. Per 60 Hz frame: the whole
// step (mean and 99th percentile), the crowd movement alone (flow fields, steering, neighbour
// grid, separation, walls), and the heap held per zombie. Targets on one core: 10 000 zombies
// within 4 ms a frame, their crowd movement within 0.5 ms, and time per zombie flat in N.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "crowd_scenario.h"
#include "platform/engine/log.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"

namespace {

constexpr int kWarmupFrames = 120;  // 2 s: every start done, fields built, the crowd under way
constexpr int kSpawnFrames = 60;    // the zombies arrive over the first second of it

struct Row {
  int zombies = 0;
  int frames = 0;
  double frameMean = 0, frameP99 = 0;  // ms
  double crowdMean = 0, crowdP99 = 0;  // ms
  double moveMean = 0, steerMean = 0, fieldMean = 0;  // ms: the crowd step, steering (fields included), fields alone
  double bytesPerZombie = 0;
  double attackingShare = 0;  // zombies within 2 m of the player at the end
};
std::vector<Row> g_rows;

std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double Mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Heap held by a warmed-up scenario of n zombies, over what the program held before it.
std::size_t ScenarioHeap(int n) {
  std::size_t before = HeapInUse();
  auto world = std::make_unique<engine::World>();
  crowdbench::Scenario s = crowdbench::Build(*world, n);
  crowdbench::WarmUp(*world, s, kWarmupFrames, kSpawnFrames);
  return HeapInUse() - before;
}

void CrowdChase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::SetLogEcho(false);
  static const std::size_t emptyHeap = ScenarioHeap(0);
  const std::size_t heap = ScenarioHeap(n);

  auto world = std::make_unique<engine::World>();
  crowdbench::Scenario s = crowdbench::Build(*world, n);
  crowdbench::WarmUp(*world, s, kWarmupFrames, kSpawnFrames);
  kit::CrowdSystem* crowd = kit::CrowdSystem::Find(*world);
  std::vector<double> frame, moving;
  const kit::CrowdStats first = crowd->stats();
  for (auto _ : state) {
    crowdbench::DrivePlayer(*world, s);
    const kit::CrowdStats before = crowd->stats();
    auto t0 = std::chrono::steady_clock::now();
    world->Step();
    auto t1 = std::chrono::steady_clock::now();
    const kit::CrowdStats after = crowd->stats();
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    frame.push_back(seconds * 1e3);
    moving.push_back(static_cast<double>((after.moveNanos - before.moveNanos) + (after.steerNanos - before.steerNanos)) / 1e6);
  }
  Row r;
  r.zombies = n;
  r.frames = static_cast<int>(frame.size());
  r.frameMean = Mean(frame);
  r.frameP99 = Percentile(frame, 0.99);
  r.crowdMean = Mean(moving);
  r.crowdP99 = Percentile(moving, 0.99);
  const kit::CrowdStats last = crowd->stats();
  const double frames = std::max<double>(1, static_cast<double>(frame.size()));
  r.moveMean = static_cast<double>(last.moveNanos - first.moveNanos) / 1e6 / frames;
  r.steerMean = static_cast<double>(last.steerNanos - first.steerNanos) / 1e6 / frames;
  r.fieldMean = static_cast<double>(last.fieldNanos - first.fieldNanos) / 1e6 / frames;
  r.bytesPerZombie = n > 0 ? static_cast<double>(heap > emptyHeap ? heap - emptyHeap : 0) / n : 0;
  int near = 0;
  for (engine::ObjectRef z : s.zombies)
    if (engine::Object* o = z.Get(); o && o->position().FlatDistance(s.player->position()) < 2) ++near;
  r.attackingShare = n > 0 ? static_cast<double>(near) / n : 0;
  g_rows.push_back(r);
  state.counters["frame_p99_ms"] = r.frameP99;
  state.counters["crowd_ms"] = r.crowdMean;
  state.counters["bytes_per_zombie"] = r.bytesPerZombie;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int n : {100, 1000, 10000, 100000})
    benchmark::RegisterBenchmark("CrowdChase", CrowdChase)
        ->Arg(n)
        ->Iterations(n >= 100000 ? 120 : 600)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nCrowd movement split, mean per frame: step (grid, separation, walls) / steering (fields included) / fields\n");
  for (const Row& r : g_rows)
    std::printf("%8d %8.3f ms %8.3f ms %8.3f ms\n", r.zombies, r.moveMean, r.steerMean, r.fieldMean);
  std::printf("\nPer 60 Hz frame, one core (warm-up %d frames with the zombies arriving over the first %d, then the frames shown):\n",
              kWarmupFrames, kSpawnFrames);
  std::printf("%8s %7s %11s %11s %11s %11s %12s %12s %10s\n", "zombies", "frames", "frame mean", "frame p99",
              "crowd mean", "crowd p99", "ns/zombie", "bytes/zombie", "in reach");
  for (const Row& r : g_rows)
    std::printf("%8d %7d %8.3f ms %8.3f ms %8.3f ms %8.3f ms %12.1f %12.0f %9.1f%%\n", r.zombies, r.frames, r.frameMean,
                r.frameP99, r.crowdMean, r.crowdP99, r.frameMean * 1e6 / r.zombies, r.bytesPerZombie,
                100 * r.attackingShare);
  return 0;
}
