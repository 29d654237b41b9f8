/*
 * Turns text rows into a collision tilemap: each '#' becomes 1 and every other character 0, in
 * 64-pixel cells.
 */
#include "support/grid_map.hpp"

std::unique_ptr<engine::Tilemap> mapFromRows(const std::vector<std::string>& rows) {
  std::vector<std::vector<int>> matrix;
  for (const auto& r : rows) {
    std::vector<int> line;
    for (char c : r) line.push_back(c == '#' ? 1 : 0);
    matrix.push_back(line);
  }
  auto map = std::make_unique<engine::Tilemap>();
  map->loadMapFrom2DArray(matrix, "", 64, 64, 0, 0, 1);
  return map;
}
