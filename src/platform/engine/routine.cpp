/*
 * Gives a coroutine frame a single owner, destroyed with its Routine unless Release has handed it
 * on, and passes each wait to the scheduler recorded in the promise.
 */
#include "platform/engine/routine.h"

#include "platform/engine/routine_scheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitScaled(h.promise().slot, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->WaitNextFrame(h.promise().slot); }

}  // namespace engine
