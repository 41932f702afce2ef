/*
 * Keeps coroutines in numbered slots that are reused once freed. Adopt stores a handle and writes
 * its slot and scheduler into the promise, so that a co_await inside the routine can queue a
 * waiter; ResumeDue later collects the waiters that are due and resumes them. A waiter carries its
 * slot's generation, which Free changes, so a wait left behind by an ended routine matches
 * nothing.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (Slot& s : slots_)
    if (s.handle) s.handle.destroy();
}

std::uint32_t RoutineScheduler::Adopt(Routine::Handle h, Component& owner) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[slot];
  s.handle = h;
  s.owner = &owner;
  s.running = false;
  s.cancelled = false;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  owner.routines_.push_back(slot);
  ++live_;
  return slot;
}

void RoutineScheduler::Resume(std::uint32_t slot) {
  Routine::Handle h = slots_[slot].handle;
  slots_[slot].running = true;
  h.resume();
  Slot& s = slots_[slot];  // the table may have grown meanwhile
  s.running = false;
  if (h.done() || s.cancelled) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        LogError(std::string("a routine failed: ") + e.what());
      } catch (...) {
        LogError("a routine failed");
      }
    }
    Free(slot);
  }
}

void RoutineScheduler::Free(std::uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.handle) return;
  s.handle.destroy();
  s.handle = nullptr;
  if (s.owner) {
    auto& list = s.owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
  }
  s.owner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(slot);
  --live_;
}

void RoutineScheduler::Stop(Component& owner) {
  // A copy, because Free erases the slot from the list being walked.
  auto slots = owner.routines_;
  for (std::uint32_t slot : slots) {
    Slot& s = slots_[slot];
    if (s.owner != &owner) continue;
    // A running frame cannot be destroyed under itself, so it is marked; its next wait queues
    // nothing and Resume frees it.
    if (s.running)
      s.cancelled = true;
    else
      Free(slot);
  }
}

void RoutineScheduler::Forget(const Component& owner) {
  for (Slot& s : slots_)
    if (s.owner == &owner) s.owner = nullptr;
}

void RoutineScheduler::WaitScaled(std::uint32_t slot, float seconds) {
  if (slots_[slot].cancelled) return;
  // A wait of 0 seconds begun on frame 10 is due by time at once, but minFrame holds it until
  // frame 11.
  scaled_.push({clock_.time + SecondsToUnits(seconds), ++waitSeq_, slot, slots_[slot].generation, clock_.frame + 1});
}

void RoutineScheduler::WaitNextFrame(std::uint32_t slot) {
  if (slots_[slot].cancelled) return;
  nextFrame_.push_back({0, ++waitSeq_, slot, slots_[slot].generation, 0});
}

void RoutineScheduler::Collect(WaiterQueue& q, std::int64_t now, std::vector<Waiter>& due) {
  // Pushing early waiters straight back would put them on top again and the loop would not end.
  std::vector<Waiter> later;
  while (!q.empty() && q.top().wake <= now) {
    Waiter w = q.top();
    q.pop();
    (w.minFrame <= clock_.frame ? due : later).push_back(w);
  }
  for (auto& w : later) q.push(w);
}

void RoutineScheduler::ResumeDue() {
  std::vector<Waiter> due;
  Collect(scaled_, clock_.time, due);
  due.insert(due.end(), nextFrame_.begin(), nextFrame_.end());
  // Emptied before anything resumes, so waits begun during this pass are kept for the next one.
  nextFrame_.clear();
  // Resume in the order the waits began.
  std::sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) { return a.seq < b.seq; });
  for (auto& w : due)
    if (w.slot < slots_.size() && slots_[w.slot].generation == w.generation && slots_[w.slot].handle) Resume(w.slot);
}

}  // namespace engine
