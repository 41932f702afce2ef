#pragma once
// The rewarded-video service as the game uses it, and the local stand-in behind it. A service
// initialises, loads one video for an ad unit, tells whether one is loaded, shows it, and raises
// five events on the main thread: loaded, failed to load, opening (the video covers the screen),
// rewarded (watched to the end) and closed.
//
// The stand-in needs no network: its "video" is a full-screen panel of the scene (a short spot
// for the game itself) with a count-down and a close control. Watching until the count-down ends
// earns the reward; closing before does not. Loading takes a moment of unscaled time, and can be
// made to fail (a setting, or `failLoads`), so the failure path can be played and tested. Its
// clocks count unscaled frames: the game is frozen while a video plays, and runs replay exactly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {

class Text;

enum class VideoEvent { Loaded, FailedToLoad, Opening, Rewarded, Closed };

// A request with no targeting: the only kind the game makes.
struct VideoRequest {};

class RewardedVideoService : public Component {
 public:
  using Listener = std::function<void()>;
  // Handlers run in the order they were added; the number takes one away again.
  int Subscribe(VideoEvent event, Listener listener);
  void Unsubscribe(int id);

  virtual void Initialize(std::function<void()> done) = 0;
  virtual void LoadAd(const VideoRequest& request, const std::string& adUnit) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  // A video covers the screen: frontends draw nothing of their own over it.
  virtual bool IsShowing() const = 0;

  // The scene's service, or null: the world keeps it as its one of the kind, so the frontends
  // and the buttons that ask every frame find it without a search.
  static RewardedVideoService* Of(const World& world);

  void Awake() override;

 protected:
  void Raise(VideoEvent event);

 private:
  struct Entry {
    int id;
    VideoEvent event;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

enum class VideoState { Idle, Loading, Loaded, Showing };

class LocalRewardedVideo : public RewardedVideoService {
 public:
  LocalRewardedVideo() { SetWantsUpdate(true); }
  ObjectRef panel;          // the full-screen video, shown while it plays
  Ref<Text> countDown;      // "Reward in 3", then what the reward is
  int loadFrames = 30;      // unscaled frames a load takes
  int watchFrames = 300;    // unscaled frames of the spot before the reward is earned
  bool failLoads = false;   // every load fails (no network)

  void Initialize(std::function<void()> done) override;
  void LoadAd(const VideoRequest& request, const std::string& adUnit) override;
  bool IsLoaded() const override { return state_ == VideoState::Loaded; }
  void Show() override;
  bool IsShowing() const override { return state_ == VideoState::Showing; }
  // The panel's close control: ends the video, earned or not.
  void Close();

  VideoState state() const { return state_; }
  bool earned() const { return earned_; }
  int framesLeft() const { return framesLeft_; }
  int loadsAsked() const { return loadsAsked_; }

  void Awake() override;
  void Update() override;

 private:
  void ShowCountDown();
  VideoState state_ = VideoState::Idle;
  bool earned_ = false;
  int framesLeft_ = 0;
  int loadsAsked_ = 0;
};

void RegisterRewardedVideo();

}  // namespace engine
