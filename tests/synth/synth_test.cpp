#include "frontend/synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using synth::SynthClip;
using synth::SynthClipNames;
using synth::SynthesizeClip;

// Synthesised once and shared: the music tracks are most of the work.
const std::map<std::string, SynthClip>& AllClips() {
  static const std::map<std::string, SynthClip> clips = [] {
    std::map<std::string, SynthClip> out;
    for (const std::string& name : SynthClipNames()) {
      std::optional<SynthClip> clip = SynthesizeClip(name);
      if (clip) out.emplace(name, std::move(*clip));
    }
    return out;
  }();
  return clips;
}

using synth::IsMusic;

std::size_t FrameCount(const SynthClip& c) { return c.samples.size() / static_cast<std::size_t>(c.channels); }
double Seconds(const SynthClip& c) { return static_cast<double>(FrameCount(c)) / c.sampleRate; }

int Peak(const SynthClip& c) {
  int peak = 0;
  for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

int Sample(const SynthClip& c, std::size_t frame, int channel) {
  return c.samples[frame * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(channel)];
}

double Rms(const SynthClip& c, std::size_t first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t i = first * 2; i < (first + count) * 2; ++i) sum += static_cast<double>(c.samples[i]) * c.samples[i];
  return std::sqrt(sum / static_cast<double>(count * 2));
}

// The loudest 50 ms of a clip, RMS over both channels, in dB below full scale: measured here on
// its own, not by the synth's helper.
double LevelDb(const SynthClip& c) {
  const std::size_t n = FrameCount(c), window = std::min<std::size_t>(n, static_cast<std::size_t>(c.sampleRate / 20));
  const auto energy = [&c](std::size_t f) {
    const double l = Sample(c, f, 0), r = Sample(c, f, 1);
    return l * l + r * r;
  };
  double sum = 0.0, loudest = 0.0;
  for (std::size_t f = 0; f < n; ++f) {
    sum += energy(f) - (f >= window ? energy(f - window) : 0.0);
    if (f + 1 >= window) loudest = std::max(loudest, sum);
  }
  return 20.0 * std::log10(std::sqrt(loudest / static_cast<double>(2 * window)) / 32767.0);
}

// The band every clip's level must sit in around the common one (dB either side).
constexpr double kLevelBand = 1.0;

TEST(SoundSynth, CatalogueListsEveryGameSoundOnce) {
  const std::vector<std::string> expected = {
      "shot_handgun", "shot_magnum", "shot_smg", "shot_rifle", "shot_shotgun", "shot_sniper", "shot_minigun",
      "minigun_spin", "shot_rocket", "shot_flamethrower", "bow_release", "melee_swing", "melee_heavy", "melee_hit", "reload", "empty_click", "hit_flesh", "hit_wall",
      "explosion", "grenade_throw", "rocket_incoming", "zombie_groan_1", "zombie_groan_2", "zombie_groan_3", "zombie_death",
      "zombie_attack", "player_hurt", "player_death", "purchase", "refusal", "unlock", "level_up", "warning",
      "skill", "button_click", "pickup", "medkit", "boss_scream", "boss_tired", "victory", "defeat", "music_menu",
      "music_horde_1", "music_horde_2", "music_horde_3"};
  const std::vector<std::string>& names = SynthClipNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "duplicate names";
  EXPECT_EQ(names, expected) << "every clip, in the documented order";
}

TEST(SoundSynth, EveryClipIsStereoAtTheRateAndPeaksBelowFullScale) {
  ASSERT_EQ(AllClips().size(), SynthClipNames().size()) << "some name did not synthesise";
  // Clips share a level, not a peak: the peak is at least that level and at most the ceiling.
  const int low = static_cast<int>(32767 * std::pow(10.0, synth::kClipLevelDb / 20.0));
  const int high = static_cast<int>(32767 * std::pow(10.0, (synth::kClipCeilingDb + 0.1) / 20.0));
  for (const auto& [name, clip] : AllClips()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.sampleRate, 44100);
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_EQ(clip.samples.size() % 2, 0u);
    const int peak = Peak(clip);
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GE(peak, low);
    EXPECT_LE(peak, high);
    // Both sides carry sound (a broken pan or a dropped channel would leave one silent).
    EXPECT_GT(Rms(clip, 0, FrameCount(clip)), 100.0);
    int peakR = 0;
    for (std::size_t f = 0; f < FrameCount(clip); ++f) peakR = std::max(peakR, std::abs(Sample(clip, f, 1)));
    EXPECT_GT(peakR, peak / 4);
  }
}

