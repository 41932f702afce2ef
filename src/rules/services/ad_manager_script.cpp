/*
 * Connects a horde map to the rewarded-video service through events. Start subscribes the handlers
 * and asks for the first video; after that the service's events drive the rest: opening freezes
 * time, a reward pays the prize, closing may resume the game, and a failed load sets a frame at
 * which Update asks again. The service may be absent, so each use tests its reference first.
 */
#include "rules/services/ad_manager_script.h"

#include <algorithm>

#include "platform/engine/reflection.h"
#include "platform/engine/rewarded_video.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

namespace {
constexpr int kPrize = 2000;                                   // game cash for a watched video
constexpr int kFirstRetryFrames = engine::kFramesPerSecond;    // 1 s
constexpr int kLongestRetryFrames = 60 * engine::kFramesPerSecond;  // 60 s
constexpr float kFrozen = 0, kRunning = 1;                     // time scales
}  // namespace

void AdManagerScript::Awake() {
  if (engine::RewardedVideoService* s = engine::RewardedVideoService::Of(world())) s->Initialize(nullptr);
}

void AdManagerScript::Start() {
  // A value already set on the component wins; the device's setting only fills an empty one.
  if (appID.empty()) appID = world().device().Setting("rewarded_video.app_id");
  if (rewardedAd.empty()) rewardedAd = world().device().Setting("rewarded_video.ad_unit");
  engine::RewardedVideoService* s = engine::RewardedVideoService::Of(world());
  if (s) {
    _rewardVideo = s->RefTo(s);
    // The callbacks hold this reference instead of `this`, so an event that arrives after the
    // component is gone finds nothing and does nothing.
    auto self = RefTo(this);
    auto on = [&](engine::VideoEvent e, void (AdManagerScript::*handler)()) {
      subscriptions_.push_back(s->Subscribe(e, [self, handler] {
        if (AdManagerScript* m = self.Get()) (m->*handler)();
      }));
    };
    on(engine::VideoEvent::Rewarded, &AdManagerScript::HandleOnAdRewarded);
    on(engine::VideoEvent::Opening, &AdManagerScript::HandleOnAdOpening);
    on(engine::VideoEvent::Closed, &AdManagerScript::HandleOnAdClosed);
    on(engine::VideoEvent::FailedToLoad, &AdManagerScript::HandleOnAdFailedToLoad);
    on(engine::VideoEvent::Loaded, &AdManagerScript::HandleOnAdLoaded);
  }
  premio = 0;
  // Has to precede the request: a failure reported during that call doubles this number, and
  // doubling 0 would stay 0. The subscriptions come earlier for the same reason, so that no event
  // of the first load is missed.
  _retry_frames = kFirstRetryFrames;
  RequestRewardedFirst();
}

void AdManagerScript::OnDestroy() {
  if (engine::RewardedVideoService* s = _rewardVideo.Get())
    for (int id : subscriptions_) s->Unsubscribe(id);
  subscriptions_.clear();
}

void AdManagerScript::Update() {
  // Every frame, frozen or not: the retry's delay is counted in frames, not in game time.
  if (_retry_at >= 0 && world().frame() >= _retry_at) {
    // Cleared before asking, so that a failure reported during the request can set a new retry
    // frame without it being wiped here.
    _retry_at = -1;
    RequestRewardedFirst();
  }
}

void AdManagerScript::RequestRewardedFirst() {
  if (engine::RewardedVideoService* s = _rewardVideo.Get()) s->LoadAd(engine::VideoRequest{}, rewardedAd);
}

void AdManagerScript::ShowAdMenu(int x) {
  // Stored before the video is shown because HandleOnAdClosed reads it. When no video is loaded
  // this press only asks for one.
  premio = x;
  engine::RewardedVideoService* s = _rewardVideo.Get();
  if (s && s->IsLoaded())
    s->Show();
  else
    RequestRewardedFirst();
}

void AdManagerScript::GiveReward() {
  if (HordeManagerScript* h = HordeManagerScript::Instance(world())) h->PrizeMoneyShop(kPrize);
}

void AdManagerScript::HandleOnAdRewarded() { GiveReward(); }
void AdManagerScript::HandleOnAdOpening() { world().SetTimeScale(kFrozen); }

void AdManagerScript::HandleOnAdClosed() {
  // A game that has ended stays stopped whichever button the video came from.
  const HordeManagerScript* h = HordeManagerScript::Instance(world());
  const bool ended = h && (h->GAME_ENDED || h->_player_died);
  // A nonzero argument to ShowAdMenu leaves time frozen after the video. With no horde manager
  // `ended` is false, and only premio decides.
  if (premio == 0 && !ended) world().SetTimeScale(kRunning);
}

void AdManagerScript::HandleOnAdFailedToLoad() {
  // Asking again at once would be a tight loop of requests with no network.
  _retry_at = world().frame() + _retry_frames;
  // The current delay is used first and doubled afterwards, so repeated failures wait 1, 2, 4, 8,
  // 16, 32 and then 60 seconds, as 64 is cut to the limit.
  _retry_frames = std::min(2 * _retry_frames, kLongestRetryFrames);
}

void AdManagerScript::HandleOnAdLoaded() {
  // The next failure starts again from one second, and a retry still waiting is dropped because a
  // video is now there.
  _retry_frames = kFirstRetryFrames;
  _retry_at = -1;
}

void RegisterAdManagerScript() {
  using A = AdManagerScript;
  engine::Registry::Instance()
      .Register<A>("AdManagerScript")
      .Field("appID", &A::appID)
      .Field("rewardedAd", &A::rewardedAd)
      .Field("premio", &A::premio)
      .Field("_retry_frames", &A::_retry_frames)
      .Computed("_retry_at", [](const A& a) { return a._retry_at; })
      .Computed("videoLoaded", [](const A& a) {
        const engine::RewardedVideoService* s = a._rewardVideo.Get();
        return s && s->IsLoaded();
      })
      .Method("RequestRewardedFirst", &A::RequestRewardedFirst)
      .Method("ShowAdMenu", &A::ShowAdMenu)
      .Method("GiveReward", &A::GiveReward);
}

}  // namespace game
