/*
 * Checks the neighbour lists, step costs, edge directions and routes that DiagonalPathfinder gives
 * under each of its three diagonal policies, on small maps built from rows of text where '#' marks
 * a wall. Each test builds a map, then a finder with one policy, then a PathfinderData over that
 * map, and asks about one cell index counted row by row. Neighbours come in a fixed order,
 * straight moves before diagonals. A diagonal is dropped when either straight cell beside it is a
 * wall or is excluded.
 */
#include "engine/diagonal_pathfinder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/pathfinder_data.hpp"
#include "engine/tilemap.hpp"
#include "support/grid_map.hpp"

namespace {

using engine::DiagonalPathfinder;
using engine::PathfinderData;
using engine::Tilemap;

TEST(DiagonalPathfinderTest, NeighbourOrders) {
  // 5 x 4 map; index = row x 5 + column.
  struct Case {
    std::vector<std::string> rows;
    int policy;
    int from;
    std::vector<int> neighbours;
  };
  const std::vector<std::string> open = {".....", ".....", ".....", "....."};
  // On the five-wide map, 7 is row 1 column 2, so up is 7 - 5 = 2, down 12, left 6, right 8, and
  // the diagonals are 1, 3, 11 and 13; in the last case walls at 2, 6, 8 and 12 leave nothing.
  const Case cases[] = {
      // Up, down, left, right.
      {open, engine::NO_DIAGONALS, 7, {2, 12, 6, 8}},
      // The top-left corner: only down and right.
      {open, engine::NO_DIAGONALS, 0, {5, 1}},
      {open, engine::NO_DIAGONALS, 19, {14, 18}},
      // Then up-left, up-right, down-left, down-right.
      {open, engine::DIAGONALS, 7, {2, 12, 6, 8, 1, 3, 11, 13}},
      {open, engine::COSTLY_DIAGONALS, 7, {2, 12, 6, 8, 1, 3, 11, 13}},
      // A wall above blocks both upper diagonals.
      {{".....", "..#..", ".....", "....."}, engine::DIAGONALS, 12, {17, 11, 13, 16, 18}},
      // A wall to the left blocks the left diagonals even with the corner cells open.
      {{".....", ".#...", ".....", "....."}, engine::DIAGONALS, 7, {2, 12, 8, 3, 13}},
      // Walls are never offered.
      {{"..#..", ".#.#.", "..#..", "....."}, engine::NO_DIAGONALS, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "policy " << c.policy << " from " << c.from);
    auto map = mapFromRows(c.rows);
    DiagonalPathfinder finder(c.policy);
    PathfinderData data(map.get(), c.from, 0);
    // Starting with a stray value makes the comparison also show that getNeighbors replaces the
    // list's contents rather than appending to it.
    std::vector<int> out{99};
    finder.getNeighbors(data, c.from, out);
    EXPECT_EQ(out, c.neighbours);
  }
}

TEST(DiagonalPathfinderTest, ExcludedCellsAreNotOfferedAndBlockTheirDiagonals) {
  auto map = mapFromRows({".....", ".....", ".....", "....."});
  DiagonalPathfinder finder(engine::DIAGONALS);
  PathfinderData data(map.get(), 7, 0);
  data.exclude(2);  // up
  std::vector<int> out;
  // Excluding 2, straight up, removes it and also the two upper diagonals 1 and 3, just as a wall
  // there would.
  finder.getNeighbors(data, 7, out);
  EXPECT_EQ(out, (std::vector<int>{12, 6, 8, 11, 13}));
}

TEST(DiagonalPathfinderTest, StepCosts) {
  auto map = mapFromRows({".....", ".....", "....."});
  const int w = 5;
  struct Case {
    int policy, from, to, cost;
  };
  // A diagonal step, such as 0 to w + 1 or w + 1 to 2, costs 2 under COSTLY_DIAGONALS and 1 under
  // the other two policies, NO_DIAGONALS included; straight steps cost 1.
  const Case cases[] = {
      {engine::DIAGONALS, 0, w + 1, 1},    {engine::COSTLY_DIAGONALS, 0, w + 1, 2},
      {engine::NO_DIAGONALS, 0, w + 1, 1}, {engine::COSTLY_DIAGONALS, 0, 1, 1},
      {engine::COSTLY_DIAGONALS, 0, w, 1}, {engine::COSTLY_DIAGONALS, w + 1, 2, 2},
  };
  for (const Case& c : cases) {
    DiagonalPathfinder finder(c.policy);
    PathfinderData data(map.get(), 0, 1);
    EXPECT_EQ(finder.getDistance(data, c.from, c.to), c.cost) << c.policy << " " << c.from << "->" << c.to;
  }
}

// On a 3 x 3 map, corner 0 lacks up and left, centre 4 has every direction, and 5 on the right
// edge lacks only right.
TEST(DiagonalPathfinderTest, InBoundDirections) {
  auto map = mapFromRows({"...", "...", "..."});
  DiagonalPathfinder finder;
  PathfinderData data(map.get(), 0, 1);
  namespace dir = engine::dir;
  EXPECT_EQ(finder.getInBoundDirections(data, 0), dir::RIGHT | dir::DOWN);
  EXPECT_EQ(finder.getInBoundDirections(data, 4), dir::ANY);
  EXPECT_EQ(finder.getInBoundDirections(data, 8), dir::LEFT | dir::UP);
  EXPECT_EQ(finder.getInBoundDirections(data, 5), dir::LEFT | dir::UP | dir::DOWN);
}

TEST(DiagonalPathfinderTest, DiagonalStepsCountByPolicy) {
  auto map = mapFromRows({"...", "...", "..."});
  struct Case {
    int policy, cornerDistance;
    std::size_t points;
  };
  // The end is tested after each wave, so a diagonal that reaches it first
  // wins even when it costs more than going round.
  for (const Case c : {Case{engine::NO_DIAGONALS, 2, 3}, Case{engine::DIAGONALS, 1, 2},
                       Case{engine::COSTLY_DIAGONALS, 2, 2}}) {
    SCOPED_TRACE(c.policy);
    DiagonalPathfinder finder(c.policy);
    // With no simplifying, a route that turns round the corner keeps three points and a single
    // diagonal keeps two, so the count shows which way the route went.
    const auto route = finder.findPath(*map, {32, 32}, {96, 96}, engine::PathSimplifier::NONE);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(route->size(), c.points);
    // A full search from 0 towards 4 gives the cost of reaching the centre: 2 for two straight
    // steps, 1 for a cheap diagonal, or 2 for one costly diagonal.
    PathfinderData data(map.get(), 0, 4);
    finder.compute(data, false);
    EXPECT_EQ(data.distance(4), c.cornerDistance);
  }
}

}  // namespace
