// The mix without an audio device: a crowd of loud clips over the music, or a long loud fight,
// never passes the ceiling and the limiter lets go after it; one loud clip over the music passes
// at the master gain, untouched unless its peaks pass the ceiling, and then only held there;
// placed sounds lean to their side and fade with distance; the music at the game's volumes sits
// under the effects, and at volume 0 is silent.
#include "frontend/synth/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "frontend/synth/synth.h"

namespace {

using synth::Mixer;
using synth::StereoGain;

constexpr int kRate = 44100;
// The music volumes the game sets: a horde map's and the menu's.
constexpr float kHordeVolume = 0.07f, kMenuVolume = 0.08f;
const std::vector<std::string> kTracks = {"music_menu", "music_horde_1", "music_horde_2", "music_horde_3"};

const std::vector<std::string>& LoudClips() {
  static const std::vector<std::string> names = {"shot_handgun", "shot_magnum",  "shot_smg",          "shot_rifle",
                                                 "shot_shotgun", "shot_sniper",  "shot_minigun",      "minigun_spin",
                                                 "shot_rocket",  "shot_flamethrower", "bow_release", "melee_heavy",
                                                 "explosion",    "hit_flesh"};
  return names;
}

// Synthesised once and shared.
const synth::SynthClip& Clip(const std::string& name) {
  static std::map<std::string, synth::SynthClip> clips;
  auto it = clips.find(name);
  if (it == clips.end()) it = clips.emplace(name, *synth::SynthesizeClip(name, kRate)).first;
  return it->second;
}

// A mixer holding the loud clips and the music.
Mixer MakeMixer() {
  Mixer m(kRate);
  for (const std::string& name : LoudClips()) m.AddClip(name, Clip(name));
  for (const std::string& name : kTracks) m.AddClip(name, Clip(name));
  return m;
}

std::vector<std::int16_t> Render(Mixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  m.Render(out.data(), frames);
  return out;
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

int Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// RMS of frames [first, first + count) of one channel, or both when channel is -1.
double Rms(const std::vector<std::int16_t>& s, std::size_t first, std::size_t count, int channel = -1) {
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t f = first; f < first + count; ++f)
    for (int c = 0; c < 2; ++c)
      if (channel < 0 || channel == c) {
        const double v = s[2 * f + static_cast<std::size_t>(c)];
        sum += v * v;
        ++n;
      }
  return std::sqrt(sum / static_cast<double>(n));
}

double Db(double v) { return 20.0 * std::log10(v / 32767.0); }

const int kCeiling = static_cast<int>(std::lround(32767 * std::pow(10.0, Mixer::kCeilingDb / 20.0)));

TEST(Mixer, ThirtyLoudClipsAtOnceOverTheMusicNeverPassTheCeiling) {
  Mixer crowd = MakeMixer(), alone = MakeMixer();
  for (Mixer* m : {&crowd, &alone}) {
    m->StartLoop(0, "music_horde_1");
    m->SetLoopGain(0, kMenuVolume);
  }
  int started = 0;
  for (int i = 0; i < 30; ++i) started += crowd.Play(LoudClips()[static_cast<std::size_t>(i) % LoudClips().size()], {1, 1});
  EXPECT_EQ(started, Mixer::kVoices) << "every voice takes one, the rest find none quieter";
  const std::vector<std::int16_t> mix = Render(crowd, Frames(4.0)), music = Render(alone, Frames(4.0));
  EXPECT_LE(Peak(mix), kCeiling + 1) << "the limiter let a peak through";
  // The crowd is loud, not squashed: its loudest moment sits within 8 dB of the ceiling, above
  // one clip at the master gain (the master gain puts a pile of clips deep into the limiter, so
  // the ceiling is what bounds it).
  double loudest = 0.0;
  for (std::size_t f = 0; f + 2205 < mix.size() / 2; f += 441) loudest = std::max(loudest, Rms(mix, f, 2205));
  EXPECT_GT(Db(loudest), Mixer::kCeilingDb - 8.0);
  EXPECT_GT(Db(loudest), synth::kClipLevelDb + Mixer::kMasterGainDb);
  // Once the clips are over (the explosion is the longest, 2.6 s) the limiter has let go, and the
  // music comes out as it does alone.
  EXPECT_EQ(crowd.busyVoices(), 0);
  const std::size_t tail = Frames(3.5), span = Frames(0.5);
  EXPECT_NEAR(Db(Rms(mix, tail, span)), Db(Rms(music, tail, span)), 0.5);
  EXPECT_GT(crowd.limiterGain(), 0.95f);
}

TEST(Mixer, OneLoudClipOverTheMusicPassesAtTheMasterGainOnlyItsPeaksHeld) {
  // The mix as summed: the clip and the music at its gain, times the master gain. Where that fits
  // under the ceiling the limiter leaves every sample as it is; a clip whose peaks pass it (the
  // loudest, at the master gain) is held at the ceiling, never turned down further than its
  // loudest peak needs, and once the release is over comes out as summed again.
  const synth::SynthClip& music = Clip("music_horde_3");
  const double master = std::pow(10.0, Mixer::kMasterGainDb / 20.0);
  const double musicGain = kHordeVolume * std::pow(10.0, Mixer::kMusicGainDb / 20.0);
  int untouched = 0;
  for (const std::string& name : LoudClips()) {
    SCOPED_TRACE(name);
    const synth::SynthClip& clip = Clip(name);
    Mixer m = MakeMixer();
    m.StartLoop(1, "music_horde_3");
    m.SetLoopGain(1, kHordeVolume);
    // The loop's gain eases up over the first block; start the clip after it.
    Render(m, 256);
    ASSERT_TRUE(m.Play(name, {1, 1}));
    const std::size_t frames = clip.samples.size() / 2;
    const std::vector<std::int16_t> out = Render(m, frames);
    std::vector<double> want(2 * frames);
    double peak = 0;
    std::size_t lastOver = 0;  // the frame after the last one over the ceiling
    for (std::size_t f = 0; f + m.latency() < frames; ++f)
      for (std::size_t c = 0; c < 2; ++c) {
        want[2 * f + c] = (clip.samples[2 * f + c] + music.samples[2 * (f + 256) + c] * musicGain) * master;
        peak = std::max(peak, std::abs(want[2 * f + c]));
        if (std::abs(want[2 * f + c]) > kCeiling) lastOver = f + 1;
      }
    int worst = 0, louder = 0, after = 0;
    double deepest = 1;
    const std::size_t released = lastOver + Frames(0.5);  // five release times
    for (std::size_t f = m.latency(); f < frames; ++f)
      for (std::size_t c = 0; c < 2; ++c) {
        const double w = want[2 * (f - m.latency()) + c];
        const int o = out[2 * f + c], miss = std::abs(o - static_cast<int>(std::lround(w)));
        worst = std::max(worst, miss);
        louder = std::max(louder, std::abs(o) - static_cast<int>(std::lround(std::abs(w))));
        if (std::abs(w) > 1000) deepest = std::min(deepest, o / w);
        if (f - m.latency() >= released) after = std::max(after, miss - static_cast<int>(0.01 * std::abs(w)));
      }
    EXPECT_LE(Peak(out), kCeiling + 1);
    EXPECT_LE(louder, 2) << "the limiter made the mix louder";
    if (lastOver == 0) {
      ++untouched;
      EXPECT_LE(worst, 2) << "the limiter touched a mix that fits under the ceiling";
      continue;
    }
    EXPECT_GE(deepest, kCeiling / peak - 0.01) << "turned down further than its loudest peak needs";
    EXPECT_LE(after, 2) << "still held after the release";
  }
  EXPECT_GE(untouched, static_cast<int>(LoudClips().size()) / 2) << "most loud clips pass untouched";
}

TEST(Mixer, AFightAtTheMasterGainNeverPassesTheCeiling) {
  // Twenty seconds of a loud fight: a loud clip every 40 ms at a random gain and side, over the
  // music at the game's volume. The limiter holds every sample at -1 dBFS, and lets go after.
  Mixer m = MakeMixer();
  m.StartLoop(0, "music_horde_2");
  m.SetLoopGain(0, kHordeVolume);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<std::int16_t> mix;
  for (int i = 0; i < 500; ++i) {
    const std::string& clip = LoudClips()[static_cast<std::size_t>(next() * static_cast<float>(LoudClips().size()))];
    m.Play(clip, {0.3f + 0.7f * next(), 0.3f + 0.7f * next()});
    const std::vector<std::int16_t> part = Render(m, Frames(0.04));
    mix.insert(mix.end(), part.begin(), part.end());
  }
  EXPECT_LE(Peak(mix), kCeiling + 1);
  EXPECT_GT(Peak(mix), kCeiling * 9 / 10) << "a fight this loud reaches the ceiling";
  Render(m, Frames(3.0));  // the explosion, the longest, lasts 2.6 s
  EXPECT_GT(m.limiterGain(), 0.9f) << "the limiter let go once the fight was over";
}

TEST(Mixer, PlacedSoundsLeanToTheirSideAndFadeWithDistance) {
  struct Case {
    float dx, dz;
    float left, right;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0, 0, 1, 1},                       // on the listener
      {0, -4, 1, 1},                      // near, straight below
      {3, 0, 1 - 0.6f * 3 / 16, 1},       // a little to the right
      {-3, 0, 1, 1 - 0.6f * 3 / 16},      // as far to the left
      {0, 12, 0.5f, 0.5f},                // twice the near distance: -6 dB
      {30, 0, 0.2f * 0.4f, 0.2f},         // far right: quieter, and mostly on the right
      {0, synth::kHeardMetres, 0, 0},     // out of hearing
      {nan, 0, 0, 0},                     // not a place
      {inf, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
    const StereoGain g = synth::PlacedGain(c.dx, c.dz);
    EXPECT_NEAR(g.left, c.left, 1e-5);
    EXPECT_NEAR(g.right, c.right, 1e-5);
  }
  float last = 2;
  for (float d = 1; d < synth::kHeardMetres; d += 1) {
    const StereoGain g = synth::PlacedGain(0, d);
    EXPECT_LE(g.left, last) << d << " m";
    last = g.left;
  }

  // And in the mix: a shot to the right comes out louder on the right, a far one quieter.
  const auto heard = [](StereoGain g) {
    Mixer m = MakeMixer();
    m.Play("shot_rifle", g);
    const std::vector<std::int16_t> out = Render(m, Frames(0.9));
    return std::pair{Rms(out, 0, out.size() / 2, 0), Rms(out, 0, out.size() / 2, 1)};
  };
  const auto [nearL, nearR] = heard(synth::PlacedGain(1, 1));
  const auto [rightL, rightR] = heard(synth::PlacedGain(10, 0));
  const auto [farL, farR] = heard(synth::PlacedGain(0, 30));
  EXPECT_GT(rightR, 1.5 * rightL);
  EXPECT_LT(farL, 0.5 * nearL);
  EXPECT_LT(farR, 0.5 * nearR);
}

TEST(Mixer, AMinigunsStreamOfShotsStaysApartAndKeepsVoicesFree) {
  // Eighteen shots a second for two seconds: each shot has died away before the next one lands,
  // so the stream rattles instead of smearing into one roar, and it holds only a few voices.
  constexpr double kInterval = 1.0 / 18;
  constexpr int kShots = 36;
  const std::size_t step = Frames(kInterval), look = Frames(0.004);
  Mixer m = MakeMixer();
  std::vector<std::int16_t> mix;
  int most = 0;
  for (int i = 0; i < kShots; ++i) {
    ASSERT_TRUE(m.Play("shot_minigun", {1, 1})) << "shot " << i;
    most = std::max(most, m.busyVoices());
    const std::vector<std::int16_t> part = Render(m, step);
    mix.insert(mix.end(), part.begin(), part.end());
  }
  EXPECT_LE(most, 4);
  EXPECT_LE(Peak(mix), kCeiling + 1);
  for (int i = 1; i < kShots; ++i) {
    SCOPED_TRACE(testing::Message() << "shot " << i);
    const std::size_t at = static_cast<std::size_t>(i) * step + m.latency();
    EXPECT_LT(Db(Rms(mix, at - look, look)), Db(Rms(mix, at, look)) - 12.0) << "the last shot still rings";
  }
}

TEST(Mixer, AFullMixGivesTheQuietestVoiceToALouderSound) {
  Mixer m = MakeMixer();
  for (int i = 0; i < Mixer::kVoices; ++i) ASSERT_TRUE(m.Play("explosion", {0.5f, 0.5f}));
  EXPECT_FALSE(m.Play("shot_rifle", {0.2f, 0.2f})) << "a quieter sound must not cut one off";
  EXPECT_FALSE(m.Play("shot_rifle", {0.5f, 0.5f}));
  EXPECT_TRUE(m.Play("shot_rifle", {0.3f, 0.9f}));
  EXPECT_EQ(m.busyVoices(), Mixer::kVoices);
  EXPECT_FALSE(m.Play("kazoo_solo", {1, 1}));
  EXPECT_FALSE(m.Play("shot_rifle", {0, 0})) << "a sound out of hearing takes no voice";
}

// The RMS of the loudest 50 ms of frames [first, end), both channels.
double LoudestRms(const std::vector<std::int16_t>& s, std::size_t first) {
  double loudest = 0.0;
  for (std::size_t f = first; f + 2205 <= s.size() / 2; f += 441) loudest = std::max(loudest, Rms(s, f, 2205));
  return loudest;
}

TEST(Mixer, MusicAtTheGamesVolumeSitsUnderTheEffects) {
  // A pistol shot near the player, at full volume, against each whole track at the volume the
  // game plays it at: the music's average well under the shot's loudest moment, yet not lost
  // (the zombies' groans and the shots come out at the same level as the pistol).
  Mixer shot = MakeMixer();
  ASSERT_TRUE(shot.Play("shot_handgun", {1, 1}));
  const double pistol = Db(LoudestRms(Render(shot, Frames(0.6)), 0));
  EXPECT_NEAR(pistol, synth::kClipLevelDb + Mixer::kMasterGainDb, 0.5);
  for (const std::string& name : kTracks) {
    SCOPED_TRACE(name);
    Mixer m = MakeMixer();
    m.StartLoop(0, name);
    m.SetLoopGain(0, name == "music_menu" ? kMenuVolume : kHordeVolume);
    const std::vector<std::int16_t> out = Render(m, Clip(name).samples.size() / 2);
    const std::size_t settled = 256;  // the loop's gain eases up over the first block
    const double average = Db(Rms(out, settled, out.size() / 2 - settled)), loudest = Db(LoudestRms(out, settled));
    EXPECT_LT(average, pistol - 10.0) << "the music covers the action";
    EXPECT_GT(average, pistol - 20.0) << "the music is lost under the action";
    EXPECT_LT(loudest, pistol - 4.0) << "the music's loudest moment competes with a shot";
  }
}

TEST(Mixer, MusicAtVolumeZeroIsSilent) {
  struct Case {
    const char* name;
    float before;  // the gain it played at before it was set to 0
  };
  const Case cases[] = {{"music_menu", 0}, {"music_horde_1", kHordeVolume}, {"music_horde_3", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer m = MakeMixer();
    m.StartLoop(0, c.name);
    m.SetLoopGain(0, c.before);
    Render(m, Frames(0.5));
    m.SetLoopGain(0, 0);
    Render(m, 256 + m.latency());  // the gain eases down over one block, then the limiter's delay
    EXPECT_EQ(Peak(Render(m, Frames(2.0))), 0);
  }
}

TEST(Mixer, MusicAtFullVolumeStaysUnderTheCeiling) {
  // No rule plays music this loud, but a slider at its end must not clip.
  for (const std::string& name : kTracks) {
    SCOPED_TRACE(name);
    Mixer m = MakeMixer();
    m.StartLoop(0, name);
    m.SetLoopGain(0, 1);
    EXPECT_LE(Peak(Render(m, Frames(20.0))), kCeiling + 1);
  }
}

TEST(Mixer, ATrackThatDoesNotRepeatEndsAtItsEnd) {
  const std::size_t length = Clip("music_horde_2").samples.size() / 2;
  Mixer m = MakeMixer();
  m.StartLoop(1, "music_horde_2", false);
  m.SetLoopGain(1, kHordeVolume);
  const std::vector<std::int16_t> out = Render(m, length + Frames(1.0));
  EXPECT_FALSE(m.LoopPlaying(1));
  EXPECT_GT(Rms(out, length - Frames(1.0), Frames(0.9)), 30.0) << "it plays to its end";
  EXPECT_EQ(Peak(std::vector<std::int16_t>(out.begin() + static_cast<std::ptrdiff_t>(2 * (length + m.latency())), out.end())), 0)
      << "and does not come round again";
  m.StartLoop(0, "music_horde_2");
  Render(m, length + Frames(1.0));
  EXPECT_TRUE(m.LoopPlaying(0)) << "a repeating one comes round";
}

}  // namespace
