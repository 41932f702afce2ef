#pragma once
// Blocks for the engine's many small, long-lived things (objects, components), by size class.
// A crowd makes thousands of each kind in one go and visits them in that order every frame, so
// blocks of one class are handed out in address order from large regions (backed by huge pages
// where the system allows), and freed blocks wait on a free list for the next crowd: they never
// go back to the system.
#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

// Blocks come in classes of 16 bytes up to this size; a block is aligned to the largest power of
// two up to 64 that divides its class's size.
inline constexpr std::size_t kLargestPooledBlock = 2048;

// Bytes in blocks handed out and not given back (the pools' part of the memory in use), and
// the bytes the pools hold in all (outside the heap: the heap's counters do not see them).
struct PoolUse {
  std::size_t live = 0, held = 0;
};

// The engine's shared pool (the sanitizer build hands these to the heap instead, whose own
// checks find use after free and overruns that a pool would hide).
void* TakePooledBlock(std::size_t size);
void GivePooledBlock(void* p, std::size_t size);
PoolUse PooledBytes();

namespace detail {
// The pool behind those: the shared one is made once and never destroyed (tests make their own).
class BlockPool {
 public:
  BlockPool() = default;
  // Gives its regions back to the system, and with them every block it handed out.
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  void* Take(std::size_t size);  // size: 1 to kLargestPooledBlock
  void Give(void* p, std::size_t size);
  PoolUse Use();

 private:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kChunkBytes = 64 * 1024;          // a class grows a chunk at a time
  static constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;  // chunks come from regions of one huge page
  struct Block {
    Block* next;
  };
  void Grow(std::size_t sizeClass);
  std::byte* TakeChunk();
  static std::byte* NewRegion();
  static void FreeRegion(std::byte* region);

  std::mutex mutex_;
  std::array<Block*, kLargestPooledBlock / kGrain + 1> free_{};
  std::vector<std::byte*> regions_;
  std::byte* region_ = nullptr;
  std::size_t regionLeft_ = 0;
  PoolUse use_;
};
}  // namespace detail

}  // namespace engine
