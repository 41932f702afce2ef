/*
 * Steps the world in a plain loop, without drawing or waiting, and returns the number of frames
 * run.
 */
#include "frontend/null/headless.h"

#include "platform/engine/world.h"

namespace frontend {
std::int64_t RunHeadless(engine::World& world, std::int64_t maxFrames) {
  std::int64_t n = 0;
  // Tested before each step, so a quit already requested runs no frame.
  while (!world.device().quitRequested && (maxFrames == 0 || n < maxFrames)) {
    world.Step();
    ++n;
  }
  return n;
}
}  // namespace frontend
