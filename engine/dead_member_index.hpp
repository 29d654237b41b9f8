#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The positions of a group's members that are gone, as a two-level bit set:
// the lowest one is found in a handful of word reads however long the group is.
class DeadMemberIndex {
 public:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  void resize(std::size_t count);
  std::size_t size() const { return count_; }
  void clear();

  void markDead(std::size_t slot);
  void markAlive(std::size_t slot);
  bool isMarked(std::size_t slot) const;
  // The lowest marked slot at or after `from`, NONE when there is none.
  std::size_t firstMarked(std::size_t from = 0) const;

 private:
  std::size_t search(std::size_t from) const;

  std::size_t count_ = 0;
  std::vector<std::uint64_t> words_;
  // Bit w set: words_[w] is not zero.
  std::vector<std::uint64_t> summary_;
  // No slot below this one is marked: a group reviving its first dead member
  // again and again starts each search where the last one ended.
  mutable std::size_t lowest_ = 0;
};

}  // namespace engine
