#include "engine/block_pool.hpp"

#include <algorithm>
#include <new>

namespace engine {

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t alignment)
    : alignment_(std::clamp(alignment, alignof(FreeBlock), std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__})),
      blockSize_((std::max(blockSize, sizeof(FreeBlock)) + alignment_ - 1) / alignment_ * alignment_),
      perChunk_(std::max<std::size_t>(1, blocksPerChunk)) {}

void* BlockPool::take(std::size_t size) {
  if (size > blockSize_ || size + alignment_ <= blockSize_) return ::operator new(size);
  ++inUse_;
  if (free_) {
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
  }
  if (fresh_ == freshEnd_) {
    // Not zeroed: the pages are first touched by the objects made in them.
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize_ * perChunk_));
    fresh_ = chunks_.back().get();
    freshEnd_ = fresh_ + blockSize_ * perChunk_;
  }
  void* block = fresh_;
  fresh_ += blockSize_;
  return block;
}

void BlockPool::give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > blockSize_ || size + alignment_ <= blockSize_) {
    // Unsized, as it was taken: clang before 17 has no sized form without -fsized-deallocation.
    ::operator delete(block);
    return;
  }
  --inUse_;
  free_ = ::new (block) FreeBlock{free_};
}

}  // namespace engine