TEST(SoundSynth, EveryClipSitsAtTheCommonLevel) {
  struct Row {
    std::string name;
    double level;
    double synthLevel;
  };
  std::vector<Row> rows;
  for (const auto& [name, clip] : AllClips()) rows.push_back({name, LevelDb(clip), synth::ClipLevelDb(clip)});
  ASSERT_EQ(rows.size(), SynthClipNames().size());
  for (const Row& r : rows) {
    EXPECT_NEAR(r.level, synth::kClipLevelDb, kLevelBand) << r.name;
    EXPECT_NEAR(r.synthLevel, r.level, 0.1) << r.name << ": the synth measures its clips as this test does";
  }
}

TEST(SoundSynth, UnknownNamesAndUnusableRatesGiveNothing) {
  for (const char* name : {"", "shot_laser", "SHOT_HANDGUN", "shot_handgun ", "music", "zombie_groan_4"}) {
    EXPECT_FALSE(SynthesizeClip(name).has_value()) << '"' << name << '"';
  }
  EXPECT_FALSE(SynthesizeClip("pickup", 0).has_value());
  EXPECT_FALSE(SynthesizeClip("pickup", -44100).has_value());
  EXPECT_FALSE(SynthesizeClip("pickup", 10'000'000).has_value());
}

TEST(SoundSynth, SynthesisIsDeterministic) {
  for (const auto& [name, clip] : AllClips()) {
    SCOPED_TRACE(name);
    const std::optional<SynthClip> again = SynthesizeClip(name);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->samples == clip.samples);
    EXPECT_EQ(again->loop, clip.loop);
  }
}

TEST(SoundSynth, OneShotsAreShortAndStartAndEndInSilence) {
  for (const auto& [name, clip] : AllClips()) {
    if (IsMusic(name)) continue;
    SCOPED_TRACE(name);
    EXPECT_FALSE(clip.loop);
    EXPECT_LT(Seconds(clip), 3.0);
    EXPECT_GT(Seconds(clip), 0.03);
    const std::size_t n = FrameCount(clip), edge = 44;  // 1 ms
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_LE(std::abs(Sample(clip, 0, ch)), 16);
      EXPECT_LE(std::abs(Sample(clip, n - 1, ch)), 16);
    }
    EXPECT_LT(Rms(clip, n - edge, edge), 0.01 * Peak(clip)) << "tail cut off";
  }
}

TEST(SoundSynth, MusicLoopsSeamlessly) {
  for (const auto& [name, clip] : AllClips()) {
    if (!IsMusic(name)) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(clip.loop);
    EXPECT_GE(Seconds(clip), 30.0);
    EXPECT_LE(Seconds(clip), 120.0);
    const std::size_t n = FrameCount(clip);
    // Across the seam the wave moves no more than it does from one sample to the next around it
    // (20 ms either side); a loop cut without its ringing tails folded back would jump.
    const std::size_t around = 882;
    for (int ch = 0; ch < 2; ++ch) {
      int local = 0;
      for (std::size_t f = 1; f < around; ++f) {
        local = std::max(local, std::abs(Sample(clip, f, ch) - Sample(clip, f - 1, ch)));
        local = std::max(local, std::abs(Sample(clip, n - f, ch) - Sample(clip, n - f - 1, ch)));
      }
      EXPECT_LE(std::abs(Sample(clip, n - 1, ch) - Sample(clip, 0, ch)), std::max(local, 64)) << "channel " << ch;
    }
    // And the level carries on: a track that stops dead and restarts from silence would fail.
    const std::size_t window = 4410;
    const double end = Rms(clip, n - window, window), start = Rms(clip, 0, window);
    EXPECT_GT(start, 0.4 * end);
    EXPECT_LT(start, 2.5 * end);
    EXPECT_GT(end, 200.0);
  }
}

TEST(SoundSynth, DistinctClipsSoundDifferent) {
  // Mean absolute difference over the common length, relative to full scale: a copy-pasted clip
  // with a token change would come out near zero.
  const auto difference = [](const SynthClip& a, const SynthClip& b) {
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += std::abs(static_cast<int>(a.samples[i]) - static_cast<int>(b.samples[i]));
    const double lengthGap = std::abs(static_cast<double>(a.samples.size()) - static_cast<double>(b.samples.size())) /
                             static_cast<double>(std::max(a.samples.size(), b.samples.size()));
    return std::max(sum / static_cast<double>(n) / 32767.0, lengthGap);
  };
  const auto& clips = AllClips();
  for (auto a = clips.begin(); a != clips.end(); ++a) {
    for (auto b = std::next(a); b != clips.end(); ++b) {
      EXPECT_GT(difference(a->second, b->second), 0.01) << a->first << " vs " << b->first;
    }
  }
}

