// The player's volumes on the mix's three buses: each scales only its own clips (a click on the
// interface, a shot among the effects, a track of music), eased over one block so a change
// never clicks; 0 is silence and full volume the mix exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frontend/synth/mixer.h"
#include "frontend/synth/synth.h"

namespace {

using synth::Bus;
using synth::Mixer;

constexpr int kRate = 44100;
constexpr std::size_t kBlock = 256;  // the mixer's block: a bus eases over one
constexpr float kMusicVolume = 0.07f;  // a horde map's

const synth::SynthClip& Clip(const std::string& name) {
  static std::map<std::string, synth::SynthClip> clips;
  auto it = clips.find(name);
  if (it == clips.end()) it = clips.emplace(name, *synth::SynthesizeClip(name, kRate)).first;
  return it->second;
}

// A mixer with a click, a shot and a track, at the given gains of the three buses, its buses
// settled before anything plays.
struct Mix {
  bool click = false, shot = false, music = false;
  float musicBus = 1, effectsBus = 1, interfaceBus = 1;
  float clickGain = 1;
};

std::vector<std::int16_t> Render(const Mix& m, std::size_t frames) {
  Mixer mixer(kRate);
  for (const char* name : {"button_click", "shot_handgun", "music_horde_1"}) mixer.AddClip(name, Clip(name));
  mixer.SetBusGain(Bus::Music, m.musicBus);
  mixer.SetBusGain(Bus::Effects, m.effectsBus);
  mixer.SetBusGain(Bus::Interface, m.interfaceBus);
  std::vector<std::int16_t> settle(kBlock * 2);
  mixer.Render(settle.data(), kBlock);
  if (m.music) {
    mixer.StartLoop(0, "music_horde_1");
    mixer.SetLoopGain(0, kMusicVolume);
  }
  mixer.Render(settle.data(), kBlock);  // the loop's own gain eases up over its first block
  if (m.click) mixer.Play("button_click", {m.clickGain, m.clickGain});
  if (m.shot) mixer.Play("shot_handgun", {1, 1});
  std::vector<std::int16_t> out(frames * 2);
  mixer.Render(out.data(), frames);
  return out;
}

int Peak(const std::vector<std::int16_t>& s) {
  int peak = 0;
  for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

int MaxDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

const std::size_t kFrames = static_cast<std::size_t>(0.3 * kRate);

TEST(MixerBuses, TheClipsKeepTheirBuses) {
  EXPECT_EQ(synth::BusOf("music_menu"), Bus::Music);
  for (const char* name : {"button_click", "purchase", "refusal", "unlock", "level_up", "warning", "skill", "victory"})
    EXPECT_EQ(synth::BusOf(name), Bus::Interface) << name;
  for (const char* name : {"shot_handgun", "explosion", "zombie_groan_1", "defeat", "pickup"})
    EXPECT_EQ(synth::BusOf(name), Bus::Effects) << name;
  for (const std::string& name : synth::SynthClipNames())
    EXPECT_EQ(synth::IsMusic(name), synth::BusOf(name) == Bus::Music) << name;
}

TEST(MixerBuses, TheVolumeCurveRunsFromSilenceToTheMixAsMade) {
  EXPECT_EQ(Mixer::VolumeGain(0), 0.0f);
  EXPECT_EQ(Mixer::VolumeGain(0.5f), 0.25f);  // -12 dB: about half as loud
  EXPECT_EQ(Mixer::VolumeGain(1), 1.0f);
  EXPECT_EQ(Mixer::VolumeGain(-1), 0.0f);
  EXPECT_EQ(Mixer::VolumeGain(2), 1.0f);
  EXPECT_EQ(Mixer::VolumeGain(std::nanf("")), 0.0f);
}

TEST(MixerBuses, EachVolumeScalesItsOwnBusOnly) {
  const std::vector<std::int16_t> click = Render({.click = true}, kFrames), shot = Render({.shot = true}, kFrames),
                                  music = Render({.music = true}, kFrames),
                                  all = Render({.click = true, .shot = true, .music = true}, kFrames);
  ASSERT_GT(Peak(click), 1000);
  ASSERT_GT(Peak(shot), 1000);
  ASSERT_GT(Peak(music), 100);
  // Full volume is the mix as it was: setting every bus to 1 changes no sample.
  {
    Mixer plain(kRate), full(kRate);
    for (Mixer* m : {&plain, &full}) {
      m->AddClip("button_click", Clip("button_click"));
      m->AddClip("music_horde_1", Clip("music_horde_1"));
    }
    for (Bus b : {Bus::Music, Bus::Effects, Bus::Interface}) full.SetBusGain(b, Mixer::VolumeGain(1));
    std::vector<std::int16_t> a(kFrames * 2), b(kFrames * 2);
    for (Mixer* m : {&plain, &full}) {
      m->Play("button_click", {1, 1});
      m->StartLoop(0, "music_horde_1");
      m->SetLoopGain(0, kMusicVolume);
    }
    plain.Render(a.data(), kFrames);
    full.Render(b.data(), kFrames);
    EXPECT_EQ(a, b);
  }
  struct Case {
    const char* name;
    Mix mix;
    Mix same;  // what it must equal
    int tolerance;  // in samples' units
  };
  const float half = Mixer::VolumeGain(0.5f);
  const Case cases[] = {
      {"interface at 0: the music and the shot, no click", {.click = true, .shot = true, .music = true, .interfaceBus = 0},
       {.shot = true, .music = true}, 0},
      {"music at 0: the click and the shot", {.click = true, .shot = true, .music = true, .musicBus = 0}, {.click = true, .shot = true}, 0},
      {"effects at 0: the click and the music", {.click = true, .shot = true, .music = true, .effectsBus = 0},
       {.click = true, .music = true}, 0},
      {"interface at half: the click at a quarter", {.click = true, .interfaceBus = half}, {.click = true, .clickGain = 0.25f}, 0},
      {"interface at half over the music", {.click = true, .music = true, .interfaceBus = half},
       {.click = true, .music = true, .clickGain = 0.25f}, 0},
      {"everything at 0", {.click = true, .shot = true, .music = true, .musicBus = 0, .effectsBus = 0, .interfaceBus = 0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(MaxDifference(Render(c.mix, kFrames), Render(c.same, kFrames)), c.tolerance);
  }
  EXPECT_EQ(Peak(Render({.click = true, .shot = true, .music = true, .musicBus = 0, .effectsBus = 0, .interfaceBus = 0}, kFrames)), 0);
  // Music at half volume: a quarter of its samples, give or take the rounding.
  const std::vector<std::int16_t> quarter = Render({.music = true, .musicBus = half}, kFrames);
  int most = 0;
  for (std::size_t i = 0; i < music.size(); ++i) most = std::max(most, std::abs(4 * quarter[i] - music[i]));
  EXPECT_LE(most, 4);
  EXPECT_NE(all, music);
}

TEST(MixerBuses, AChangeWhilePlayingIsEasedThenHolds) {
  // Two mixers play the same track; one has its music turned off half way.
  Mixer kept(kRate), cut(kRate);
  std::vector<std::int16_t> out(kFrames * 2);
  for (Mixer* m : {&kept, &cut}) {
    m->AddClip("music_horde_1", Clip("music_horde_1"));
    m->StartLoop(0, "music_horde_1");
    m->SetLoopGain(0, kMusicVolume);
    m->Render(out.data(), kFrames);
  }
  cut.SetBusGain(Bus::Music, 0);
  EXPECT_EQ(cut.busGain(Bus::Music), 0.0f);
  // The limiter's look-ahead delays what comes out; past it the fall takes one block, not one frame.
  const std::size_t late = cut.latency(), n = late + kBlock;
  std::vector<std::int16_t> reference(n * 2), fall(n * 2);
  kept.Render(reference.data(), n);
  cut.Render(fall.data(), n);
  const auto sum = [](const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
    double total = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + count); ++i) total += std::abs(s[i]);
    return total;
  };
  ASSERT_GT(sum(reference, late, 32), 1000.0);
  EXPECT_EQ(sum(fall, 0, late), sum(reference, 0, late)) << "what was mixed before the change is kept";
  EXPECT_GT(sum(fall, late, 32), 0.8 * sum(reference, late, 32)) << "it stepped down instead of easing";
  EXPECT_LT(sum(fall, late + kBlock - 32, 32), 0.2 * sum(reference, late + kBlock - 32, 32)) << "it eases down within the block";
  cut.Render(out.data(), kFrames);
  EXPECT_EQ(Peak(out), 0) << "and then it is silent";
}

}  // namespace
