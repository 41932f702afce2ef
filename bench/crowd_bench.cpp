// Crowds of zombies chasing the moving player across the 200 m x 200 m scenario map (100 000 of
// them on a 640 m map of the same density), in the real
// engine world with the kit's whole pipeline and its throttled ticks. Per 60 Hz frame: the whole
// step (mean and 99th percentile), the crowd movement alone (flow fields, steering, neighbour
// grid, separation, walls), and the heap held per zombie. Targets on one core: 10 000 zombies
// within 4 ms a frame, their crowd movement within 0.5 ms, and time per zombie flat in N.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string_view>
#include <vector>

#include "crowd_scenario.h"
#ifdef WAVEBREAK_HAVE_BASELINES
#include "box2d_baseline.h"
#include "crowd_scenario_data.h"
#include "detour_baseline.h"
#endif
#include "platform/engine/block_pool.h"
#include "platform/engine/log.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/map_grid.h"

namespace {

constexpr int kWarmupFrames = 120;  // 2 s: every start done, fields built, the crowd under way
constexpr int kSpawnFrames = 60;    // the zombies arrive over the first second of it

struct Row {
  int zombies = 0;
  int mapSize = 0;  // metres a side
  int frames = 0;
  double frameMean = 0, frameP99 = 0;  // ms
  double crowdMean = 0, crowdP99 = 0;  // ms
  // ms: the crowd step, its grid and separation, its write-back, steering (fields included), fields alone
  double moveMean = 0, gridMean = 0, separationMean = 0, writeMean = 0, steerMean = 0, fieldMean = 0;
  double pairBuilds = 0;  // builds of the neighbour grid and its pairs per frame
  double pairs = 0;       // pairs listed at the end
  std::array<double, kit::kTickKinds> tickMean{}, tickWorks{};  // ms and works per frame of each kind of tick
  double bytesPerZombie = 0;
  double attackingShare = 0;  // zombies within 2 m of the player at the end
  double detourMean = -1, box2dMean = -1;  // ms per frame of the baselines on the same world; -1: not run
};
std::vector<Row> g_rows;
bool g_baselines = true;  // --no-baselines: ours alone, for quick profiling runs

// The heap's bytes in use and the engine's pooled blocks in use (its pools sit outside the heap,
// and blocks a finished scenario gave back are not held by the next).
std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd + engine::PooledBytes().live;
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

// The 200 m map for up to 10 000 zombies; past that a larger map with the same density of
// zombies (100 000 would not fit on the 200 m map's floor), so that time per zombie compares.
// Sides end on a street so the player's loop stays on one.
int MapSizeFor(int n) { return n <= 10000 ? crowdbench::kMapSize : 640 * static_cast<int>(std::lround(std::sqrt(n / 100000.0))); }

// Heap held by a warmed-up scenario of n zombies, over what the program held before it.
std::size_t ScenarioHeap(int n, int size) {
  std::size_t before = HeapInUse();
  auto world = std::make_unique<engine::World>();
  crowdbench::Scenario s = crowdbench::Build(*world, n, size);
  crowdbench::WarmUp(*world, s, kWarmupFrames, kSpawnFrames, size);
  return HeapInUse() - before;
}

void CrowdChase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::SetLogEcho(false);
  const int size = MapSizeFor(n);
  const std::size_t emptyHeap = ScenarioHeap(0, size);
  const std::size_t heap = ScenarioHeap(n, size);

