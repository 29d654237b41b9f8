#include "engine/block_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/pooled_allocation.hpp"

namespace {

using engine::BlockPool;

// Blocks handed out together never share a byte, are aligned for any object,
// and come back for the next crowd instead of new chunks.
TEST(BlockPoolTest, CrowdsReuseTheSameChunks) {
  BlockPool pool(408, 16);
  std::vector<void*> crowd;
  std::size_t peak = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 100; ++i) {
      void* block = pool.take(408);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
      // Filled with its own number: a block overlapping another would spoil it.
      std::memset(block, i, 408);
      crowd.push_back(block);
    }
    for (int i = 0; i < 100; ++i) {
      const auto* bytes = static_cast<const unsigned char*>(crowd[static_cast<std::size_t>(i)]);
      EXPECT_EQ(bytes[0], i);
      EXPECT_EQ(bytes[407], i);
    }
    EXPECT_EQ(std::set<void*>(crowd.begin(), crowd.end()).size(), crowd.size());
    EXPECT_EQ(pool.inUse(), 100u);
    if (round == 0) peak = pool.reserved();
    EXPECT_EQ(pool.reserved(), peak);
    for (void* block : crowd) pool.give(block, 408);
    crowd.clear();
    EXPECT_EQ(pool.inUse(), 0u);
  }
}

// A size the pool was not made for (a larger class derived from a pooled one)
// goes to the global allocator and back there.
TEST(BlockPoolTest, OtherSizesAreNotTakenFromTheChunks) {
  BlockPool pool(64, 4);
  for (std::size_t size : {std::size_t{1}, std::size_t{40}, std::size_t{65}, std::size_t{4096}}) {
    SCOPED_TRACE(size);
    void* block = pool.take(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xab, size);
    EXPECT_EQ(pool.inUse(), 0u);
    EXPECT_EQ(pool.reserved(), 0u);
    pool.give(block, size);
  }
  void* block = pool.take(64);
  EXPECT_EQ(pool.inUse(), 1u);
  pool.give(block, 64);
  pool.give(nullptr, 64);
  EXPECT_EQ(pool.inUse(), 0u);
}

struct Crumb : engine::PooledAllocation<Crumb> {
  explicit Crumb(int v) : value(v) {}
  virtual ~Crumb() = default;
  int value;
  double padding[6] = {};
};
struct BigCrumb : Crumb {
  BigCrumb() : Crumb(7) {}
  double more[32] = {};
};

// Objects made with make_unique land in their class's pool and leave it when
// destroyed through a base pointer; a larger derived class does not.
TEST(BlockPoolTest, PooledClassesAreMadeAndDestroyedThroughTheirPool) {
#if !POBI_POOLED_ALLOCATION
  GTEST_SKIP() << "sanitizer builds use the global allocator";
#endif
  BlockPool& pool = Crumb::pool();
  const std::size_t before = pool.inUse();
  {
    std::vector<std::unique_ptr<Crumb>> crumbs;
    for (int i = 0; i < 300; ++i) crumbs.push_back(std::make_unique<Crumb>(i));
    crumbs.push_back(std::make_unique<BigCrumb>());
    EXPECT_EQ(pool.inUse(), before + 300);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(crumbs[static_cast<std::size_t>(i)]->value, i);
    EXPECT_EQ(crumbs.back()->value, 7);
  }
  EXPECT_EQ(pool.inUse(), before);
}

}  // namespace
