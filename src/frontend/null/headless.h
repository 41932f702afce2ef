#pragma once
// The frontend without a window or a sound device: runs frames as fast as the CPU allows.
#include <cstdint>

namespace engine {
class World;
}

namespace frontend {
// Runs frames until the world asks to quit or `maxFrames` have run (0: no limit).
std::int64_t RunHeadless(engine::World& world, std::int64_t maxFrames);
}  // namespace frontend
