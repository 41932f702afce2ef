#pragma once
// The novice bot's senses and hands: what a new player sees, knows of the map, and does with the
// aim and the trigger. The expert bot has none of these limits.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace kit {
class GridData;
}  // namespace kit

namespace app {

// A new player's eyes and hands. It notices a zombie a moment after the screen shows it, knows
// of the map only the cells the screen has shown it (the rest it takes for open floor), aims off
// by some degrees and corrects as a hand does, fires in bursts, and takes in a hit a moment after
// it lands. Its chances come from a generator of its own seeded from the game's seed, so a game
// replays and the game's own draws are left as they were.
class NoviceSenses {
 public:
  explicit NoviceSenses(std::uint64_t seed);

  // Once a decision, before the rest: the screen as the view camera shows it, the cells it shows,
  // and the player's health at this moment (taken in later).
  void Update(engine::World& world, float now, int health);
  bool OnScreen(engine::Vec3 p) const;
  // Whether a zombie at `at` is noticed now; `since` keeps the game time it came on screen (-1
  // while off it).
  bool Notices(float& since, engine::Vec3 at, float now);
  // The map as it knows it: non-zero for a cell the screen has shown (by row, then column).
  const std::vector<std::uint8_t>& known() const { return known_; }

  // The player's health as it has taken it in, a reaction time late.
  int FeltHealth() const { return felt_; }
  // True for a while after a hit has been taken in: it backs off.
  bool Flinching(float now) const { return now < flinchUntil_; }

  // The aim its hand gives for a wanted direction: off by an error drawn on a new target that it
  // corrects over a few tenths of a second, turned no faster than a wrist turns.
  engine::Vec2 Aim(engine::Vec2 wanted, bool newTarget, float now);
  // Whether the aim is near enough the wanted direction for it to pull the trigger.
  bool OnTarget(engine::Vec2 wanted) const;
  // Whether the finger holds the trigger at this decision: bursts and pauses, taps for a
  // semi-automatic weapon; nothing while the aim is off the target.
  bool Trigger(bool onTarget, bool automatic, float now);

  // Whether its feet may change course now: no sooner than a reaction time after the last change.
  bool MayTurn(float now);
  // Where it walks when no zombie is in sight: where one was last seen, else a spot of the map it
  // picks and keeps for a while.
  engine::Vec3 WanderGoal(const kit::GridData* grid, engine::Vec3 p, float now);

 private:
  float Draw(float lo, float hi) { return random_.RangeFloat(lo, hi); }

  engine::Random random_;
  // The screen's rectangle on the ground, metres.
  float left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
  bool screen_ = false;
  std::vector<std::uint8_t> known_;
  int knownWidth_ = 0, knownHeight_ = 0;
  // Health samples (game time, health), oldest first, and the one taken in.
  std::deque<std::pair<float, int>> health_;
  int felt_ = -1;
  float flinchUntil_ = -1;
  // The aim: its angle in radians, the error being corrected and the hand's tremor.
  float aimAngle_ = 0;
  float error_ = 0, tremor_ = 0, tremorUntil_ = -1;
  float lastAim_ = -1;
  // The trigger's rhythm.
  float burstEnds_ = -1, pauseEnds_ = -1;
  int tap_ = 0;
  // The last zombie it noticed, and the spot it walks to when none is in sight.
  engine::Vec3 lastSeenAt_;
  float lastSeenTime_ = -1;
  engine::Vec3 wander_;
  float wanderUntil_ = -1;
  float nextTurn_ = -1;
};

}  // namespace app
