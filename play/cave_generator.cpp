/*
 * Builds cave matrices by filling a grid with random walls and smoothing it with repeated
 * cellular-automaton passes that alternate between two equal-sized matrices. Each pass counts the
 * walls in every cell's 3 x 3 square. Interior cells use a direct sum, and edge cells use the
 * bounds-checked count, where cells outside the grid count as open.
 */
#include "play/cave_generator.hpp"

#include <utility>

#include "engine/random.hpp"

namespace play {

namespace {

void fillRandom(CaveGenerator::Matrix& m, double wallRatio) {
  auto& rng = engine::Random::global();
  for (auto& row : m)
    for (int& cell : row) cell = wallRatio > rng.floatBetween(0.0, 1.0) ? 1 : 0;
}

}  // namespace

CaveGenerator::Matrix CaveGenerator::generateCaveMatrix(int columns, int rows, int smoothingIterations,
                                                        double wallRatio) {
  Matrix a = generateInitialMatrix(columns, rows);
  fillRandom(a, wallRatio);
  // Only a buffer for the passes: every cell is written before it is read.
  Matrix b = generateInitialMatrix(columns, rows);
  for (int i = 0; i < smoothingIterations; ++i) {
    runCelluarAutomata(a, b);
    // After the swap, a holds the pass just written, so a is the result for any pass count. Zero
    // passes return the raw noise.
    std::swap(a, b);
  }
  return a;
}

CaveGenerator::Matrix CaveGenerator::generateInitialMatrix(int columns, int rows) {
  // Negative sizes clamp to an empty matrix instead of reaching the vector constructor.
  if (columns < 0) columns = 0;
  if (rows < 0) rows = 0;
  return Matrix(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(columns), 0));
}

void CaveGenerator::runCelluarAutomata(const Matrix& input, Matrix& output) {
  const int rows = static_cast<int>(input.size());
  if (rows == 0) return;
  // The column count is taken from the first row, so every row is assumed to be that long.
  const int cols = static_cast<int>(input[0].size());
  for (int y = 0; y < rows; ++y) {
    const bool innerRow = y > 0 && y < rows - 1;
    for (int x = 0; x < cols; ++x) {
      int count;
      if (innerRow && x > 0 && x < cols - 1) {
        // Most cells: the whole square lies inside, no bounds to test.
        const auto& up = input[y - 1];
        const auto& mid = input[y];
        const auto& down = input[y + 1];
        count = (up[x - 1] != 0) + (up[x] != 0) + (up[x + 1] != 0) + (mid[x - 1] != 0) + (mid[x] != 0) +
                (mid[x + 1] != 0) + (down[x - 1] != 0) + (down[x] != 0) + (down[x + 1] != 0);
      } else {
        count = countNumWallsNeighbors(input, x, y, 1);
      }
      // The count includes the centre. An inner floor cell with four wall neighbours stays floor,
      // and one with five becomes wall. Edge cells see fewer cells, so they lean towards floor.
      output[y][x] = count >= 5 ? 1 : 0;
    }
  }
}

int CaveGenerator::countNumWallsNeighbors(const Matrix& matrix, int x, int y, int dist) {
  if (matrix.empty()) return 0;
  const int rows = static_cast<int>(matrix.size());
  const int cols = static_cast<int>(matrix[0].size());
  int count = 0;
  for (int dy = -dist; dy <= dist; ++dy) {
    const int yy = y + dy;
    if (yy < 0 || yy > rows - 1) continue;
    const auto& row = matrix[yy];
    for (int dx = -dist; dx <= dist; ++dx) {
      const int xx = x + dx;
      if (xx < 0 || xx > cols - 1 || xx >= static_cast<int>(row.size())) continue;
      if (row[xx] != 0) ++count;
    }
  }
  return count;
}

}  // namespace play
