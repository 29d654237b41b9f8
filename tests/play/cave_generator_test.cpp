#include "play/cave_generator.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/random.hpp"

namespace {

using play::CaveGenerator;
using Matrix = CaveGenerator::Matrix;

Matrix filled(int cols, int rows, int v) {
  return Matrix(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(cols), v));
}

TEST(CaveGeneratorTest, InitialMatrixIsRowsOfColumnsZeros) {
  const Matrix m = CaveGenerator::generateInitialMatrix(5, 3);
  ASSERT_EQ(m.size(), 3u);
  for (const auto& row : m) EXPECT_EQ(row, std::vector<int>(5, 0));
}

TEST(CaveGeneratorTest, CountNeighborsInsideAndAtTheBorder) {
  const Matrix all = filled(5, 4, 1);
  struct Case {
    int x, y, dist, expected;
  };
  const Case cases[] = {
      {2, 2, 1, 9},      // inside, centre included
      {0, 0, 1, 4},      // corner: its 2 x 2 block
      {4, 3, 1, 4},      // opposite corner
      {2, 0, 1, 6},      // top edge
      {0, 2, 1, 6},      // left edge
      {2, 2, 2, 5 * 4},  // reaches past three sides
      {2, 1, 0, 1},      // just the cell
  };
  for (const auto& c : cases)
    EXPECT_EQ(CaveGenerator::countNumWallsNeighbors(all, c.x, c.y, c.dist), c.expected)
        << c.x << "," << c.y << " dist " << c.dist;

  // Any nonzero value counts, zeros don't.
  Matrix m = filled(3, 3, 0);
  m[0][0] = 6;
  m[1][2] = 2;
  m[2][1] = 1;
  EXPECT_EQ(CaveGenerator::countNumWallsNeighbors(m, 1, 1), 3);
  EXPECT_EQ(CaveGenerator::countNumWallsNeighbors(m, 0, 0), 1);
}

TEST(CaveGeneratorTest, SmoothingPassReadsOnlyItsInput) {
  // Two full rows on top: row 0 cells count 6 (edge) and row 1 cells count 6 too, so both stay
  // walls and the empty rows below stay open. A pass that wrote into its own input would
  // spread walls row by row.
  Matrix in = filled(6, 5, 0);
  in[0] = std::vector<int>(6, 1);
  in[1] = std::vector<int>(6, 1);
  Matrix out = filled(6, 5, 7);
  CaveGenerator::runCelluarAutomata(in, out);
  const Matrix expected = {
      {0, 1, 1, 1, 1, 0},  // corners count 4
      {0, 1, 1, 1, 1, 0},  // left/right ends count 4
      {0, 0, 0, 0, 0, 0},  // 3 walls above: below 5
      {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
  };
  EXPECT_EQ(out, expected);
  // The input is untouched.
  EXPECT_EQ(in[2], std::vector<int>(6, 0));
}

TEST(CaveGeneratorTest, AllWallsLoseCornersAfterOnePass) {
  engine::Random::global().seed(3);
  // Ratio above every draw: the random matrix is solid wall.
  const Matrix raw = CaveGenerator::generateCaveMatrix(8, 6, 0, 1.0);
  EXPECT_EQ(raw, filled(8, 6, 1));
  const Matrix once = CaveGenerator::generateCaveMatrix(8, 6, 1, 1.0);
  Matrix expected = filled(8, 6, 1);
  expected[0][0] = expected[0][7] = expected[5][0] = expected[5][7] = 0;
  EXPECT_EQ(once, expected);
  // Ratio 0: never a wall.
  EXPECT_EQ(CaveGenerator::generateCaveMatrix(8, 6, 6, 0.0), filled(8, 6, 0));
}

TEST(CaveGeneratorTest, SameSeedSameCaveAndCornersAlwaysOpen) {
  engine::Random::global().seed(42);
  const Matrix a = CaveGenerator::generateCaveMatrix(40, 30);
  engine::Random::global().seed(42);
  const Matrix b = CaveGenerator::generateCaveMatrix(40, 30);
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 30u);
  ASSERT_EQ(a[0].size(), 40u);
  EXPECT_EQ(a[0][0], 0);
  EXPECT_EQ(a[0][39], 0);
  EXPECT_EQ(a[29][0], 0);
  EXPECT_EQ(a[29][39], 0);
  int walls = 0;
  for (const auto& row : a)
    for (int v : row) {
      EXPECT_TRUE(v == 0 || v == 1);
      walls += v;
    }
  // A mix of cave and rock, not all of one.
  EXPECT_GT(walls, 40 * 30 / 10);
  EXPECT_LT(walls, 40 * 30 * 9 / 10);
}

TEST(CaveGeneratorTest, ZeroPassesReturnTheNoiseItself) {
  // The noise is drawn row by row: replaying the same draws gives it.
  engine::Random::global().seed(9);
  const Matrix m = CaveGenerator::generateCaveMatrix(7, 4, 0, 0.5);
  engine::Random::global().seed(9);
  auto& rng = engine::Random::global();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(m[r][c], 0.5 > rng.floatBetween(0.0, 1.0) ? 1 : 0) << r << "," << c;
}

// One draw per cell and no more, whatever the passes: the level's later draws (player, exit,
// chests) follow straight after the three layers' noise.
TEST(CaveGeneratorTest, DrawsOneFloatPerCell) {
  auto& rng = engine::Random::global();
  for (int passes : {0, 1, 6}) {
    SCOPED_TRACE(passes);
    rng.seed(21);
    for (int i = 0; i < 7 * 4; ++i) rng.floatBetween(0.0, 1.0);
    const double expectedNext = rng.floatBetween(0.0, 1.0);
    rng.seed(21);
    CaveGenerator::generateCaveMatrix(7, 4, passes, 0.5);
    EXPECT_EQ(rng.floatBetween(0.0, 1.0), expectedNext);
  }
}

}  // namespace
