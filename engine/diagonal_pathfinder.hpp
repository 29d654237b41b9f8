#pragma once

#include "engine/grid_pathfinder.hpp"

namespace engine {

// Which neighbours a DiagonalPathfinder offers.
enum DiagonalPolicy : int {
  NO_DIAGONALS = 0,      // up, down, left, right
  DIAGONALS = 1,         // and the four diagonals, a diagonal step costing 1
  COSTLY_DIAGONALS = 2,  // and the four diagonals, a diagonal step costing 2
};

// The grid path finder of the tile maps: neighbours up, down, left, right
// (then, by policy, the diagonals whose two sides were both open), entered
// when `canGo` allows.
//
// `canGo` must give the same answer whatever the direction of the step and
// must not change during a search: the early answers (an end cell that can
// never be entered, an end cut off from the start) rely on it.
class DiagonalPathfinder : public GridPathfinder {
 public:
  explicit DiagonalPathfinder(int policy = NO_DIAGONALS) : diagonalPolicy(policy) {}

  // Directions in which `from` has a neighbour on the map.
  int getInBoundDirections(const PathfinderData& data, int from) const;
  void getNeighbors(PathfinderData& data, int from, std::vector<int>& out) override;
  int getDistance(const PathfinderData& data, int from, int to) const override;
  // True when the tile at `to` has no collision directions.
  virtual bool canGo(PathfinderData& data, int to, int direction);

  int diagonalPolicy = NO_DIAGONALS;

 protected:
  bool mayReachEnd(PathfinderData& data) override;
  bool endRuledOut(PathfinderData& data, std::size_t expanded) override;
};

}  // namespace engine
