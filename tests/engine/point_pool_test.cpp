/*
 * Tests a pool of points and a random shuffle. The pool test gets a point, gives it back and
 * checks that the next get returns the same point, overwritten with the new values, without making
 * another. It then checks that a repeated give-back, a null and a point the pool never made leave
 * only one point waiting. The shuffle test maps each shuffle of four items to one of 24 codes and
 * checks every code comes up about equally often.
 */
#include "engine/point_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/random.hpp"

namespace {

TEST(PointPoolTest, ReturnedPointsAreLentAgain) {
  engine::PointPool pool;
  engine::Point* a = pool.get(1, 2);
  EXPECT_DOUBLE_EQ(a->x, 1);
  EXPECT_DOUBLE_EQ(a->y, 2);
  pool.put(a);
  engine::Point* b = pool.get(3, 4);
  // Only one point has ever been made, so the second get must reuse the one given back.
  EXPECT_EQ(a, b);
  EXPECT_DOUBLE_EQ(b->x, 3);
  EXPECT_EQ(pool.made(), 1u);

  // A second give-back, null and strangers are ignored.
  pool.put(b);
  pool.put(b);
  pool.put(nullptr);
  engine::Point stranger;
  pool.put(&stranger);
  // Of the four give-backs, only the first one of b is kept.
  EXPECT_EQ(pool.available(), 1u);
  engine::Point* c = pool.get();
  engine::Point* d = pool.get();
  EXPECT_NE(c, d);
  // c takes the one waiting point, so d forces a second point to be made.
  EXPECT_EQ(pool.made(), 2u);
}

TEST(RandomShuffleTest, EveryOrderOfFourIsAboutEquallyLikely) {
  engine::Random rng(99);
  std::array<int, 24> counts{};
  const int runs = 24000;
  for (int i = 0; i < runs; ++i) {
    std::vector<int> v = {0, 1, 2, 3};
    rng.shuffle(v);
    // Lehmer code of the permutation: 0 to 23.
    int code = 0;
    for (int k = 0; k < 4; ++k) {
      int smaller = 0;
      for (int j = k + 1; j < 4; ++j)
        smaller += v[static_cast<std::size_t>(j)] < v[static_cast<std::size_t>(k)];
      // For example, v = {1, 0, 3, 2} gives smaller counts 1, 0, 1, 0, so the code is ((1·3 + 0)·2
      // + 1)·1 + 0 = 7.
      code = code * (4 - k) + smaller;
    }
    ++counts[static_cast<std::size_t>(code)];
  }
  for (int c : counts) {
    // 24000 runs over 24 orders expect 1000 each; this allows 150 either way.
    EXPECT_GT(c, 850);
    EXPECT_LT(c, 1150);
  }
}

}  // namespace
