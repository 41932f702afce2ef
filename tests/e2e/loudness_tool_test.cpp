// tools/loudness.py, which bench/README.md measures the game's mix with, over signals whose
// loudness is known: a 1 kHz sine at -20 dBFS on both channels reads its level plus the
// K-weighting's gain at 1 kHz (about -20 LUFS), on one channel 3 dB less, at either rate; silence
// and a part far quieter than the rest are gated out, a part a little quieter is kept. With numpy
// and in plain Python alike.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kTool = std::string(WAVEBREAK_TEST_FIXTURES) + "/../../tools/loudness.py";
constexpr double kPi = 3.14159265358979323846;

// A part of a test signal: a 1 kHz sine at a peak level, for some seconds.
struct Part {
  double dbfs;  // its peak, dB below full scale; -inf for silence
  double seconds;
};

// Writes raw interleaved 16-bit little-endian samples, the same sine on every channel.
void WriteSine(const std::string& path, int rate, int channels, const std::vector<Part>& parts) {
  std::ofstream out(path, std::ios::binary);
  std::int64_t n = 0;
  for (const Part& p : parts)
    for (int i = 0; i < static_cast<int>(p.seconds * rate); ++i, ++n) {
      const double a = std::isfinite(p.dbfs) ? std::pow(10.0, p.dbfs / 20) : 0;
      const auto v = static_cast<std::int16_t>(std::lround(a * 32767 * std::sin(2 * kPi * 1000 * static_cast<double>(n) / rate)));
      for (int c = 0; c < channels; ++c) out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>((v >> 8) & 0xFF));
    }
}

// The K-weighting's gain at 1 kHz in dB, from the two filters' coefficients at 48 kHz as the
// measurement defines them: a reference apart from the tool's own way of making its filters.
double KGainAt1kHz() {
  const std::array<std::array<double, 6>, 2> stages = {{
      {1.53512485958697, -2.69169618940638, 1.19839281085285, 1.0, -1.69065929318241, 0.73248077421585},
      {1.0, -2.0, 1.0, 1.0, -1.99004745483398, 0.99007225036621},
  }};
  const std::complex<double> z = std::polar(1.0, -2 * kPi * 1000 / 48000);
  std::complex<double> h = 1;
  for (const auto& s : stages) h *= (s[0] + s[1] * z + s[2] * z * z) / (s[3] + s[4] * z + s[5] * z * z);
  return 20 * std::log10(std::abs(h));
}

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun Tool(const std::string& args) {
  ToolRun r;
  FILE* p = ::popen(("python3 " + kTool + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(LoudnessTool, KnownSignalsReadTheirLoudness) {
  const double inf = INFINITY;
  // A sine of peak A on both channels has a mean square of A^2 / 2 on each; the two add, and the
  // K-weighting and the -0.691 dB offset follow. At -20 dBFS (A = 0.1) that is -20.0 LUFS.
  const double sine = -0.691 + 10 * std::log10(2 * std::pow(std::lround(0.1 * 32767) / 32768.0, 2) / 2) + KGainAt1kHz();
  ASSERT_NEAR(sine, -20.0, 0.05);
  struct Case {
    const char* name;
    int rate, channels;
    std::vector<Part> parts;
    double lufs, tolerance;
  };
  const Case cases[] = {
      {"-20 dBFS on both channels", 48000, 2, {{-20, 6}}, sine, 0.01},
      {"at 44.1 kHz", 44100, 2, {{-20, 6}}, sine, 0.02},
      {"on one channel", 48000, 1, {{-20, 6}}, sine - 10 * std::log10(2.0), 0.01},
      // The gates leave out the blocks after the sine, but for the three 400 ms blocks across
      // the change, which hold 3/4, 1/2 and 1/4 of a block of it: 28.5 blocks' worth over 30.
      {"then silence", 48000, 2, {{-20, 3}, {-inf, 3}}, sine + 10 * std::log10(28.5 / 30), 0.01},
      {"then a part 30 dB quieter", 48000, 2, {{-20, 3}, {-50, 3}}, sine + 10 * std::log10(28.5 / 30), 0.01},
      // Both halves over the relative gate: the power mean of the two.
      {"then a part 6 dB quieter", 48000, 2, {{-20, 3}, {-26, 3}}, sine + 10 * std::log10((1 + std::pow(10, -0.6)) / 2), 0.01},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.str() + "/signal.raw";
    WriteSine(file, c.rate, c.channels, c.parts);
    for (const char* how : {"", " --plain"}) {
      SCOPED_TRACE(*how ? "plain Python" : "numpy where at hand");
      const ToolRun r = Tool(file + " --json --rate " + std::to_string(c.rate) + " --channels " + std::to_string(c.channels) + how);
      ASSERT_EQ(r.status, 0) << r.out;
      const nlohmann::json j = nlohmann::json::parse(r.out);
      EXPECT_NEAR(j["integrated_lufs"].get<double>(), c.lufs, c.tolerance);
      EXPECT_NEAR(j["peak_dbfs"].get<double>(), -20.0, 0.01);
      EXPECT_EQ(j["clipped_samples"].get<int>(), 0);
    }
  }
}

TEST(LoudnessTool, AFileItCannotReadIsNamed) {
  testing_support::TempDir dir;
  const std::string missing = dir.str() + "/nothing.raw";
  const ToolRun r = Tool(missing);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(missing), std::string::npos) << r.out;
  std::ofstream(dir.str() + "/short.raw", std::ios::binary) << "ab";
  const ToolRun tooShort = Tool(dir.str() + "/short.raw");
  EXPECT_EQ(tooShort.status, 1);
  EXPECT_NE(tooShort.out.find("short.raw"), std::string::npos) << tooShort.out;
}

}  // namespace
