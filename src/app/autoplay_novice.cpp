#include "app/autoplay_novice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/hash.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/kit/map_grid.h"

namespace app {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180;

// A new player, in seconds of game time, degrees and metres.
constexpr float kNoticeSeconds = 0.3f;    // from a zombie's coming on screen to its being noticed
constexpr float kReactSeconds = 0.3f;     // from a hit to its being taken in
constexpr float kFlinchSeconds = 0.6f;    // it backs off this long once a hit is taken in
constexpr float kAimError = 8;            // degrees off on a new target, give or take a quarter
constexpr float kCorrectSeconds = 0.35f;  // the error shrinks by e in this time
constexpr float kTremor = 1.5f;           // degrees the hand wavers either way once on target...
constexpr float kTremorSeconds = 0.2f;    // ...changing this often
constexpr float kTurnSpeed = 400;         // degrees a second the wrist turns the aim at most
constexpr float kOnTarget = 12;           // degrees off within which it pulls the trigger
constexpr float kBurstMin = 0.35f, kBurstMax = 0.8f;  // seconds a burst lasts
constexpr float kPauseMin = 0.2f, kPauseMax = 0.5f;   // seconds between bursts
constexpr int kTapEvery = 3;              // decisions from one tap of a semi-automatic trigger to the next
constexpr float kStepSeconds = 0.25f;     // from one change of its walk to the next
constexpr float kLastSeenSeconds = 8;     // it walks to where a zombie was last seen for this long
constexpr float kWanderSeconds = 12;      // it keeps a spot of its own choosing this long at most
constexpr float kWanderReached = 2;       // metres from that spot that count as there
constexpr int kWanderDraws = 20;          // draws of a spot before it takes the last

float Wrap(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

}  // namespace

NoviceSenses::NoviceSenses(std::uint64_t seed) : random_(engine::Mix64(seed ^ 0x6E6F76696365ull)) {}

void NoviceSenses::Update(engine::World& world, float now, int health) {
  screen_ = false;
  if (const engine::Camera* view = engine::ViewCamera(world)) {
    const engine::Vec3 c = view->object().position();
    const float half = view->orthographicSize;
    const engine::Device& d = world.device();
    const float wide = half * static_cast<float>(d.screenWidth) / static_cast<float>(std::max(1, d.screenHeight));
    left_ = c.x - wide, right_ = c.x + wide, bottom_ = c.z - half, top_ = c.z + half;
    screen_ = true;
  }
  if (const kit::MapGrid* map = kit::FindMapGrid(world); map && map->grid() && screen_) {
    const kit::GridData& g = *map->grid();
    if (g.width() != knownWidth_ || g.height() != knownHeight_) {
      knownWidth_ = g.width(), knownHeight_ = g.height();
      known_.assign(static_cast<std::size_t>(knownWidth_ * knownHeight_), 0);
    }
    const int c0 = std::max(0, g.ColOf(left_)), c1 = std::min(knownWidth_ - 1, g.ColOf(right_));
    const int r0 = std::max(0, g.RowOf(top_)), r1 = std::min(knownHeight_ - 1, g.RowOf(bottom_));
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) known_[static_cast<std::size_t>(r * knownWidth_ + c)] = 1;
  }
  // What it took in is the health of a reaction time ago; a fall in it is a hit taken in.
  health_.emplace_back(now, health);
  int felt = felt_ < 0 ? health : felt_;
  while (!health_.empty() && health_.front().first <= now - kReactSeconds) {
    felt = health_.front().second;
    health_.pop_front();
  }
  if (felt_ >= 0 && felt < felt_) flinchUntil_ = now + kFlinchSeconds;
  felt_ = felt;
}

bool NoviceSenses::OnScreen(engine::Vec3 p) const {
  return screen_ && p.x >= left_ && p.x <= right_ && p.z >= bottom_ && p.z <= top_;
}

bool NoviceSenses::Notices(float& since, engine::Vec3 at, float now) {
  if (!OnScreen(at)) {
    since = -1;
    return false;
  }
  if (since < 0) since = now;
  if (now - since < kNoticeSeconds) return false;
  lastSeenAt_ = at;
  lastSeenTime_ = now;
  return true;
}

engine::Vec2 NoviceSenses::Aim(engine::Vec2 wanted, bool newTarget, float now) {
  const float dt = lastAim_ < 0 ? 0 : now - lastAim_;
  lastAim_ = now;
  if (newTarget) error_ = (random_.RangeInt(0, 2) ? 1.0f : -1.0f) * Draw(0.75f, 1.25f) * kAimError * kDegree;
  error_ *= std::exp(-dt / kCorrectSeconds);
  if (now >= tremorUntil_) {
    tremor_ = Draw(-kTremor, kTremor) * kDegree;
    tremorUntil_ = now + kTremorSeconds;
  }
  if (wanted.Length() > 0) {
    const float goal = std::atan2(wanted.y, wanted.x) + error_ + tremor_;
    const float turn = Wrap(goal - aimAngle_), most = kTurnSpeed * kDegree * dt;
    aimAngle_ = Wrap(aimAngle_ + std::clamp(turn, -most, most));
  }
  return {std::cos(aimAngle_), std::sin(aimAngle_)};
}

bool NoviceSenses::OnTarget(engine::Vec2 wanted) const {
  return wanted.Length() > 0 && std::abs(Wrap(std::atan2(wanted.y, wanted.x) - aimAngle_)) <= kOnTarget * kDegree;
}

bool NoviceSenses::Trigger(bool onTarget, bool automatic, float now) {
  if (!onTarget) return false;
  if (now >= burstEnds_) {
    if (now < pauseEnds_) return false;
    burstEnds_ = now + Draw(kBurstMin, kBurstMax);
    pauseEnds_ = burstEnds_ + Draw(kPauseMin, kPauseMax);
    tap_ = 0;
  }
  if (automatic) return true;
  return tap_++ % kTapEvery == 0;
}

bool NoviceSenses::MayTurn(float now) {
  if (now < nextTurn_) return false;
  nextTurn_ = now + kStepSeconds;
  return true;
}

engine::Vec3 NoviceSenses::WanderGoal(const kit::GridData* grid, engine::Vec3 p, float now) {
  if (lastSeenTime_ >= 0 && now - lastSeenTime_ < kLastSeenSeconds && p.FlatDistance(lastSeenAt_) > kWanderReached)
    return lastSeenAt_;
  if (now < wanderUntil_ && p.FlatDistance(wander_) > kWanderReached) return wander_;
  wanderUntil_ = now + kWanderSeconds;
  if (!grid) return wander_ = p;
  // A spot anywhere on the map that it does not know to be a wall.
  for (int k = 0; k < kWanderDraws; ++k) {
    const int c = random_.RangeInt(0, grid->width()), r = random_.RangeInt(0, grid->height());
    wander_ = grid->CenterOf(c, r);
    const std::size_t i = static_cast<std::size_t>(r * grid->width() + c);
    const bool knownWall = i < known_.size() && known_[i] && !kit::CellWalkable(grid->At(c, r));
    if (!knownWall) break;
  }
  return wander_;
}

}  // namespace app
