// The app's services on the real horde maps: the rewarded video behind the end panels' and the
// rest time's buttons (watched to the end, closed early, loading, failing with its growing
// retry), the pause panel by every road in, the shuffled music and the buttons' click.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "horde_harness.h"
#include "platform/engine/object.h"
#include "platform/engine/rewarded_video.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/ui.h"
#include "platform/kit/kit.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/shop/bombs_n_meds.h"
#include "rules/services/ad_manager_script.h"
#include "rules/services/button_sound_script.h"
#include "rules/services/pause_script.h"
#include "rules/services/play_music_script.h"
#include "rules_harness.h"

namespace {

using engine::LocalRewardedVideo;
using engine::VideoState;
using game::HordeManagerScript;
using rules_test::Game;

constexpr int kLoadFrames = 30, kWatchFrames = 300;  // the stand-in's, as the scenes set them
constexpr int kVictoryFramesAtSlowMotion = 201;       // 2 s of game time at a time scale of 0.6

struct Map {
  Game g;
  explicit Map(int scene = 1, bool videosFail = false) {
    g.world().device().videoLoadsFail = videosFail;
    g.world().LoadScene(scene);
    g.Run(rules_test::kStartUpFrames + 1);
  }
  LocalRewardedVideo& video() { return *g.Object("AdService").Get<LocalRewardedVideo>(); }
  game::AdManagerScript& ads() { return g.Only<game::AdManagerScript>(); }
  HordeManagerScript& horde() { return g.Only<HordeManagerScript>(); }
  bool Press(const std::string& path) { return g.Object(path).Get<engine::Button>()->Press(); }
  void Key(const char* input) {
    g.world().pendingInput().pressed.insert(input);
    g.Run(1);
  }
  float scale() { return g.world().timeScale(); }
  void Die() {
    kit::ApplyDamage(g.Object("Player_Survivor"), 100000);
    g.Run(2);
  }
};

TEST(Videos, AfterADeathTheVideoWatchedToTheEndPaysTheRewardsAgainOnceAndTheGameStaysFrozen) {
  Map m;
  m.g.Run(kLoadFrames);
  ASSERT_TRUE(m.video().IsLoaded());
  m.horde()._money_earned = 1200;
  m.horde().total_xp_gained_game = 340;
  m.Die();
  ASSERT_TRUE(m.g.Shown("HUD/Death_Panel"));
  EXPECT_EQ(m.g.Text("HUD/Death_Panel/Watch_Video/Watch_Video_Label"), "Watch a video: double rewards");
  const int money = m.g.prefs().GetInt("Dinheiro"), cash = m.horde()._cash;
  const float xp = m.horde().total_xp_gained_game;

  ASSERT_TRUE(m.Press("HUD/Death_Panel/Watch_Video"));
  EXPECT_TRUE(m.g.Shown("AdVideo"));
  EXPECT_EQ(m.scale(), 0);
  m.g.Run(kWatchFrames - 1);
  EXPECT_EQ(m.horde()._cash, cash) << "not before the end";
  EXPECT_EQ(m.g.Text("AdVideo/CountDown"), "Reward in 1");
  m.g.Run(1);
  EXPECT_TRUE(m.video().earned());
  EXPECT_EQ(m.horde()._cash, cash + 2000);
  EXPECT_EQ(m.g.prefs().GetInt("Dinheiro") - money, 1200);
  EXPECT_FLOAT_EQ(m.horde().total_xp_gained_game - xp, 340);
  EXPECT_TRUE(m.g.Shown("HUD/Death_Panel/RewardsDoubledDeath"));
  m.g.Run(120);  // waiting on the earned screen pays nothing more
  EXPECT_EQ(m.horde()._cash, cash + 2000);

  ASSERT_TRUE(m.Press("AdVideo/Close"));
  EXPECT_FALSE(m.g.Shown("AdVideo"));
  EXPECT_EQ(m.scale(), 0) << "the end panel's video leaves the game frozen";
  EXPECT_EQ(m.g.prefs().GetInt("Dinheiro") - money, 1200);

  // Nothing was asked after the close: the next press only loads, the one after shows.
  m.g.Run(2);
  EXPECT_EQ(m.g.Text("HUD/Death_Panel/Watch_Video/Watch_Video_Label"), "Loading a video...");
  ASSERT_TRUE(m.Press("HUD/Death_Panel/Watch_Video"));
  EXPECT_FALSE(m.g.Shown("AdVideo"));
  m.g.Run(kLoadFrames + 1);
  EXPECT_EQ(m.g.Text("HUD/Death_Panel/Watch_Video/Watch_Video_Label"), "Watch a video: double rewards");
  ASSERT_TRUE(m.Press("HUD/Death_Panel/Watch_Video"));
  EXPECT_TRUE(m.g.Shown("AdVideo"));
}

// The end panels offer their video only when it would pay something: after a death, experience
// or kill money to double; after a victory, always (the prize).
TEST(Videos, AnEndPanelOffersItsVideoOnlyWhenItWouldPay) {
  struct Case {
    int money;
    float xp;
    bool offered;
  } cases[] = {{0, 0, false}, {120, 0, true}, {0, 35, true}, {120, 35, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " $, " + std::to_string(c.xp) + " XP");
    Map m;
    m.g.Run(kLoadFrames);
    m.horde()._money_earned = c.money;
    m.horde().total_xp_gained_game = c.xp;
    m.Die();
    ASSERT_TRUE(m.g.Shown("HUD/Death_Panel"));
    EXPECT_EQ(m.g.Shown("HUD/Death_Panel/Watch_Video"), c.offered);
    EXPECT_EQ(m.Press("HUD/Death_Panel/Watch_Video"), c.offered);
  }
  Map m;
  m.horde().CallFinishGame();
  m.g.RunSeconds(4);
  ASSERT_TRUE(m.g.Shown("HUD/WinPanel"));
  EXPECT_TRUE(m.g.Shown("HUD/WinPanel/Watch_Video"));
}

TEST(Videos, AVideoClosedEarlyPaysNothing) {
  Map m;
  m.g.Run(kLoadFrames);
  m.horde()._money_earned = 10;  // something to double: the video is offered only when it pays
  m.Die();
  const int money = m.g.prefs().GetInt("Dinheiro"), cash = m.horde()._cash;
  ASSERT_TRUE(m.Press("HUD/Death_Panel/Watch_Video"));
  m.g.Run(kWatchFrames / 2);
  ASSERT_TRUE(m.Press("AdVideo/Close"));
  m.g.Run(kWatchFrames);
  EXPECT_FALSE(m.video().earned());
  EXPECT_EQ(m.horde()._cash, cash);
  EXPECT_EQ(m.g.prefs().GetInt("Dinheiro"), money);
  EXPECT_FALSE(m.g.Shown("HUD/Death_Panel/RewardsDoubledDeath"));
  EXPECT_EQ(m.scale(), 0);
}

TEST(Videos, TheRestTimesVideoFreezesThePlayAndResumesItWithTheCash) {
  Map m;
  m.horde().SkipShop();  // to the first wave; then its end opens a rest time
  ASSERT_TRUE(rules_test::WaitForWave(m.g, m.horde()));
  m.horde().Current_Zombies = 1;
  m.horde().AddBlingBling(0);
  m.g.Run(2);
  ASSERT_TRUE(m.g.Shown("HUD/SKIP/Watch_Cash"));
  const int cash = m.horde()._cash;
  ASSERT_TRUE(m.Press("HUD/SKIP/Watch_Cash"));
  const float t = m.g.world().time();
  m.g.Run(kWatchFrames + 10);
  EXPECT_EQ(m.g.world().time(), t) << "frozen while it plays";
  EXPECT_EQ(m.horde()._cash, cash + 2000);
  ASSERT_TRUE(m.Press("AdVideo/Close"));
  EXPECT_EQ(m.scale(), 1);
  m.g.Run(10);
  EXPECT_GT(m.g.world().time(), t);
}

// The last wave's end opens its rest-time controls just before the victory: they go with it, and
// no video, from any button, sets the map running again behind an end panel.
TEST(Videos, AGameThatHasEndedStaysStoppedAndAnswersOnlyItsEndPanel) {
  for (bool victory : {true, false}) {
    SCOPED_TRACE(victory ? "victory" : "death");
    Map m;
    m.g.Run(kLoadFrames);
    if (victory) {
      m.horde().Wave_Number = m.horde()._max_waves;
      m.horde().FinishWave();
      m.g.Run(kVictoryFramesAtSlowMotion);
      ASSERT_TRUE(m.g.Shown("HUD/WinPanel"));
    } else {
      m.Die();
      ASSERT_TRUE(m.g.Shown("HUD/Death_Panel"));
    }
    for (const char* hidden : {"HUD/SKIP", "HUD/SHOPBUTTON", "HUD/SHOP"}) EXPECT_FALSE(m.g.Shown(hidden)) << hidden;
    EXPECT_FALSE(m.g.Object("HUD/SKIP/Watch_Cash").Get<engine::Button>()->Press());
    // Even a video asked for as the rest time asks (0: resume when it closes).
    m.ads().ShowAdMenu(0);
    ASSERT_TRUE(m.g.Shown("AdVideo"));
    m.g.Run(kWatchFrames + 1);
    ASSERT_TRUE(m.Press("AdVideo/Close"));
    EXPECT_EQ(m.scale(), 0);
    const float t = m.g.world().time();
    m.g.Run(60);
    EXPECT_EQ(m.g.world().time(), t) << "the map stays stopped behind the panel";
  }
}

TEST(Videos, AFailedLoadIsAskedAgainAfterADelayThatDoublesToAMinuteAndStartsOverOnASuccess) {
  Map m(1, true);
  // Each failure's frame, and the frame of the request that follows it.
  std::vector<std::int64_t> failedAt, askedAt;
  m.video().Subscribe(engine::VideoEvent::FailedToLoad, [&] { failedAt.push_back(m.g.world().frame()); });
  int seen = m.video().loadsAsked();
  for (int f = 0; f < 60 * 200; ++f) {
    m.g.Run(1);
    if (m.video().loadsAsked() != seen) {
      seen = m.video().loadsAsked();
      askedAt.push_back(m.g.world().frame());
    }
    if (f == 60 * 5) m.Die();  // behind the death panel
    if (f == 60 * 8) {
      // ...and with the game frozen by a video's opening: the retries count frames, not game time.
      m.g.world().SetTimeScale(0);
    }
  }
  ASSERT_GE(askedAt.size(), 8u);
  const std::vector<int> want = {60, 120, 240, 480, 960, 1920, 3600, 3600};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(askedAt[i] - failedAt[i], want[i]) << "retry " << i;
  for (std::size_t i = 0; i < failedAt.size(); ++i) EXPECT_EQ(failedAt[i] - (i ? askedAt[i - 1] : failedAt[0] - kLoadFrames), kLoadFrames);

  // The network is back: the next retry loads, and the delay starts over from 1 s.
  m.video().failLoads = false;
  ASSERT_TRUE(m.g.RunUntil([&] { return m.video().IsLoaded(); }, 60 * 70));
  EXPECT_EQ(m.ads()._retry_frames, 60);
  EXPECT_EQ(m.ads()._retry_at, -1);
}

TEST(Pause, EscapeStartAndTheButtonPauseAndContinueTheGameAndTheMenuRunsAgain) {
  Map m;
  m.Key("back");  // B on a gamepad: the medkit here, never the pause
  EXPECT_FALSE(m.g.Shown("HUD/PausePanel"));
  m.Key("pause");  // Escape, or Start on a gamepad
  EXPECT_TRUE(m.g.Shown("HUD/PausePanel"));
  EXPECT_EQ(m.scale(), 0);
  const float t = m.g.world().time();
  m.g.Run(120);
  EXPECT_EQ(m.g.world().time(), t);
  m.Key("pause");
  EXPECT_FALSE(m.g.Shown("HUD/PausePanel"));
  EXPECT_EQ(m.scale(), 1);

  m.Key("focus_lost");  // the window losing its focus
  EXPECT_TRUE(m.g.Shown("HUD/PausePanel"));
  m.Key("focus_lost");  // again, while paused: nothing changes
  m.Key("grenade");     // nor do the game's own keys behind the panel
  EXPECT_EQ(m.g.Only<game::BombsNMeds>()._bombs, 2);
  ASSERT_TRUE(m.Press("HUD/PausePanel/Box/Continue"));
  EXPECT_EQ(m.scale(), 1);

  ASSERT_TRUE(m.Press("HUD/PAUSE_BUTTON"));  // a tap on a touch screen, or a click
  ASSERT_TRUE(m.Press("HUD/PausePanel/Box/Main_Menu"));
  m.g.Run(2);
  EXPECT_EQ(m.g.world().currentScene(), 0);
  EXPECT_EQ(m.scale(), 1);
}

// The pause panel's music switch keeps its words and shows by its colour and mark whether the
// map's music plays, as the panel opens and after every press.
TEST(Pause, TheMusicSwitchShowsWhetherTheMusicPlays) {
  for (int stored : {1, 0}) {
    SCOPED_TRACE(stored);
    Game g;
    g.prefs().SetInt("MusicON", stored);
    g.world().LoadScene(1);
    g.Run(rules_test::kStartUpFrames + 1);
    const auto& pause = g.Only<game::PauseScript>();
    const std::string button = "HUD/PausePanel/Box/Music_Button";
    auto on = [&] {
      const engine::Color c = g.Object(button).Get<engine::Image>()->color;
      const std::string mark = g.Object(button + "/Mark").Get<engine::Image>()->sprite;
      const bool lit = c.r == pause.on.r && c.g == pause.on.g && c.b == pause.on.b;
      EXPECT_EQ(mark, lit ? "check" : "close");
      return lit;
    };
    ASSERT_TRUE(g.Object("HUD/PAUSE_BUTTON").Get<engine::Button>()->Press());
    EXPECT_EQ(on(), stored == 1);
    ASSERT_TRUE(g.Object(button).Get<engine::Button>()->Press());
    EXPECT_EQ(on(), stored == 0);
    EXPECT_EQ(g.prefs().GetInt("MusicON"), 1 - stored);
    EXPECT_EQ(g.Text(button + "/Music_Button_Label"), "Music on / off");
    ASSERT_TRUE(g.Object(button).Get<engine::Button>()->Press());
    EXPECT_EQ(on(), stored == 1);
  }
}

TEST(Pause, NoPauseOverAnEndPanelOrAVideo) {
  Map m;
  m.g.Run(kLoadFrames);
  m.horde()._money_earned = 10;  // something to double: the video is offered only when it pays
  m.Die();
  m.Key("pause");
  EXPECT_FALSE(m.g.Shown("HUD/PausePanel")) << "nothing to pause once the game is over";
  ASSERT_TRUE(m.Press("HUD/Death_Panel/Watch_Video"));
  m.Key("focus_lost");
  EXPECT_FALSE(m.g.Shown("HUD/PausePanel"));
  EXPECT_EQ(m.scale(), 0);
}

TEST(Pause, TheTutorialsGuideIsPutAwayAndComesBackOnlyIfItWasShowing) {
  for (bool showing : {true, false}) {
    SCOPED_TRACE(showing);
    Map m(5);
    m.g.RunSeconds(1);
    engine::Object& guide = m.g.Object("TutorialUI/Dialog");
    guide.SetActive(showing);
    m.Key("pause");
    EXPECT_FALSE(guide.activeSelf());
    m.Key("pause");
    EXPECT_EQ(guide.activeSelf(), showing);
  }
}

TEST(Music, TheHordeTracksShuffleWithoutRepeatsAndTheSwitchOnlyChangesTheVolume) {
  // Tracks of a second each (clips the lengths table does not know), to see many changes.
  Game g;
  const nlohmann::json scene = {{"name", "music"},
                                {"objects",
                                 {{{"name", "Music"},
                                   {"components",
                                    {{"AudioSource", {{"loop", true}}},
                                     {"PlayMusicScript", {{"Musics", {"t0", "t1", "t2", "t3"}}, {"_audiosource", "Music"}}}}}}}}};
  g.LoadText(scene.dump());
  g.Run(1);
  auto& music = g.Only<game::PlayMusicScript>();
  auto* source = g.Object("Music").Get<engine::AudioSource>();
  EXPECT_FLOAT_EQ(source->volume, 0.07f);
  std::vector<std::string> played{source->clip};
  for (int s = 0; s < 300; ++s) {
    g.RunSeconds(1);
    played.push_back(source->clip);
  }
  std::set<std::string> heard(played.begin(), played.end());
  EXPECT_EQ(heard, (std::set<std::string>{"t0", "t1", "t2"})) << "the first three only";
  for (std::size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "at track " << i;

  const std::string now = source->clip;
  music.ChangeMusicState();
  EXPECT_EQ(source->volume, 0);
  EXPECT_EQ(g.prefs().GetInt("MusicON"), 0);
  music.ChangeMusicState();
  EXPECT_FLOAT_EQ(source->volume, 0.07f);
  EXPECT_EQ(g.prefs().GetInt("MusicON"), 1);
  EXPECT_EQ(source->clip, now) << "switched back on, the track goes on";
  music._music = 3;  // a damaged setting: the switch does nothing
  music.ChangeMusicState();
  EXPECT_FLOAT_EQ(source->volume, 0.07f);
}

TEST(Music, TheMapsPlayTheirTracksByTheProfilesSwitch) {
  for (int on : {1, 0}) {
    Game g;
    g.prefs().SetInt("MusicON", on);
    g.world().LoadScene(8);
    g.Run(rules_test::kStartUpFrames + 1);
    auto* source = g.Object("Music").Get<engine::AudioSource>();
    EXPECT_EQ(source->clip.rfind("music_horde_", 0), 0u) << source->clip;
    EXPECT_TRUE(source->isPlaying);
    EXPECT_FLOAT_EQ(source->volume, on ? 0.07f : 0.0f);
  }
}

TEST(ButtonSounds, EveryButtonOfTheMenuAndTheMapsClicksOnAPress) {
  for (int scene : {0, 1}) {
    SCOPED_TRACE(scene);
    Game g;
    g.world().LoadScene(scene);
    g.Run(3);
    const auto buttons = g.world().FindComponents<engine::Button>(true);
    ASSERT_FALSE(buttons.empty());
    for (engine::Button* b : buttons) EXPECT_TRUE(b->object().Get<game::ButtonSoundScript>()) << b->object().path();
    engine::Button* press = scene == 0 ? g.Object("Canvas/Buttons/Play_Button").Get<engine::Button>()
                                       : g.Object("HUD/PAUSE_BUTTON").Get<engine::Button>();
    g.world().DrainSounds();
    ASSERT_TRUE(press->Press());
    int clicks = 0;
    for (const auto& s : g.world().DrainSounds())
      if (s.clip == "button_click") {
        ++clicks;
        EXPECT_FLOAT_EQ(s.volume, 0.5f);
      }
    EXPECT_EQ(clicks, 1);
  }
}

}  // namespace
