#pragma once
// A digest of everything a replay must reproduce, for determinism checks: two runs of the same
// seed and input give the same digest on every frame.
#include <cstdint>

namespace engine {

class World;

// Hashes the clocks, the random generator's state, and every live object in creation order:
// its name, tag, activity and position, and each component's stored fields and running routines
// (computed read-outs are left out: some measure wall-clock time).
std::uint64_t DigestWorld(const World& world);

}  // namespace engine