  auto world = std::make_unique<engine::World>();
  crowdbench::Scenario s = crowdbench::Build(*world, n, size);
#ifdef WAVEBREAK_HAVE_BASELINES
  // The baselines get the same floor plan, the same zombie places and speeds, and the same
  // player loop; they step interleaved with ours, frame by frame, on the same core.
  std::unique_ptr<crowd_bench::DetourBaseline> detour;
  std::unique_ptr<crowd_bench::Box2dBaseline> box2d;
  if (g_baselines && n <= 10000) {
    std::vector<crowd_bench::Point> starts;
    std::vector<float> speeds;
    for (auto& [tmpl, at] : s.pending) {
      starts.push_back({at.x, at.z});
      auto* move = tmpl->Get<kit::CharacterMovement>();
      speeds.push_back(move ? move->walkSpeed : 1.6f);
    }
    const float lo = crowdbench::kLoopInset, hi = static_cast<float>(crowdbench::kMapSize) - crowdbench::kLoopInset;
    crowd_bench::Scenario base = crowd_bench::ScenarioFromRows(crowdbench::MapRows(), starts, speeds,
                                                               {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}, crowdbench::kPlayerSpeed);
    detour = std::make_unique<crowd_bench::DetourBaseline>(base);
    box2d = std::make_unique<crowd_bench::Box2dBaseline>(base);
    for (int f = 0; f < kWarmupFrames; ++f) {
      float t = static_cast<float>(f) / engine::kFramesPerSecond;
      detour->Step(t, 1.0f / engine::kFramesPerSecond);
      box2d->Step(t, 1.0f / engine::kFramesPerSecond);
    }
  }
  std::vector<double> detourFrames, box2dFrames;
  int baseFrame = kWarmupFrames;
#endif
  crowdbench::WarmUp(*world, s, kWarmupFrames, kSpawnFrames, size);
  kit::CrowdSystem* crowd = kit::CrowdSystem::Find(*world);
  std::vector<double> frame, moving;
  const kit::CrowdStats first = crowd->stats();
  for (auto _ : state) {
    crowdbench::DrivePlayer(*world, s, size);
    const kit::CrowdStats before = crowd->stats();
    auto t0 = std::chrono::steady_clock::now();
    world->Step();
    auto t1 = std::chrono::steady_clock::now();
    const kit::CrowdStats after = crowd->stats();
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    frame.push_back(seconds * 1e3);
    moving.push_back(static_cast<double>((after.moveNanos - before.moveNanos) + (after.steerNanos - before.steerNanos)) / 1e6);
#ifdef WAVEBREAK_HAVE_BASELINES
    if (detour) {
      float t = static_cast<float>(baseFrame++) / engine::kFramesPerSecond;
      auto b0 = std::chrono::steady_clock::now();
      detour->Step(t, 1.0f / engine::kFramesPerSecond);
      auto b1 = std::chrono::steady_clock::now();
      box2d->Step(t, 1.0f / engine::kFramesPerSecond);
      auto b2 = std::chrono::steady_clock::now();
      detourFrames.push_back(std::chrono::duration<double, std::milli>(b1 - b0).count());
      box2dFrames.push_back(std::chrono::duration<double, std::milli>(b2 - b1).count());
    }
#endif
  }
  if (world->FindObject("Hero") != s.player) {
    state.SkipWithError("the player died: the zombies stopped chasing, the figures mean nothing");
    return;
  }
  Row r;
  r.zombies = n;
  r.mapSize = size;
  r.frames = static_cast<int>(frame.size());
  r.frameMean = Mean(frame);
  r.frameP99 = Percentile(frame, 0.99);
  r.crowdMean = Mean(moving);
  r.crowdP99 = Percentile(moving, 0.99);
  const kit::CrowdStats last = crowd->stats();
  const double frames = std::max<double>(1, static_cast<double>(frame.size()));
  // Counts per frame; nanoseconds come out as milliseconds per frame.
  auto perFrame = [&](std::uint64_t now, std::uint64_t then) { return static_cast<double>(now - then) / frames; };
  auto msPerFrame = [&](std::uint64_t kit::CrowdStats::*nanos) { return perFrame(last.*nanos, first.*nanos) / 1e6; };
  r.moveMean = msPerFrame(&kit::CrowdStats::moveNanos);
  r.writeMean = msPerFrame(&kit::CrowdStats::writeNanos);
  r.gridMean = msPerFrame(&kit::CrowdStats::gridNanos);
  r.separationMean = msPerFrame(&kit::CrowdStats::separationNanos);
  r.steerMean = msPerFrame(&kit::CrowdStats::steerNanos);
  r.fieldMean = msPerFrame(&kit::CrowdStats::fieldNanos);
  r.pairBuilds = perFrame(last.pairBuilds, first.pairBuilds);
  r.pairs = static_cast<double>(crowd->grid().pairCount());
  for (std::size_t k = 0; k < kit::kTickKinds; ++k) {
    r.tickMean[k] = perFrame(last.tickNanos[k], first.tickNanos[k]) / 1e6;
    r.tickWorks[k] = perFrame(last.tickWorks[k], first.tickWorks[k]);
  }
  r.bytesPerZombie = n > 0 ? static_cast<double>(heap > emptyHeap ? heap - emptyHeap : 0) / n : 0;
  int near = 0;
  for (engine::ObjectRef z : s.zombies)
    if (engine::Object* o = z.Get(); o && o->position().FlatDistance(s.player->position()) < 2) ++near;
  r.attackingShare = n > 0 ? static_cast<double>(near) / n : 0;
#ifdef WAVEBREAK_HAVE_BASELINES
  if (detour) {
    r.detourMean = Mean(detourFrames);
    r.box2dMean = Mean(box2dFrames);
  }
#endif
  g_rows.push_back(r);
  state.counters["frame_p99_ms"] = r.frameP99;
  state.counters["crowd_ms"] = r.crowdMean;
  state.counters["bytes_per_zombie"] = r.bytesPerZombie;
}

// Barrels blowing up and coming back in the middle of a crowd: every half second a cell by the
// player's loop turns to a barrel or back to floor, which moves the walls and drops the flow
// fields. Per frame: the mean of all frames, of the ten after each change, and the worst.
struct BlastRow {
  int zombies = 0;
  double frameMean = 0, afterChangeMean = 0, worst = 0;
};
std::vector<BlastRow> g_blastRows;

