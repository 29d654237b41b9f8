#pragma once

#include <vector>

namespace play {

// Random cave shapes: noise smoothed by a cellular automaton. Matrices are
// indexed [row][column] and hold 0 (floor) and 1 (wall).
class CaveGenerator {
 public:
  using Matrix = std::vector<std::vector<int>>;

  CaveGenerator() = delete;

  // Each cell starts as a wall with chance wallRatio, then the smoothing passes run.
  static Matrix generateCaveMatrix(int columns, int rows, int smoothingIterations = 6,
                                   double wallRatio = 0.5);
  static Matrix generateInitialMatrix(int columns, int rows);
  // One smoothing pass: a cell becomes a wall when 5 or more of its 3 x 3 square are walls.
  // Reads only input; output must have the same size.
  static void runCelluarAutomata(const Matrix& input, Matrix& output);
  // Nonzero cells in the square of side 2 x dist + 1 around (x, y), the centre included;
  // cells outside the matrix count as open.
  static int countNumWallsNeighbors(const Matrix& matrix, int x, int y, int dist = 1);
};

}  // namespace play
