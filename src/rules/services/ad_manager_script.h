#pragma once
// The bridge between a horde map and the rewarded-video service: keeps one video loaded, shows
// it when a panel's button asks, freezes the game while it plays, and pays the prize through the
// horde manager when the service says it was watched. A failed load is asked again after a delay
// that doubles from 1 s to 60 s (counted in unscaled frames, so it runs behind the end panels'
// frozen time and replays exactly) and starts over at the next load that works.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class RewardedVideoService;
}

namespace game {

class AdManagerScript : public engine::Component {
 public:
  AdManagerScript() { SetWantsUpdate(true); }
  std::string appID;       // empty: the game's setting
  std::string rewardedAd;  // empty: the game's setting
  int premio = 0;          // the last show request's argument; 0: the game resumes when the video closes
  engine::Ref<engine::RewardedVideoService> _rewardVideo;
  int _retry_frames = 0;   // unscaled frames before the next retry of a failed load
  std::int64_t _retry_at = -1;  // the frame of that retry; -1: none waiting

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RequestRewardedFirst();
  void ShowAdMenu(int x);
  void GiveReward();
  void HandleOnAdRewarded();
  void HandleOnAdOpening();
  void HandleOnAdClosed();
  void HandleOnAdFailedToLoad();
  void HandleOnAdLoaded();

 private:
  std::vector<int> subscriptions_;
};

void RegisterAdManagerScript();

}  // namespace game
