#include "engine/grid_pathfinder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/diagonal_pathfinder.hpp"
#include "engine/pathfinder_data.hpp"
#include "engine/tilemap.hpp"
#include "support/grid_map.hpp"

namespace {

using engine::DiagonalPathfinder;
using engine::PathfinderData;
using engine::PathSimplifier;
using engine::Point;
using engine::Tilemap;
using Cells = std::vector<std::pair<int, int>>;

Point centre(int c, int r) {
  return {c * 64 + 32.0, r * 64 + 32.0};
}

std::optional<Cells> routeCells(const Tilemap& map, int c0, int r0, int c1, int r1) {
  DiagonalPathfinder finder;
  const auto points = finder.findPath(map, centre(c0, r0), centre(c1, r1), PathSimplifier::NONE);
  if (!points) return std::nullopt;
  Cells cells;
  for (const Point& p : *points) cells.push_back({static_cast<int>(p.x) / 64, static_cast<int>(p.y) / 64});
  return cells;
}

TEST(GridPathfinderTest, RoutesOfTheWorkedCases) {
  struct Case {
    std::vector<std::string> rows;
    int c0, r0, c1, r1;
    std::optional<Cells> cells;
  };
  const std::vector<std::string> open3 = {"...", "...", "..."};
  const std::vector<std::string> open7 = {".......", ".......", ".......", ".......",
                                          ".......", ".......", "......."};
  const Case cases[] = {
      {open3, 0, 0, 1, 1, Cells{{0, 0}, {0, 1}, {1, 1}}},
      {open3, 0, 0, 2, 2, Cells{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
      // Vertical first, then horizontal, in both directions.
      {open7, 3, 3, 6, 6, Cells{{3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}},
      {open7, 3, 3, 0, 0, Cells{{3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      // Over the top row, not the equally long bottom row.
      {{"....", ".##.", "...."}, 0, 1, 3, 1, Cells{{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}},
      // The same cell, a wall at either end, a walled-off end.
      {open3, 1, 1, 1, 1, std::nullopt},
      {{"..#"}, 0, 0, 2, 0, std::nullopt},
      {{"#.."}, 0, 0, 2, 0, std::nullopt},
      {{".#.", "##.", "..."}, 0, 0, 2, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.c0 << "," << c.r0 << ") to (" << c.c1 << "," << c.r1 << ")");
    auto map = mapFromRows(c.rows);
    EXPECT_EQ(routeCells(*map, c.c0, c.r0, c.c1, c.r1), c.cells);
  }
}

TEST(GridPathfinderTest, ExactEndsAndLineSimplification) {
  auto map = mapFromRows({"...", "...", "..."});
  DiagonalPathfinder finder;
  struct Case {
    Point start, end;
    PathSimplifier simplifier;
    std::vector<Point> points;
  };
  const Case cases[] = {
      // The exact start and end points replace their cells' centres.
      {{5, 7}, {70, 100}, PathSimplifier::NONE, {{5, 7}, {32, 96}, {70, 100}}},
      // A corner stays under LINE.
      {centre(0, 0), centre(1, 1), PathSimplifier::LINE, {centre(0, 0), centre(0, 1), centre(1, 1)}},
      // The straight run down to (0, 2) loses its middle point.
      {centre(0, 0), centre(2, 2), PathSimplifier::LINE, {centre(0, 0), centre(0, 2), centre(2, 2)}},
      // A start a few pixels off its centre keeps the point next to it.
      {{36, 32}, centre(0, 2), PathSimplifier::LINE, {{36, 32}, centre(0, 1), centre(0, 2)}},
      // On centre, the same run is one straight line.
      {centre(0, 0), centre(0, 2), PathSimplifier::LINE, {centre(0, 0), centre(0, 2)}},
      // Open ground: the ray sees from corner to corner.
      {centre(0, 0), centre(2, 2), PathSimplifier::RAY, {centre(0, 0), centre(2, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "simplifier " << c.simplifier.index() << " from (" << c.start.x << ","
                                    << c.start.y << ")");
    const auto points = finder.findPath(*map, c.start, c.end, c.simplifier);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_DOUBLE_EQ((*points)[i].x, c.points[i].x) << i;
      EXPECT_DOUBLE_EQ((*points)[i].y, c.points[i].y) << i;
    }
  }
}

TEST(GridPathfinderTest, EndsOffTheMapFindNothing) {
  auto map = mapFromRows({"...", "...", "..."});
  DiagonalPathfinder finder;
  // One pixel right of the last column, and left of the first.
  EXPECT_FALSE(finder.findPath(*map, centre(0, 0), {192, 32}).has_value());
  EXPECT_FALSE(finder.findPath(*map, {-1, 32}, centre(2, 2)).has_value());
  EXPECT_TRUE(finder.findPath(*map, centre(0, 0), {191, 32}).has_value());
}

TEST(GridPathfinderTest, RaySimplifiersKeepCornersAroundWalls) {
  // An L around a wall block: only the corner cell sees both ends.
  auto map = mapFromRows({"...", "##.", "##."});
  DiagonalPathfinder finder;
  const PathSimplifier kinds[] = {PathSimplifier::RAY, PathSimplifier::RAY_STEP(4),
                                  PathSimplifier::RAY_BOX(32, 32)};
  for (const PathSimplifier& s : kinds) {
    SCOPED_TRACE(s.index());
    const auto points = finder.findPath(*map, centre(0, 0), centre(2, 2), s);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), 3u);
    EXPECT_DOUBLE_EQ((*points)[1].x, centre(2, 0).x);
    EXPECT_DOUBLE_EQ((*points)[1].y, centre(2, 0).y);
  }
  // A box as wide as a cell scrapes the wall where a thin ray passes.
  auto wide = mapFromRows({"....", "...#", "...."});
  const auto thin = finder.findPath(*wide, centre(0, 0), centre(3, 2), PathSimplifier::RAY);
  const auto box = finder.findPath(*wide, centre(0, 0), centre(3, 2), PathSimplifier::RAY_BOX(64, 64));
  ASSERT_TRUE(thin && box);
  EXPECT_LT(thin->size(), box->size());
}

TEST(GridPathfinderTest, CustomSimplifierGivesThePath) {
  auto map = mapFromRows({"...", "...", "..."});
  DiagonalPathfinder finder;
  int calls = 0;
  const auto custom = PathSimplifier::CUSTOM([&](PathfinderData& data, std::vector<Point>& points) {
    ++calls;
    EXPECT_EQ(data.endIndex, 8);
    return std::vector<Point>{points.back()};
  });
  const auto points = finder.findPath(*map, centre(0, 0), centre(2, 2), custom);
  ASSERT_TRUE(points.has_value());
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(points->size(), 1u);
  EXPECT_DOUBLE_EQ(points->front().x, centre(2, 2).x);
}

TEST(GridPathfinderTest, DataAndIndices) {
  auto map = mapFromRows({"...", "...", "..."});
  PathfinderData data(map.get(), 4, 8);
  EXPECT_EQ(data.distance(4), 0);
  EXPECT_EQ(data.distance(0), -1);
  EXPECT_EQ(data.move(4), -1);
  EXPECT_EQ(data.excluded(), std::vector<int>{4});
  EXPECT_EQ(data.getPathIndicesTo(4), (std::vector<int>{4, 4}));
  EXPECT_EQ(data.getPathIndicesTo(8), std::nullopt);

  // A full fill gives every reachable cell its distance and first predecessor.
  DiagonalPathfinder finder;
  ASSERT_NE(finder.compute(data, false), nullptr);
  EXPECT_TRUE(data.foundEnd);
  EXPECT_EQ(data.distance(8), 2);
  EXPECT_EQ(data.getPathIndicesTo(8), (std::vector<int>{4, 7, 8}));
  EXPECT_EQ(data.getPathIndicesTo(0), (std::vector<int>{4, 1, 0}));
  // Waves in order: the start, its four neighbours up, down, left, right, then the corners.
  EXPECT_EQ(data.excluded(), (std::vector<int>{4, 1, 7, 3, 5, 0, 2, 6, 8}));

  // Reused data starts clean.
  data.reset(map.get(), 0, 8);
  EXPECT_EQ(data.distance(8), -1);
  EXPECT_EQ(data.move(7), -1);
  EXPECT_FALSE(data.isExcluded(4));
  EXPECT_EQ(data.excluded(), std::vector<int>{0});

  PathfinderData offMap(map.get(), 0, 9);
  EXPECT_FALSE(offMap.hasValidStartEnd());
  EXPECT_EQ(finder.compute(offMap), nullptr);
}

TEST(GridPathfinderTest, BareFinderHasNoNeighbourRule) {
  struct Bare : engine::GridPathfinder {};
  auto map = mapFromRows({".."});
  Bare bare;
  PathfinderData data(map.get(), 0, 1);
  std::vector<int> out;
  EXPECT_THROW(bare.getNeighbors(data, 0, out), std::logic_error);
  EXPECT_THROW(bare.getDistance(data, 0, 1), std::logic_error);
}

// Walls every cell round the rectangle [c0, c1] x [r0, r1], leaving its inside as it was.
void wallRound(std::vector<std::string>& rows, int c0, int r0, int c1, int r1) {
  for (int c = c0 - 1; c <= c1 + 1; ++c) rows[r0 - 1][c] = rows[r1 + 1][c] = '#';
  for (int r = r0 - 1; r <= r1 + 1; ++r) rows[r][c0 - 1] = rows[r][c1 + 1] = '#';
}

// A big open map with the end sealed in a pocket near the start: the search
// gives up after reaching about as many cells as the pocket holds, not the
// whole map. The cells it reached are the ones it excluded.
TEST(GridPathfinderTest, WalledOffEndFloodsNoFurtherThanItsPocket) {
  struct Case {
    const char* name;
    int c0, r0, c1, r1;  // the pocket's inside; the end is at its far corner
    bool cornerRock;     // the inside's first corner is rock
  };
  const Case cases[] = {
      {"one cell", 10, 5, 10, 5, false},
      {"two cells", 10, 5, 11, 5, false},
      {"two cells stacked", 10, 5, 10, 6, false},
      {"an L of three", 10, 5, 11, 6, true},
      {"a row of eight", 10, 5, 17, 5, false},
      {"a 4 x 4 pocket", 10, 5, 13, 8, false},
      {"a room of 20 x 15", 30, 30, 49, 44, false},
  };
  constexpr int SIDE = 200;
  const int start = 5 * SIDE + 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows(SIDE, std::string(SIDE, '.'));
    wallRound(rows, c.c0, c.r0, c.c1, c.r1);
    if (c.cornerRock) rows[c.r0][c.c0] = '#';
    auto map = mapFromRows(rows);
    DiagonalPathfinder finder;
    const int end = c.r1 * SIDE + c.c1;
    PathfinderData data(map.get(), start, end);
    const int inside = (c.c1 - c.c0 + 1) * (c.r1 - c.r0 + 1) - c.cornerRock;
    ASSERT_NE(finder.compute(data), nullptr);
    EXPECT_FALSE(data.foundEnd);
    EXPECT_LE(data.excluded().size(), static_cast<std::size_t>(4 * inside + 20))
        << "the search flooded the map";
    // Without stopping at the end the same data reaches everything outside the walled box.
    const int box = (c.c1 - c.c0 + 3) * (c.r1 - c.r0 + 3);
    data.reset(map.get(), start, end);
    finder.compute(data, false);
    EXPECT_EQ(data.excluded().size(), static_cast<std::size_t>(SIDE * SIDE - box));
    // From inside the pocket the end is found all the same.
    const Point from = c.cornerRock ? centre(c.c0, c.r1) : centre(c.c0, c.r0);
    EXPECT_EQ(finder.findPath(*map, from, centre(c.c1, c.r1)).has_value(), inside > 1);
  }
}

TEST(TilemapPathfinderTest, OneSharedFinderWithoutDiagonals) {
  DiagonalPathfinder& a = Tilemap::defaultPathfinder();
  EXPECT_EQ(&a, &Tilemap::defaultPathfinder());
  EXPECT_EQ(a.diagonalPolicy, engine::NO_DIAGONALS);
}

}  // namespace
