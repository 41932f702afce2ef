// Sound on SDL's dummy audio device: the world's one-shots play and are taken, a clip the synth
// lacks is reported once, and the looping music source selects the music track.
#include "frontend_test_util.h"
#include "frontend/sdl/audio_player.h"
#include "platform/engine/log.h"

namespace {

struct AudioTest : ::testing::Test {
  void SetUp() override {
    game::RegisterAllComponents();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    frontend_test::KeepTheSessionBusOut();
    engine::SetLogEcho(false);
    if (!player.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
    player.WaitForClips();
    engine::DrainLog();
  }
  void TearDown() override {
    engine::SetLogEcho(true);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
  }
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
  player.Update(world, 1 / 60.0f);
  EXPECT_EQ(player.playedThisFrame(), 0) << "a sound played twice";
}

TEST_F(AudioTest, ACrowdOfOneClipIsCapped) {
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
  for (const auto& line : engine::DrainLog()) mentions += line.find("kazoo_solo") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  EXPECT_TRUE(world.frameSounds().empty());
}

TEST_F(AudioTest, TheLoopingSourceChoosesTheMusic) {
  engine::Object* o = world.CreateObject("Music");
  auto* music = o->Add<engine::AudioSource>();
  music->clip = "music_wave";
  music->loop = true;
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "") << "a source that is not playing plays no music";
  music->Play();
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "music_wave");
  music->clip = "music_rest";
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "music_rest");
  o->SetActive(false);
  player.Update(world, 0.1f);
  EXPECT_EQ(player.music(), "") << "music goes with its source";
}

}  // namespace
