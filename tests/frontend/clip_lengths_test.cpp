// The rules cannot link the synth, so they read every clip's length from assets/config/clips.json
// (engine::ClipLength); this holds that file to the lengths the synth really makes. It is the
// frontend's test, the lowest layer that sees both the synth and the engine.
//
// To regenerate the file after a clip changes length:
//   WAVEBREAK_WRITE_CLIP_LENGTHS=assets/config/clips.json wavebreak_frontend_tests --gtest_filter='ClipLengths.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frontend/synth/synth.h"
#include "platform/engine/ui.h"

namespace {

constexpr int kRate = 44100;  // the rate the game plays at

const std::string& AssetsDir() {
  static const std::string dir = (std::filesystem::path(WAVEBREAK_TEST_FIXTURES) / ".." / ".." / "assets").string();
  return dir;
}

// Every clip's length in seconds, at the game's rate.
std::map<std::string, double> SynthLengths() {
  std::map<std::string, double> out;
  for (const std::string& name : synth::SynthClipNames()) {
    const std::optional<synth::SynthClip> clip = synth::SynthesizeClip(name, kRate);
    if (clip) out[name] = static_cast<double>(clip->samples.size() / 2) / kRate;
  }
  return out;
}

// One clip a line, in the catalogue's order, to the microsecond.
std::string LengthsJson(const std::map<std::string, double>& lengths) {
  std::string out = "{\n";
  const auto& names = synth::SynthClipNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "  \"%s\": %.6f%s\n", names[i].c_str(), lengths.at(names[i]),
                  i + 1 < names.size() ? "," : "");
    out += line;
  }
  return out + "}\n";
}

TEST(ClipLengths, TheRulesReadEveryClipsRealLength) {
  const std::map<std::string, double> lengths = SynthLengths();
  ASSERT_EQ(lengths.size(), synth::SynthClipNames().size()) << "some name did not synthesise";
  if (const char* path = std::getenv("WAVEBREAK_WRITE_CLIP_LENGTHS")) {
    std::ofstream(path) << LengthsJson(lengths);
    GTEST_SKIP() << "wrote " << path;
  }
  const char* fix = "; regenerate assets/config/clips.json (see tests/synth/clip_lengths_test.cpp)";
  for (const auto& [name, seconds] : lengths)
    EXPECT_NEAR(engine::ClipLength(AssetsDir(), name), seconds, 0.001) << name << fix;
  // And it names no clip the synth no longer makes.
  std::ifstream in(AssetsDir() + "/config/clips.json");
  ASSERT_TRUE(in) << "no clips.json" << fix;
  const nlohmann::json file = nlohmann::json::parse(in);
  for (const auto& [name, seconds] : file.items()) EXPECT_TRUE(lengths.count(name)) << name << " is no clip" << fix;
}

}  // namespace
