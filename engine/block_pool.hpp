#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Memory for many objects of one size that come and go in crowds (blast
// segments, bombs): blocks cut from large chunks and kept for the next ones,
// so a big blast neither asks malloc thousands of times nor touches fresh
// pages, and its objects lie next to each other. Like every game object's,
// its use is confined to the game's thread.
class BlockPool {
 public:
  // Blocks are aligned to `alignment` (at least a pointer's): the default is
  // what the global allocator promises, a class's own alignment is enough for it.
  explicit BlockPool(std::size_t blockSize, std::size_t blocksPerChunk = 128,
                     std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of `size` bytes; another size is passed on to the global allocator.
  void* take(std::size_t size);
  // Gives back what take(size) returned, with the same size.
  void give(void* block, std::size_t size) noexcept;

  std::size_t blockSize() const { return blockSize_; }
  // Blocks handed out and not given back.
  std::size_t inUse() const { return inUse_; }
  // Bytes held in chunks, in use or not.
  std::size_t reserved() const { return chunks_.size() * blockSize_ * perChunk_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  std::size_t alignment_;
  std::size_t blockSize_;
  std::size_t perChunk_;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  // Blocks given back, the last one first: it is the most likely to be in the cache.
  FreeBlock* free_ = nullptr;
  // The newest chunk's blocks never handed out yet.
  std::byte* fresh_ = nullptr;
  std::byte* freshEnd_ = nullptr;
  std::size_t inUse_ = 0;
};

}  // namespace engine
