#pragma once
// The routines of one world: owns the coroutine frames, knows each routine's owner, and resumes
// the routines whose waits end on a frame, in the order the waits began.
#include <cstdint>
#include <queue>
#include <vector>

#include "platform/engine/game_clock.h"
#include "platform/engine/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes a routine that has not run yet; Resume runs it to its first wait.
  std::uint32_t Adopt(Routine::Handle h, Component& owner);
  void Resume(std::uint32_t slot);
  // Ends the owner's routines; one on the call stack ends when it next waits or returns.
  void Stop(Component& owner);
  // The owner is going: a routine of it still on the call stack must not touch it again.
  void Forget(const Component& owner);
  // The waits, as the awaitables ask for them (seconds of scaled time, or a frame).
  void WaitScaled(std::uint32_t slot, float seconds);
  void WaitNextFrame(std::uint32_t slot);
  // Resumes every routine whose wait ends on the clock's current frame.
  void ResumeDue();
  int count() const { return live_; }

 private:
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    bool running = false;
    bool cancelled = false;
  };
  struct Waiter {
    std::int64_t wake;
    std::uint64_t seq;
    std::uint32_t slot, generation;
    std::int64_t minFrame;  // never on the frame the wait began
    bool operator>(const Waiter& o) const { return wake != o.wake ? wake > o.wake : seq > o.seq; }
  };
  using WaiterQueue = std::priority_queue<Waiter, std::vector<Waiter>, std::greater<Waiter>>;

  void Free(std::uint32_t slot);
  void Collect(WaiterQueue& q, std::int64_t now, std::vector<Waiter>& due);

  const GameClock& clock_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  int live_ = 0;
  std::uint64_t waitSeq_ = 0;
  WaiterQueue scaled_;
  std::vector<Waiter> nextFrame_;
};

}  // namespace engine
