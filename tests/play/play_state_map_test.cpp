/*
 * Tests PlayState's static map helpers. addExclusion sets a square of cells around a point to 0,
 * clipped to the matrix, and addLayer overwrites the cells where a layer is set. generateMap draws
 * its cave and two overlay caves in sequence from the global Random, so seeding that generator
 * makes its output repeatable and reproducible by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "engine/random.hpp"
#include "play/cave_generator.hpp"
#include "play/play_state.hpp"

namespace {

using play::CaveGenerator;
using play::PlayState;
using Matrix = CaveGenerator::Matrix;

Matrix filled(int cols, int rows, int v) {
  // Rows form the outer vector and columns the inner one, so cells are read m[row][col].
  return Matrix(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(cols), v));
}

// Carving: the square reaches radius cells up and left but radius - 1 down and right.
TEST(AddExclusionTest, CarvedSquares) {
  // x is the column and y the row. For x 10, y 8, radius 3, rows 8-3 to 8+3-1 = 5..10 and columns
  // 7..12 are cleared.
  struct Case {
    const char* name;
    int x, y, radius;
    int rowFrom, rowTo, colFrom, colTo;  // the cleared cells, inclusive, already clipped
  };
  // A From above its To, as in 1 and 0, encodes "no cell cleared".
  const Case cases[] = {
      {"player start, radius 3", 10, 8, 3, 5, 10, 7, 12},
      {"chest, radius 2", 10, 8, 2, 6, 9, 8, 11},
      {"enemy, radius 1: 2x2 ending at the cell", 10, 8, 1, 7, 8, 9, 10},
      {"near the corner, clipped", 2, 2, 3, 0, 4, 0, 4},
      {"far corner, clipped", 19, 14, 3, 11, 14, 16, 19},
      {"radius 0 clears nothing", 5, 5, 0, 1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix m = filled(20, 15, 1);
    PlayState::addExclusion(m, c.x, c.y, c.radius);
    for (int r = 0; r < 15; ++r)
      for (int col = 0; col < 20; ++col) {
        const bool cleared = r >= c.rowFrom && r <= c.rowTo && col >= c.colFrom && col <= c.colTo;
        EXPECT_EQ(m[r][col], cleared ? 0 : 1) << r << "," << col;
      }
  }
}

TEST(AddExclusionTest, SquaresOverTheEdgeClearOnlyTheirPartInsideTheMap) {
  struct Case {
    int x, y, radius;
    int rowFrom, rowTo, colFrom, colTo;  // the cleared cells of a 6 x 4 map, inclusive
  };
  const Case cases[] = {
      {-10, -10, 3, 1, 0, 1, 0},   // wholly outside: nothing
      {100, 100, 50, 1, 0, 1, 0},  // starts beyond the far corner: nothing
      {0, 0, 1000, 0, 3, 0, 5},    // covers everything
      {-5, 3, 6, 0, 3, 0, 0},      // only its right edge reaches in
      {2, 40, 3, 1, 0, 1, 0},      // below the map
      {7, 1, 2, 0, 2, 5, 5},       // its left part reaches the last column
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " r" << c.radius);
    // Filled with 2 rather than 1, so the check tells cleared cells from untouched ones.
    Matrix m = filled(6, 4, 2);
    PlayState::addExclusion(m, c.x, c.y, c.radius);
    ASSERT_EQ(m.size(), 4u);
    for (int r = 0; r < 4; ++r) {
      ASSERT_EQ(m[r].size(), 6u);
      for (int col = 0; col < 6; ++col) {
        const bool cleared = r >= c.rowFrom && r <= c.rowTo && col >= c.colFrom && col <= c.colTo;
        EXPECT_EQ(m[r][col], cleared ? 0 : 2) << r << "," << col;
      }
    }
  }
  Matrix empty;
  // An empty matrix is left empty.
  PlayState::addExclusion(empty, 0, 0, 3);
  EXPECT_TRUE(empty.empty());
}

TEST(AddLayerTest, OverwritesWhereverTheLayerIsSet) {
  Matrix map = {{0, 1, 2}, {1, 0, 6}};
  const Matrix layer = {{1, 0, 3}, {0, 0, 1}};
  // Each non-zero layer cell writes the given value 6, even where the layer holds 3.
  PlayState::addLayer(map, layer, 6);
  EXPECT_EQ(map, (Matrix{{6, 1, 6}, {1, 0, 6}}));
}

TEST(GenerateMapTest, SizeAndOnlyUndamagedIndices) {
  // Seeds the global generator so the map is the same on each run.
  engine::Random::global().seed(5);
  // Dice rock is rare: a map this big is sure to hold some.
  const Matrix map = PlayState::generateMap(220, 190);
  ASSERT_EQ(map.size(), 190u);
  std::set<int> seen;
  int dice = 0;
  for (const auto& row : map) {
    ASSERT_EQ(row.size(), 220u);
    seen.insert(row.begin(), row.end());
    dice += static_cast<int>(std::count(row.begin(), row.end(), 6));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 6}));
  // Fewer than 1 % of cells may be dice rock.
  EXPECT_LT(dice, 220 * 190 / 100);
}

TEST(GenerateMapTest, LayersAreTheNextTwoCavesLaidOver) {
  engine::Random::global().seed(11);
  const Matrix map = PlayState::generateMap(30, 20);
  // Re-seeding and drawing the three caves in the same order reproduces generateMap's own draws.
  // The second cave is laid over as 2 and the third as 6, with 6 written last.
  engine::Random::global().seed(11);
  Matrix expected = CaveGenerator::generateCaveMatrix(30, 20, 6, 0.5);
  const Matrix hard = CaveGenerator::generateCaveMatrix(30, 20, 4, 0.4);
  const Matrix dice = CaveGenerator::generateCaveMatrix(30, 20, 1, 0.1);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 30; ++c) {
      if (hard[r][c]) expected[r][c] = 2;
      if (dice[r][c]) expected[r][c] = 6;  // dice rock wins
    }
  EXPECT_EQ(map, expected);
}

}  // namespace
