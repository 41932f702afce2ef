// Sound on SDL's dummy audio device: the world's one-shots play and are taken, panned and faded by
// where they were made, a clip the synth lacks is reported once, and the looping music source
// selects the music track; the player's volumes reach the mixer's buses.
#include <algorithm>
#include <vector>

#include "frontend_test_util.h"
#include "frontend/sdl/audio_player.h"
#include "platform/engine/log.h"

namespace {

// Each test gets a new fixture, so no queued sound, chosen track or volume carries over from one
// test to the next.
struct AudioTest : ::testing::Test {
  void SetUp() override {
    game::RegisterAllComponents();
    // Set before Open, because SDL chooses its audio driver when audio is initialised.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    frontend_test::KeepTheSessionBusOut();
    engine::SetLogEcho(false);
    // Skipping here keeps the test body from running, but TearDown still runs and turns the log
    // echo back on.
    if (!player.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    // Waiting for the clips keeps the counts below from depending on how quickly they become
    // ready.
    player.WaitForClips();
    // Drops what the setup logged, so a test that counts log lines sees only its own.
    engine::DrainLog();
  }
  void TearDown() override {
    engine::SetLogEcho(true);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
  }
  // Members are destroyed in reverse order, so the player goes before the world it has been
  // reading.
  engine::World world;
  frontend::AudioPlayer player;
};

TEST_F(AudioTest, OneShotsPlayAndAreTaken) {
  engine::Object* src = world.CreateObject("Shooter");
  src->Add<engine::AudioSource>()->volume = 0.5f;
  world.PlaySound("shot_handgun", 0.8f, src);
  world.PlaySound("reload", 1, nullptr);
  player.Update(world, 1 / 60.0f);
  EXPECT_EQ(player.playedThisFrame(), 2);
  EXPECT_TRUE(world.frameSounds().empty());
  // The world is not stepped in between, so it is the first Update itself that must have emptied
  // the queue.
  player.Update(world, 1 / 60.0f);
  EXPECT_EQ(player.playedThisFrame(), 0) << "a sound played twice";
}

TEST_F(AudioTest, PlacedSoundsArePannedAndFadedFromThePlayer) {
  engine::Object* listener = world.CreateObject("Player");
  listener->tag = "Player";
  // Every distance below counts from this point: Right is 5 m along x, Far is 30 m along z.
  listener->SetPosition({10, 0, 10});
  const auto at = [this](const char* name, engine::Vec3 p) {
    engine::Object* o = world.CreateObject(name);
    o->SetPosition(p);
    return o;
  };
  engine::Object* right = at("Right", {15, 0, 10});
  // About 269 m away, yet heard at full gain on both sides, because its object carries an audio
  // source.
  engine::Object* announcer = at("Announcer", {200, 0, 200});
  announcer->Add<engine::AudioSource>();
  world.PlaySound("shot_rifle", 1, right);
  // Were the position read in Update instead, this sound would come from 110 m to the left and the
  // checks on g[0] would fail.
  right->SetPosition({-100, 0, 10});  // heard from where it was made, not where it went after
  world.PlaySound("shot_rifle", 1, at("Left", {5, 0, 10}));
  world.PlaySound("shot_rifle", 1, at("Far", {10, 0, 40}));
  world.PlaySound("warning", 1, announcer);
  world.PlaySound("level_up", 0.5f, nullptr);
  // Exactly at the limit, which already counts as out of hearing. It is played last, so dropping
  // it shifts no index below.
  world.PlaySound("explosion", 1, at("OutOfHearing", {10, 0, 10 + synth::kHeardMetres}));
  player.Update(world, 1 / 60.0f);
  const std::vector<synth::StereoGain>& g = player.startedThisFrame();
  // Six sounds were asked for and five started; the gains stand in the order of the PlaySound
  // calls.
  ASSERT_EQ(g.size(), 5u) << "a sound out of hearing takes no voice";
  EXPECT_GT(g[0].right, 1.2f * g[0].left) << "to the right";
  EXPECT_FLOAT_EQ(g[0].right, 1.0f) << "near: full on its side";
  EXPECT_GT(g[1].left, 1.2f * g[1].right) << "to the left";
  EXPECT_LT(std::max(g[2].left, g[2].right), 0.5f * g[0].right) << "30 m away";
  EXPECT_FLOAT_EQ(g[2].left, g[2].right) << "straight ahead";
  EXPECT_FLOAT_EQ(g[3].left, 1.0f) << "an audio source's one-shot is heard alike everywhere";
  EXPECT_FLOAT_EQ(g[3].right, 1.0f);
  EXPECT_FLOAT_EQ(g[4].left, 0.5f) << "so is a sound without a source, at its volume";
  EXPECT_FLOAT_EQ(g[4].right, 0.5f);
}

TEST_F(AudioTest, ACrowdOfOneClipIsCapped) {
  // Without a source no request is lost to distance, so only the cap can bring the twenty down.
  for (int i = 0; i < 20; ++i) world.PlaySound("zombie_groan_1", 1, nullptr);
  player.Update(world, 1 / 60.0f);
  EXPECT_EQ(player.playedThisFrame(), frontend::AudioPlayer::kSameClipPerFrame);
}

TEST_F(AudioTest, AnUnknownClipIsReportedOnce) {
  for (int frame = 0; frame < 3; ++frame) {
    world.PlaySound("kazoo_solo", 1, nullptr);
    player.Update(world, 1 / 60.0f);
  }
  int mentions = 0;
  // Each comparison adds 0 or 1, so this counts the lines that name the clip over all three
  // frames.
  for (const auto& line : engine::DrainLog()) mentions += line.find("kazoo_solo") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  // A clip that cannot be played is still taken from the queue, so it does not pile up.
  EXPECT_TRUE(world.frameSounds().empty());
}

TEST_F(AudioTest, TheLoopingSourceChoosesTheMusic) {
  engine::Object* o = world.CreateObject("Music");
  auto* music = o->Add<engine::AudioSource>();
  music->clip = "music_horde_1";
  music->loop = true;
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "") << "a source that is not playing plays no music";
  music->Play();
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "music_horde_1");
  // Changing the clip of a playing source is enough to switch tracks; no second Play is needed.
  music->clip = "music_horde_2";
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "music_horde_2");
  // Nothing calls a stop on the source: switching its object off is what ends the music.
  o->SetActive(false);
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "") << "music goes with its source";
}

