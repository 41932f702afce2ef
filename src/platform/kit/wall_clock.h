#pragma once
// The wall clock that the crowd and its parts time themselves by, for tools and benchmarks: the
// simulation never reads it.
#include <chrono>
#include <cstdint>

namespace kit {

inline std::uint64_t WallNanos() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace kit
