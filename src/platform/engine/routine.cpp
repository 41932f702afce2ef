#include "platform/engine/routine.h"

#include "platform/engine/world.h"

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

void Wait::await_suspend(Routine::Handle h) const { h.promise().world->WaitScaled(h.promise().slot, seconds); }
void WaitUnscaled::await_suspend(Routine::Handle h) const {
  h.promise().world->WaitUnscaledFor(h.promise().slot, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().world->WaitNextFrame(h.promise().slot); }

}  // namespace engine