// The player's volumes: every update reads the options, so a slider's move is heard on the next frame.
TEST_F(AudioTest, ThePlayersVolumesReachTheMixersBuses) {
  struct Case {
    int music, effects, interface;
  };
  // Percentages. Ending on full volume shows that a bus lowered to 0 or 30 comes back, and the
  // check after the loop relies on that last row.
  const Case cases[] = {{100, 100, 100}, {0, 100, 100}, {100, 50, 0}, {30, 0, 75}, {100, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << " / " << c.effects << " / " << c.interface);
    world.options().Change([&](engine::PlayerOptions& o) {
      o.musicVolume = c.music;
      o.effectsVolume = c.effects;
      o.interfaceVolume = c.interface;
    });
    world.PlaySound("button_click", 1, nullptr);
    player.Update(world, 1 / 60.0f);
    // Exact equality holds because both sides come from the same function with the same input,
    // such as 0.3 for 30.
    EXPECT_EQ(player.busGain(synth::Bus::Music), synth::Mixer::VolumeGain(static_cast<float>(c.music) / 100));
    EXPECT_EQ(player.busGain(synth::Bus::Effects), synth::Mixer::VolumeGain(static_cast<float>(c.effects) / 100));
    EXPECT_EQ(player.busGain(synth::Bus::Interface), synth::Mixer::VolumeGain(static_cast<float>(c.interface) / 100));
  }
  EXPECT_EQ(player.busGain(synth::Bus::Interface), 1.0f) << "full volume is the mix as made";
}

}  // namespace