// Whether any stretch of `probe` of about a tenth of a second turns up sample for sample anywhere
// in `in`: windows of probe every half second are hashed, then a rolling hash runs over every
// frame of `in`. Near-silent windows are left out, as silence is alike everywhere.
bool SharesAStretch(const SynthClip& probe, const SynthClip& in) {
  constexpr std::size_t kWindow = 2 * 4096;  // samples, both channels
  constexpr std::uint64_t kBase = 1'000'003;
  const auto hashOf = [](const int16_t* s) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < kWindow; ++i) h = h * kBase + static_cast<std::uint16_t>(s[i]);
    return h;
  };
  std::unordered_set<std::uint64_t> probes;
  for (std::size_t at = 0; at + kWindow <= probe.samples.size(); at += 2 * 22050) {
    double energy = 0.0;
    for (std::size_t i = at; i < at + kWindow; ++i) energy += static_cast<double>(probe.samples[i]) * probe.samples[i];
    if (energy / kWindow > 100.0 * 100.0) probes.insert(hashOf(&probe.samples[at]));
  }
  if (in.samples.size() < kWindow) return false;
  std::uint64_t top = 1;  // kBase to the window's length
  for (std::size_t i = 0; i < kWindow; ++i) top *= kBase;
  std::uint64_t h = hashOf(in.samples.data());
  for (std::size_t at = 0;; ++at) {
    if (at % 2 == 0 && probes.count(h)) return true;
    if (at + kWindow >= in.samples.size()) return false;
    h = h * kBase + static_cast<std::uint16_t>(in.samples[at + kWindow]) - top * static_cast<std::uint16_t>(in.samples[at]);
  }
}

TEST(SoundSynth, TheTracksLastOverAMinuteAndShareNoMusic) {
  const std::vector<std::string> tracks = {"music_menu", "music_horde_1", "music_horde_2", "music_horde_3"};
  for (const std::string& name : tracks) {
    SCOPED_TRACE(name);
    const SynthClip& clip = AllClips().at(name);
    EXPECT_GE(Seconds(clip), 60.0) << "a track heard again within a minute grates";
    // Quiet stretches are fine; a track fallen silent for seconds is broken.
    for (std::size_t f = 0; f + 88200 <= FrameCount(clip); f += 88200) EXPECT_GT(Rms(clip, f, 88200), 150.0) << f / 44100 << " s";
  }
  EXPECT_TRUE(SharesAStretch(AllClips().at("music_horde_2"), AllClips().at("music_horde_2"))) << "the check finds itself";
  for (const std::string& a : tracks) {
    for (const std::string& b : tracks) {
      if (a == b) continue;
      EXPECT_FALSE(SharesAStretch(AllClips().at(a), AllClips().at(b))) << a << " in " << b;
    }
  }
}

TEST(SoundSynth, OtherSampleRatesKeepTheSameDurations) {
  // The lowest rate pushes filters, partials and delay lines to their limits for every clip.
  for (const std::string& name : SynthClipNames()) {
    SCOPED_TRACE(name);
    const std::optional<SynthClip> low = SynthesizeClip(name, 8000);
    ASSERT_TRUE(low.has_value());
    EXPECT_EQ(low->sampleRate, 8000);
    EXPECT_EQ(low->channels, 2);
    EXPECT_NEAR(Seconds(*low), Seconds(AllClips().at(name)), 0.002);
    EXPECT_LT(Peak(*low), 32767);
    EXPECT_NEAR(LevelDb(*low), synth::kClipLevelDb, kLevelBand);
  }
  for (const char* name : {"shot_rifle", "zombie_groan_2", "victory"}) {
    SCOPED_TRACE(name);
    const std::optional<SynthClip> high = SynthesizeClip(name, 96000);
    ASSERT_TRUE(high.has_value());
    EXPECT_EQ(high->sampleRate, 96000);
    EXPECT_NEAR(Seconds(*high), Seconds(AllClips().at(name)), 0.001);
    EXPECT_LT(Peak(*high), 32767);
  }
}

}  // namespace
