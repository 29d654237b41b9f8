#pragma once

#include <cstddef>

#include "engine/block_pool.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define POBI_POOLED_ALLOCATION 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POBI_POOLED_ALLOCATION 0
#endif
#endif
#ifndef POBI_POOLED_ALLOCATION
#define POBI_POOLED_ALLOCATION 1
#endif

namespace engine {

// Derive T from this to make and destroy its objects in one BlockPool of
// their own (std::make_unique and std::unique_ptr work as usual). A class
// derived from T with a larger size is served by the global allocator.
// Sanitizer builds keep the global allocator so a use after destruction is
// still caught.
template <class T>
class PooledAllocation {
 public:
#if POBI_POOLED_ALLOCATION
  static void* operator new(std::size_t size) {
    return pool().take(size);
  }
  static void operator delete(void* block, std::size_t size) noexcept {
    pool().give(block, size);
  }
#endif

  static BlockPool& pool() {
    // Never destroyed: an object may be given back after the other statics are
    // gone (a game torn down at exit); the chunks go with the process.
    union Forever {
      Forever() : blocks(sizeof(T), 128, alignof(T)) {}
      ~Forever() {}
      BlockPool blocks;
    };
    static Forever forever;
    return forever.blocks;
  }
};

}  // namespace engine
