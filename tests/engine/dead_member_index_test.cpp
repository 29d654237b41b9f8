#include "engine/dead_member_index.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using engine::DeadMemberIndex;

// The lowest marked slot at or after `from` by a plain walk.
std::size_t reference(const std::vector<bool>& marks, std::size_t from) {
  for (std::size_t i = from; i < marks.size(); ++i)
    if (marks[i]) return i;
  return DeadMemberIndex::NONE;
}

// Marks and unmarks at random, below and above the last answer, with shrinks,
// growth and clears: every search answers as a walk of the slots would.
TEST(DeadMemberIndexTest, SearchesMatchAWalkThroughEveryChange) {
  std::mt19937 rng(5);
  DeadMemberIndex index;
  std::vector<bool> marks;
  const auto resize = [&](std::size_t n) {
    index.resize(n);
    marks.resize(n, false);
  };
  resize(300);
  for (int step = 0; step < 20000; ++step) {
    const int op = static_cast<int>(rng() % 100);
    const std::size_t n = marks.size();
    if (op < 40 && n > 0) {
      const std::size_t s = rng() % n;
      index.markDead(s);
      marks[s] = true;
    } else if (op < 75 && n > 0) {
      // Often the slot a search just gave, as a group reviving its first dead member does.
      const std::size_t first = reference(marks, 0);
      const std::size_t s = first != DeadMemberIndex::NONE && rng() % 2 ? first : rng() % n;
      index.markAlive(s);
      marks[s] = false;
    } else if (op < 78) {
      resize(rng() % 700);
    } else if (op < 79) {
      index.clear();
      marks.assign(marks.size(), false);
    }
    const std::size_t from = rng() % 3 == 0 ? rng() % (marks.size() + 2) : 0;
    ASSERT_EQ(index.firstMarked(from), reference(marks, from)) << "step " << step << " from " << from;
    ASSERT_EQ(index.firstMarked(), reference(marks, 0)) << "step " << step;
  }
}

}  // namespace
