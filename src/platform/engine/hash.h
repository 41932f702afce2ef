#pragma once
// The game's one hash: every seed spread, key hash, digest and picture noise goes through Mix64,
// so there is a single function to trust. Header-only and dependency-free, so that libraries
// below the engine (the sound synthesis) share it too.
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;  // 2^64 / golden ratio

// The 64-bit finaliser of splitmix64: every input bit reaches every output bit. Mix64(0) == 0.
constexpr std::uint64_t Mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The next value of a splitmix64 sequence: for seeding generators from one number.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) { return Mix64(state += kGoldenGamma); }

// Folds v into the running digest h (order matters: a different order gives another digest).
constexpr std::uint64_t HashCombine(std::uint64_t h, std::uint64_t v) { return Mix64(h ^ (v + kGoldenGamma)); }

// 32 well-mixed bits of a small key (a cell, an index): the top half of Mix64.
constexpr std::uint32_t Hash32(std::uint64_t key) { return static_cast<std::uint32_t>(Mix64(key + kGoldenGamma) >> 32); }

inline constexpr std::uint64_t kBytesBasis = 0xCBF29CE484222325ull;  // FNV-1a's offset basis

// Bytes into 64 bits (FNV-1a from `basis`); mix the result before using its low bits.
constexpr std::uint64_t HashBytes(std::uint64_t basis, std::string_view bytes) {
  for (const char c : bytes) {
    basis ^= static_cast<unsigned char>(c);
    basis *= 0x100000001B3ull;
  }
  return basis;
}

}  // namespace engine
