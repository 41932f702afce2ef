// The pool that objects and components come from: order, alignment, reuse, no overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/block_pool.h"

using engine::detail::BlockPool;

namespace {

std::uintptr_t At(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Blocks of one class follow each other in memory, aligned as the class's size allows, and a
// given-back block is the next one handed out.
TEST(BlockPoolTest, HandsOutAClassInAddressOrderAlignedAndReusesWhatComesBack) {
  struct Case {
    std::size_t size, stride, align;
  };
  for (const Case c : {Case{8, 16, 16}, Case{40, 48, 16}, Case{64, 64, 64}, Case{200, 208, 16}, Case{192, 192, 64},
                       Case{2048, 2048, 64}}) {
    SCOPED_TRACE(c.size);
    BlockPool pool;
    std::vector<void*> got;
    for (int i = 0; i < 20; ++i) got.push_back(pool.Take(c.size));
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(At(got[i]) % c.align, 0u);
      if (i > 0) {
        EXPECT_EQ(At(got[i]) - At(got[i - 1]), c.stride);
      }
    }
    EXPECT_EQ(pool.Use().live, 20 * c.stride);
    pool.Give(got[7], c.size);
    EXPECT_EQ(pool.Take(c.size), got[7]);
    for (void* p : got) pool.Give(p, c.size);
    EXPECT_EQ(pool.Use().live, 0u);
  }
}

// Many classes growing side by side over several regions: no two live blocks share a byte.
TEST(BlockPoolTest, BlocksOfManyClassesOverManyRegionsNeverOverlap) {
  BlockPool pool;
  struct Taken {
    unsigned char* p;
    std::size_t size;
  };
  std::vector<Taken> taken;
  std::size_t bytes = 0;
  for (int i = 0; bytes < 6u * 1024 * 1024; ++i) {
    const std::size_t size = 16 + static_cast<std::size_t>(i * 37 % 1500);
    auto* p = static_cast<unsigned char*>(pool.Take(size));
    std::memset(p, i & 0xff, size);
    taken.push_back({p, size});
    bytes += size;
    // Some come back and are taken again by later sizes of their class.
    if (i % 5 == 4) {
      pool.Give(taken[taken.size() - 3].p, taken[taken.size() - 3].size);
      taken.erase(taken.end() - 3);
    }
  }
  EXPECT_GE(pool.Use().held, 6u * 1024 * 1024);
  std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.p < b.p; });
  for (std::size_t k = 1; k < taken.size(); ++k) ASSERT_LE(taken[k - 1].p + taken[k - 1].size, taken[k].p);
}

}  // namespace