void BarrelBlasts(benchmark::State& state) {
  constexpr int kChangeEvery = 30;  // frames
  constexpr int kAfter = 10;        // frames counted as following a change
  const int n = static_cast<int>(state.range(0));
  engine::SetLogEcho(false);
  auto world = std::make_unique<engine::World>();
  crowdbench::Scenario s = crowdbench::Build(*world, n);
  crowdbench::WarmUp(*world, s, kWarmupFrames, kSpawnFrames);
  kit::MapGrid* map = kit::FindMapGrid(*world);
  std::vector<double> all, after;
  int frame = 0;
  bool barrel = false;
  for (auto _ : state) {
    crowdbench::DrivePlayer(*world, s);
    const int phase = frame % kChangeEvery;
    auto t0 = std::chrono::steady_clock::now();
    if (phase == 0) {
      // A street cell beside the loop, where the crowd's fields run.
      const engine::Vec3 at = crowdbench::LoopPoint(0);
      barrel = !barrel;
      map->SetCellAt(at.x + 3, at.z + 3, barrel ? kit::Cell::Barrel : kit::Cell::Floor);
    }
    world->Step();
    const double ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3;
    state.SetIterationTime(ms / 1e3);
    all.push_back(ms);
    if (phase < kAfter) after.push_back(ms);
    ++frame;
  }
  BlastRow r;
  r.zombies = n;
  r.frameMean = Mean(all);
  r.afterChangeMean = Mean(after);
  r.worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
  g_blastRows.push_back(r);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--no-baselines") {
      g_baselines = false;
    } else {
      std::fprintf(stderr, "crowd_bench: unknown argument '%s' (benchmark flags, or --no-baselines)\n", argv[i]);
      return 2;
    }
  }
  for (int n : {100, 1000, 10000, 100000})
    benchmark::RegisterBenchmark("CrowdChase", CrowdChase)
        ->Arg(n)
        ->Iterations(n >= 100000 ? 120 : 600)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  for (int n : {1000, 10000})
    benchmark::RegisterBenchmark("BarrelBlasts", BarrelBlasts)->Arg(n)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nCrowd movement split, mean per frame: step (of it: grid with its pairs, separation; the rest walks and\n"
              "meets walls) / steering (fields included) / fields; then the write-back of the new positions to the\n"
              "engine's objects (part of the frame, not of the crowd movement); grid builds per frame, pairs listed\n");
  for (const Row& r : g_rows)
    std::printf("%8d %8.3f ms (%.3f, %.3f) %8.3f ms %8.3f ms   write-back %8.3f ms   builds %.2f, pairs %.0f\n", r.zombies,
                r.moveMean, r.gridMean, r.separationMean, r.steerMean, r.fieldMean, r.writeMean, r.pairBuilds, r.pairs);
  std::printf("\nThe throttled ticks, mean per frame: works and time of each kind that ran\n");
  for (const Row& r : g_rows) {
    std::printf("%8d", r.zombies);
    for (std::size_t k = 0; k < kit::kTickKinds; ++k)
      if (r.tickWorks[k] > 0) std::printf("  %s %.0f %.3f ms", kit::TickName(static_cast<kit::Tick>(k)), r.tickWorks[k], r.tickMean[k]);
    std::printf("\n");
  }
  std::printf("\nPer 60 Hz frame, one core (warm-up %d frames with the zombies arriving over the first %d, then the frames shown):\n",
              kWarmupFrames, kSpawnFrames);
  std::printf("%8s %6s %7s %11s %11s %11s %11s %12s %12s %10s\n", "zombies", "map", "frames", "frame mean", "frame p99",
              "crowd mean", "crowd p99", "ns/zombie", "bytes/zombie", "in reach");
  for (const Row& r : g_rows)
    std::printf("%8d %4d m %7d %8.3f ms %8.3f ms %8.3f ms %8.3f ms %12.1f %12.0f %9.1f%%\n", r.zombies, r.mapSize, r.frames, r.frameMean,
                r.frameP99, r.crowdMean, r.crowdP99, r.frameMean * 1e6 / r.zombies, r.bytesPerZombie,
                100 * r.attackingShare);
  std::printf("\nAgainst the baselines on the same world, interleaved frame by frame (mean frame; ours / theirs):\n");
  std::printf("%8s %12s %14s %8s %14s %8s\n", "zombies", "ours", "DetourCrowd", "ratio", "Box2D circles", "ratio");
  for (const Row& r : g_rows)
    if (r.detourMean > 0)
      std::printf("%8d %9.3f ms %11.3f ms %8.3f %12.3f ms %8.3f\n", r.zombies, r.frameMean, r.detourMean,
                  r.frameMean / r.detourMean, r.box2dMean, r.frameMean / r.box2dMean);
    else
      std::printf("%8d %9.3f ms %14s %8s %15s %8s\n", r.zombies, r.frameMean, "not run", "-", "not run", "-");
  if (!g_blastRows.empty()) {
    std::printf("\nA barrel cell by the loop changing every half second (mean frame; the ten frames after each change; worst):\n");
    for (const BlastRow& r : g_blastRows)
      std::printf("%8d %9.3f ms %9.3f ms %9.3f ms\n", r.zombies, r.frameMean, r.afterChangeMean, r.worst);
  }
  return 0;
}
