/*
 * Keeps the dead-slot bits at two levels: words_ holds one bit per slot and summary_ one bit per
 * non-zero word, so each mark and unmark updates both, and search skips empty words 64 at a time
 * through summary_. lowest_ is lowered by markDead and raised by firstMarked, so searches from
 * zero resume past slots known clear.
 */
#include "engine/dead_member_index.hpp"

#include <bit>

namespace engine {

namespace {
constexpr std::size_t BITS = 64;
}

void DeadMemberIndex::resize(std::size_t count) {
  count_ = count;
  // Example: count 130 needs 3 words and 1 summary word.
  const std::size_t words = (count + BITS - 1) / BITS;
  // Bits past the new end are dropped, so a shrink never leaves stale marks.
  if (words < words_.size()) {
    // A shrink rebuilds summary_ from the kept words, since dropped words may have set bits in it.
    words_.resize(words);
    summary_.assign((words + BITS - 1) / BITS, 0);
    for (std::size_t w = 0; w < words_.size(); ++w)
      if (words_[w]) summary_[w / BITS] |= std::uint64_t{1} << (w % BITS);
  } else {
    words_.resize(words, 0);
    summary_.resize((words + BITS - 1) / BITS, 0);
  }
  // With count 130 the last word keeps bits 0 and 1 only; if that empties it, its summary bit is
  // cleared too.
  if (count % BITS && !words_.empty()) {
    words_.back() &= (std::uint64_t{1} << (count % BITS)) - 1;
    if (!words_.back())
      summary_[(words_.size() - 1) / BITS] &= ~(std::uint64_t{1} << ((words_.size() - 1) % BITS));
  }
}

void DeadMemberIndex::clear() {
  words_.assign(words_.size(), 0);
  summary_.assign(summary_.size(), 0);
  lowest_ = 0;
}

void DeadMemberIndex::markDead(std::size_t slot) {
  if (slot >= count_) return;
  if (slot < lowest_) lowest_ = slot;
  const std::size_t w = slot / BITS;
  words_[w] |= std::uint64_t{1} << (slot % BITS);
  summary_[w / BITS] |= std::uint64_t{1} << (w % BITS);
}

void DeadMemberIndex::markAlive(std::size_t slot) {
  if (slot >= count_) return;
  const std::size_t w = slot / BITS;
  words_[w] &= ~(std::uint64_t{1} << (slot % BITS));
  if (!words_[w]) summary_[w / BITS] &= ~(std::uint64_t{1} << (w % BITS));
}

bool DeadMemberIndex::isMarked(std::size_t slot) const {
  return slot < count_ && (words_[slot / BITS] >> (slot % BITS)) & 1u;
}

std::size_t DeadMemberIndex::firstMarked(std::size_t from) const {
  if (from > lowest_) return search(from);
  const std::size_t found = search(lowest_);
  // A miss means nothing is marked at all, so lowest_ moves to count_.
  lowest_ = found == NONE ? count_ : found;
  return found;
}

std::size_t DeadMemberIndex::search(std::size_t from) const {
  if (from >= count_) return NONE;
  std::size_t w = from / BITS;
  // The rest of the starting word first.
  if (const std::uint64_t rest = words_[w] & (~std::uint64_t{0} << (from % BITS)))
    return w * BITS + static_cast<std::size_t>(std::countr_zero(rest));
  ++w;
  std::size_t s = w / BITS;
  if (s >= summary_.size()) return NONE;
  // Masks off the summary bits of words before w, which the first step already covered.
  std::uint64_t bits = summary_[s] & (w % BITS ? ~std::uint64_t{0} << (w % BITS) : ~std::uint64_t{0});
  while (true) {
    if (bits) {
      const std::size_t word = s * BITS + static_cast<std::size_t>(std::countr_zero(bits));
      return word * BITS + static_cast<std::size_t>(std::countr_zero(words_[word]));
    }
    if (++s >= summary_.size()) return NONE;
    bits = summary_[s];
  }
}

}  // namespace engine
