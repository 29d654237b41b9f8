#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/path_simplifier.hpp"
#include "engine/pathfinder_data.hpp"
#include "engine/types.hpp"

namespace engine {

class Tilemap;

// Breadth-first wavefront over the cells of a tile map. Which cells neighbour
// each other and what a step costs come from a subclass.
//
// Within a wave, a cell keeps the first predecessor that reached it; with
// equal step costs the route is a shortest one and, among those, the first
// when steps are ranked in the order the subclass offers them.
class GridPathfinder {
 public:
  GridPathfinder() = default;
  virtual ~GridPathfinder() = default;
  GridPathfinder(const GridPathfinder&) = delete;
  GridPathfinder& operator=(const GridPathfinder&) = delete;

  // Cell-centre points from start to end, the exact start and end points at
  // the ends, thinned by the simplifier; none when there is no route (also
  // when start and end share a cell).
  std::optional<std::vector<Point>> findPath(const Tilemap& map, Point start, Point end,
                                             const PathSimplifier& simplifier = PathSimplifier::LINE);
  std::optional<std::vector<int>> findPathIndicesHelper(PathfinderData& data);
  // Runs the wavefront. Null when the start or the end is off the map or on a
  // tile with collision directions. With stopAtEnd it may give up early once
  // the end is known to be out of reach; without it every reachable cell gets
  // its distance and predecessor.
  PathfinderData* compute(PathfinderData& data, bool stopAtEnd = true);

  // The cells a step can go to from `from`, appended to `out` after clearing it.
  virtual void getNeighbors(PathfinderData& data, int from, std::vector<int>& out);
  virtual int getDistance(const PathfinderData& data, int from, int to) const;

  bool hasValidInitialData(const PathfinderData& data) const;
  bool isComplete(const PathfinderData& data) const;
  std::vector<Point> getPathPointsFromIndices(const PathfinderData& data,
                                              const std::vector<int>& indices) const;
  std::vector<Point> simplifyPath(PathfinderData& data, std::vector<Point> points,
                                  const PathSimplifier& simplifier) const;

  static void simplifyLine(std::vector<Point>& points);
  static void simplifyRay(const PathfinderData& data, std::vector<Point>& points);
  static void simplifyRayStep(const PathfinderData& data, std::vector<Point>& points, double resolution);
  static void simplifyRayBox(const PathfinderData& data, std::vector<Point>& points, double width,
                             double height);

 protected:
  // Once per search, before the first wave: a finder gathers here whatever
  // stays the same for the whole search.
  virtual void prepareSearch(PathfinderData& /*data*/) {}
  // False when the end can be seen at once never to be reached.
  virtual bool mayReachEnd(PathfinderData& /*data*/) { return true; }
  // Called after each wave that did not reach the end, with the number of
  // cells that wave expanded; true ends the search without a route.
  virtual bool endRuledOut(PathfinderData& /*data*/, std::size_t /*expanded*/) { return false; }
};

}  // namespace engine
