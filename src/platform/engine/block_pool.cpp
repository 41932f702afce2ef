/*
 * Serves small blocks from one free list per size class and refills an empty list by cutting up a
 * chunk of a large region. Take, Give and Use hold the mutex; Grow and TakeChunk rely on Take
 * holding it.
 */
#include "platform/engine/block_pool.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {
namespace detail {

BlockPool::~BlockPool() {
  for (std::byte* r : regions_) FreeRegion(r);
}

void* BlockPool::Take(std::size_t size) {
  // Rounds up to a class: 1 to 16 bytes give class 1, 17 gives 2 and 2048 gives 128.
  const std::size_t c = (size + kGrain - 1) / kGrain;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!free_[c]) Grow(c);
  Block* b = free_[c];
  free_[c] = b->next;
  use_.live += c * kGrain;
  return b;
}

// The size must fall in the class it was taken with, or the block joins the wrong list. The link
// overwrites the block's first bytes.
void BlockPool::Give(void* p, std::size_t size) {
  const std::size_t c = (size + kGrain - 1) / kGrain;
  std::lock_guard<std::mutex> lock(mutex_);
  auto* b = static_cast<Block*>(p);
  b->next = free_[c];
  free_[c] = b;
  use_.live -= c * kGrain;
}

PoolUse BlockPool::Use() {
  std::lock_guard<std::mutex> lock(mutex_);
  return use_;
}

void BlockPool::Grow(std::size_t sizeClass) {
  // The division drops the remainder: blocks of 48 bytes fit 1365 times and leave 16 bytes unused.
  const std::size_t block = sizeClass * kGrain, count = kChunkBytes / block;
  std::byte* chunk = TakeChunk();
  // Linked so that the blocks are handed out in address order.
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<Block*>(chunk + i * block);
    b->next = free_[sizeClass];
    free_[sizeClass] = b;
  }
}

std::byte* BlockPool::TakeChunk() {
  if (regionLeft_ < kChunkBytes) {
    region_ = NewRegion();
    regions_.push_back(region_);
    regionLeft_ = kRegionBytes;
    use_.held += kRegionBytes;
  }
  std::byte* chunk = region_;
  region_ += kChunkBytes;
  regionLeft_ -= kChunkBytes;
  return chunk;
}

// A region aligned to its size, so that the system can back it with one huge page.
std::byte* BlockPool::NewRegion() {
#if defined(__linux__)
  // Maps twice the size so that an aligned region must lie inside. If the mapping starts 0.5 MB
  // past a boundary, 1.5 MB is cut from the front and 0.5 MB from the end.
  void* got = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (got == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<std::byte*>(got);
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::size_t lead = (kRegionBytes - at % kRegionBytes) % kRegionBytes;
  if (lead) munmap(raw, lead);
  munmap(raw + lead + kRegionBytes, kRegionBytes - lead);
  std::byte* region = raw + lead;
  // Only a hint, so its result is not checked: the region works with ordinary pages too.
  madvise(region, kRegionBytes, MADV_HUGEPAGE);
  return region;
#else
  return static_cast<std::byte*>(::operator new(kRegionBytes, std::align_val_t{64}));
#endif
}

void BlockPool::FreeRegion(std::byte* region) {
#if defined(__linux__)
  munmap(region, kRegionBytes);
#else
  ::operator delete(region, std::align_val_t{64});
#endif
}

}  // namespace detail

#if defined(__SANITIZE_ADDRESS__)
void* TakePooledBlock(std::size_t size) { return ::operator new(size, std::align_val_t{64}); }
void GivePooledBlock(void* p, std::size_t) { ::operator delete(p, std::align_val_t{64}); }
PoolUse PooledBytes() { return {}; }
#else
namespace {
// Kept to the end: things of static worlds may go after every other static.
detail::BlockPool& Shared() {
  static auto* pool = new detail::BlockPool;
  return *pool;
}
}  // namespace

void* TakePooledBlock(std::size_t size) { return Shared().Take(size); }
void GivePooledBlock(void* p, std::size_t size) { Shared().Give(p, size); }
PoolUse PooledBytes() { return Shared().Use(); }
#endif

}  // namespace engine
