// Whole bot games, headless, as `wavebreak --headless --autoplay --bot B --scene N --seed S` plays
// them: the session the game starts with (a fresh profile folder each game), the map loaded, the
// bot playing it to its end panel. Per map, seed and bot: game seconds played per wall-clock
// second, the whole game counted (the world's frames and the bot's decisions alike). Run it on
// one core:
//
//     taskset -c 14 build/release/bot_game_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "platform/engine/log.h"

namespace {

constexpr int kGamesPerMap = 3;     // each counted game is one iteration

// The bot argument's values, in order.
constexpr app::BotSkill kSkills[] = {app::BotSkill::Expert, app::BotSkill::Novice};
constexpr const char* kSkillNames[] = {"expert", "novice"};

struct Row {
  int map = 0;
  std::uint64_t seed = 0;
  int bot = 0;  // index into kSkills
  std::vector<double> wallSeconds, gameSeconds;
  bool allFinished = true;
};
std::vector<Row> g_rows;

// A profile folder of its own for each game, removed after it.
class TempProfile {
 public:
  explicit TempProfile(int map) {
    path_ = std::filesystem::temp_directory_path() /
            ("wavebreak_bot_bench_" + std::to_string(map) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempProfile() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempProfile(const TempProfile&) = delete;
  TempProfile& operator=(const TempProfile&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void BotGame(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  const auto seed = static_cast<std::uint64_t>(state.range(1));
  const int bot = static_cast<int>(state.range(2));
  engine::SetLogEcho(false);
  Row row;
  row.map = map;
  row.seed = seed;
  row.bot = bot;
  for (auto _ : state) {
    TempProfile profile(map);
    app::SessionConfig config;
    config.seed = seed;
    config.language = "en";
    config.profileDir = profile.path();
    const auto t0 = std::chrono::steady_clock::now();
    std::optional<app::GameSession> session;
    session.emplace(config);
    engine::World& world = session->world();
    world.LoadScene(map);
    std::ostringstream lines;  // the game's lines, as the command line prints them
    const app::AutoplayResult r = app::PlayToEnd(world, lines, app::kBotGameSeconds, app::BotOptions{kSkills[bot], seed});
    session->Close();
    session.reset();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(wall);
    row.wallSeconds.push_back(wall);
    row.gameSeconds.push_back(r.gameSeconds);
    row.allFinished = row.allFinished && r.finished;
  }
  double wall = 0, game = 0;
  for (std::size_t k = 0; k < row.wallSeconds.size(); ++k) wall += row.wallSeconds[k], game += row.gameSeconds[k];
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["game_s"] = row.gameSeconds.empty() ? 0 : row.gameSeconds.front();
  if (!row.allFinished) state.SkipWithError("a game did not reach its end");
  g_rows.push_back(row);
}

}  // namespace

// The expert on seed 1 of the line comparisons on each map, and both bots on map 14 seed 2.
BENCHMARK(BotGame)
    ->ArgNames({"map", "seed", "bot"})
    ->Args({1, 1, 0})
    ->Args({8, 1, 0})
    ->Args({14, 1, 0})
    ->Args({14, 2, 0})
    ->Args({14, 2, 1})
    ->Iterations(kGamesPerMap)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nBot games, headless, one game an iteration: game seconds per wall-clock second\n"
              "(min / median / max over the games; every game of a map and seed plays the same frames)\n");
  std::printf("%5s %5s %7s %12s %12s %12s %12s\n", "map", "seed", "bot", "game time", "min", "median", "max");
  for (const Row& r : g_rows) {
    std::vector<double> rates;
    for (std::size_t k = 0; k < r.wallSeconds.size(); ++k) rates.push_back(r.gameSeconds[k] / r.wallSeconds[k]);
    std::sort(rates.begin(), rates.end());
    if (rates.empty()) continue;
    std::printf("%5d %5llu %7s %10.1f s %12.0f %12.0f %12.0f\n", r.map, static_cast<unsigned long long>(r.seed),
                kSkillNames[r.bot], r.gameSeconds.front(), rates.front(), rates[rates.size() / 2], rates.back());
  }
  return 0;
}
