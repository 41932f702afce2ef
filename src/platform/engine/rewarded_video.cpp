/*
 * Keeps a list of video listeners and plays a pretend rewarded video through the states idle,
 * loading, loaded, showing and back to idle. LoadAd and Show only start a step; Update then counts
 * its frames down and raises the resulting event. Both steps share one frame counter, which works
 * because a single state is active at a time. After the reward is earned the video stays up until
 * Close is called.
 */
#include "platform/engine/rewarded_video.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace engine {

namespace {
constexpr const char* kRewardIn = "video.reward_in";    // "Reward in {0}"
constexpr const char* kRewardEarned = "video.earned";   // the reward is earned: close to go on
}  // namespace

int RewardedVideoService::Subscribe(VideoEvent event, Listener listener) {
  listeners_.push_back({nextId_, event, std::move(listener)});
  return nextId_++;
}

void RewardedVideoService::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void RewardedVideoService::Raise(VideoEvent event) {
  // A handler may subscribe or unsubscribe: run a copy.
  const std::vector<Entry> now = listeners_;
  // A listener removed by an earlier handler still runs in this round, and one added now waits for
  // the next event.
  for (const Entry& e : now)
    if (e.event == event && e.listener) e.listener();
}

RewardedVideoService* RewardedVideoService::Of(const World& world) { return world.Unique<RewardedVideoService>(); }

void RewardedVideoService::Awake() {
  if (!world().ClaimUnique<RewardedVideoService>(*this)) LogWarning("'" + object().path() + "': a second video service, not used");
}

void LocalRewardedVideo::Awake() {
  RewardedVideoService::Awake();
  // The device setting can only switch failure on; a failLoads already set stays set.
  if (world().device().videoLoadsFail) failLoads = true;
}

void LocalRewardedVideo::Initialize(std::function<void()> done) {
  if (done) done();
}

void LocalRewardedVideo::LoadAd(const VideoRequest&, const std::string&) {
  ++loadsAsked_;
  // A load asked for while one is loaded or playing changes nothing; one under way goes on.
  if (state_ != VideoState::Idle) return;
  state_ = VideoState::Loading;
  framesLeft_ = loadFrames;
}

void LocalRewardedVideo::Show() {
  if (state_ != VideoState::Loaded) return;
  state_ = VideoState::Showing;
  earned_ = false;
  framesLeft_ = watchFrames;
  if (Object* p = panel.Get()) p->SetActive(true);
  ShowCountDown();
  Raise(VideoEvent::Opening);
}

void LocalRewardedVideo::Close() {
  if (state_ != VideoState::Showing) return;
  // The state is idle before Closed is raised, so a handler can ask for the next load at once.
  // earned_ keeps its value until the next Show.
  state_ = VideoState::Idle;
  if (Object* p = panel.Get()) p->SetActive(false);
  Raise(VideoEvent::Closed);
}

void LocalRewardedVideo::Update() {
  switch (state_) {
    case VideoState::Loading:
      // With loadFrames at 30 the load ends on the 30th update; zero or less ends it on the first.
      if (--framesLeft_ > 0) return;
      if (failLoads) {
        state_ = VideoState::Idle;
        Raise(VideoEvent::FailedToLoad);
      } else {
        state_ = VideoState::Loaded;
        Raise(VideoEvent::Loaded);
      }
      return;
    case VideoState::Showing:
      if (earned_) return;
      if (--framesLeft_ <= 0) {
        // Set before the label is refreshed, since ShowCountDown picks its text by this flag.
        earned_ = true;
        ShowCountDown();
        Raise(VideoEvent::Rewarded);
        return;
      }
      if (framesLeft_ % kFramesPerSecond == 0) ShowCountDown();
      return;
    default: return;
  }
}

void LocalRewardedVideo::ShowCountDown() {
  Text* t = countDown.Get();
  if (!t) return;
  if (earned_) {
    t->text = Localized(world(), kRewardEarned);
    return;
  }
  // Rounds up, so the label never reads 0 while frames remain: at 60 frames a second, 300 and 241
  // both give 5, and 240 gives 4.
  const int seconds = (std::max(framesLeft_, 0) + kFramesPerSecond - 1) / kFramesPerSecond;
  t->text = Localized(world(), kRewardIn, {std::to_string(seconds)});
}

void RegisterRewardedVideo() {
  using V = LocalRewardedVideo;
  Registry::Instance()
      .Register<V>("LocalRewardedVideo")
      .Field("panel", &V::panel)
      .Field("countDown", &V::countDown)
      .Field("loadFrames", &V::loadFrames)
      .Field("watchFrames", &V::watchFrames)
      .Field("failLoads", &V::failLoads)
      .Computed("state", [](const V& v) { return static_cast<int>(v.state()); })
      .Computed("loaded", [](const V& v) { return v.IsLoaded(); })
      .Computed("earned", [](const V& v) { return v.earned(); })
      .Computed("framesLeft", [](const V& v) { return v.framesLeft(); })
      .Computed("loadsAsked", [](const V& v) { return v.loadsAsked(); })
      .Method("Close", &V::Close);
}

}  // namespace engine
