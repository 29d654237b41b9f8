/*
 * Finds paths on a Tilemap with a layered relaxation search. compute grows a frontier from the
 * start tile, giving each neighbour a new distance and predecessor whenever a strictly cheaper
 * route reaches it. It stops when the end is found or ruled out, or when the frontier empties.
 * findPath turns the tile indices into coordinates, pins the first and last points to the exact
 * requested points, and thins the path with the chosen simplifier. Neighbours and step costs come
 * from getNeighbors and getDistance, which throw here and must be overridden.
 */
#include "engine/grid_pathfinder.hpp"

#include <stdexcept>
#include <utility>

#include "engine/tilemap.hpp"

namespace engine {

namespace {

// One search runs at a time on the main thread; its data is reused so that a
// search touches only the cells it reaches. A search started from inside
// another (a custom simplifier, say) gets data of its own.
struct Scratch {
  PathfinderData data;
  bool busy = false;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

}  // namespace

std::optional<std::vector<Point>> GridPathfinder::findPath(const Tilemap& map, Point start, Point end,
                                                           const PathSimplifier& simplifier) {
  const int startIndex = map.getTileIndexByCoords(start.x, start.y);
  const int endIndex = map.getTileIndexByCoords(end.x, end.y);

  Scratch& shared = scratch();
  PathfinderData own;
  // A search started while another holds the shared scratch uses a local PathfinderData instead,
  // so the outer search's data is not overwritten.
  const bool useShared = !shared.busy;
  PathfinderData& data = useShared ? shared.data : own;
  if (useShared) shared.busy = true;
  // Release clears the busy flag on every exit, including the no-path return and exceptions thrown
  // by overrides.
  struct Release {
    Scratch& s;
    bool on;
    ~Release() {
      if (on) s.busy = false;
    }
  } release{shared, useShared};

  data.reset(&map, startIndex, endIndex);
  std::optional<std::vector<int>> indices = findPathIndicesHelper(data);
  if (!indices) return std::nullopt;
  std::vector<Point> points = getPathPointsFromIndices(data, *indices);
  // The ends become the caller's exact points instead of their tiles' coordinates.
  points.front() = start;
  points.back() = end;
  std::vector<Point> result = simplifyPath(data, std::move(points), simplifier);
  data.destroy();
  return result;
}

std::optional<std::vector<int>> GridPathfinder::findPathIndicesHelper(PathfinderData& data) {
  compute(data, true);
  if (!data.foundEnd) return std::nullopt;
  return data.getPathIndicesTo(data.endIndex);
}

PathfinderData* GridPathfinder::compute(PathfinderData& data, bool stopAtEnd) {
  if (!hasValidInitialData(data)) return nullptr;
  prepareSearch(data);
  // When mayReachEnd rules the end out beforehand, the search is skipped and reports no path.
  if (stopAtEnd && !mayReachEnd(data)) {
    data.foundEnd = false;
    return &data;
  }
  std::vector<int>& current = data.current;
  std::vector<int>& next = data.next;
  std::vector<int>& neighbors = data.neighbors;
  current.assign(1, data.startIndex);
  while (!current.empty()) {
    next.clear();
    for (const int c : current) {
      getNeighbors(data, c, neighbors);
      const int d = data.distance(c);
      for (const int n : neighbors) {
        const int nd = data.distance(n);
        // A neighbour is considered only when unvisited (-1) or farther than the current cell. It
        // is updated only on a strictly lower cost, so a route of equal cost keeps the first
        // predecessor found.
        if (nd == -1 || d < nd) {
          const int cost = d + getDistance(data, c, n);
          if (nd == -1 || cost < nd) {
            data.setRoute(n, cost, c);
            next.push_back(n);
          }
        }
      }
    }
    for (const int n : next) data.exclude(n);
    data.foundEnd = isComplete(data);
    if (stopAtEnd && data.foundEnd) break;
    if (stopAtEnd && endRuledOut(data, current.size())) break;
    // The new layer becomes the frontier. Swapping reuses both buffers.
    std::swap(current, next);
  }
  return &data;
}

void GridPathfinder::getNeighbors(PathfinderData&, int, std::vector<int>&) {
  throw std::logic_error("getNeighbors must be overridden in derived classes");
}

int GridPathfinder::getDistance(const PathfinderData&, int, int) const {
  throw std::logic_error("getDistance must be overridden in derived classes");
}

bool GridPathfinder::hasValidInitialData(const PathfinderData& data) const {
  // Both start and end tiles must have no collision on any side.
  if (!data.map || !data.hasValidStartEnd()) return false;
  const Tilemap& map = *data.map;
  return map.getTileCollisions(map.getTileByIndex(data.startIndex)) == dir::NONE &&
         map.getTileCollisions(map.getTileByIndex(data.endIndex)) == dir::NONE;
}

bool GridPathfinder::isComplete(const PathfinderData& data) const {
  // An end index outside the grid counts as complete. Otherwise the end is reached once it has a
  // recorded move.
  if (data.endIndex < 0 || data.endIndex >= data.tileCount()) return true;
  return data.move(data.endIndex) != -1;
}

std::vector<Point> GridPathfinder::getPathPointsFromIndices(const PathfinderData& data,
                                                            const std::vector<int>& indices) const {
  std::vector<Point> points;
  points.reserve(indices.size());
  for (const int i : indices) points.push_back(data.map->getTileCoordsByIndex(i, true));
  return points;
}

std::vector<Point> GridPathfinder::simplifyPath(PathfinderData& data, std::vector<Point> points,
                                                const PathSimplifier& simplifier) const {
  switch (simplifier.kind()) {
    case PathSimplifier::Kind::NONE:
      break;
    case PathSimplifier::Kind::LINE:
      simplifyLine(points);
      break;
    case PathSimplifier::Kind::RAY:
      simplifyRay(data, points);
      break;
    case PathSimplifier::Kind::RAY_STEP:
      simplifyRayStep(data, points, simplifier.resolution());
      break;
    case PathSimplifier::Kind::RAY_BOX:
      simplifyRayBox(data, points, simplifier.width(), simplifier.height());
      break;
    case PathSimplifier::Kind::CUSTOM:
      // A custom simplifier's result replaces the points. Without a function set, the points come
      // back unchanged.
      if (simplifier.custom()) return simplifier.custom()(data, points);
      break;
  }
  return points;
}

void GridPathfinder::simplifyLine(std::vector<Point>& points) {
  if (points.size() < 3) return;
  // The loop walks backwards so each erase shifts only points already checked. It stops after
  // index 1, so the end points always stay.
  for (std::size_t i = points.size() - 2; i >= 1; --i) {
    const Point node = points[i], prev = points[i - 1], next = points[i + 1];
    // Float division on purpose: a vertical run divides by zero and compares infinities.
    if (prev.x == next.x || prev.y == next.y ||
        (node.x - prev.x) / (node.y - prev.y) == (node.x - next.x) / (node.y - next.y)) {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

namespace {

template <class Clear>
void dropSeenThrough(std::vector<Point>& points, Clear clear) {
  // This is greedy: when a point's two neighbours see each other it is dropped, and i stays put,
  // so the following point is then tested against the same earlier one. For example, in A B C D,
  // if A sees C then B goes, and next A is tried against D.
  std::size_t i = 1;
  while (points.size() >= 3 && i < points.size() - 1) {
    if (clear(points[i - 1], points[i + 1]))
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

}  // namespace

void GridPathfinder::simplifyRay(const PathfinderData& data, std::vector<Point>& points) {
  if (!data.map) return;
  dropSeenThrough(points, [&](Point a, Point b) { return data.map->ray(a, b); });
}

void GridPathfinder::simplifyRayStep(const PathfinderData& data, std::vector<Point>& points,
                                     double resolution) {
  if (!data.map) return;
  dropSeenThrough(points, [&](Point a, Point b) { return data.map->rayStep(a, b, nullptr, resolution); });
}

void GridPathfinder::simplifyRayBox(const PathfinderData& data, std::vector<Point>& points, double width,
                                    double height) {
  if (!data.map) return;
  // The corner offsets are one less than the box size, so the corners fall on the box's last
  // pixels. For a width of 16, w is 15, and each segment starts 7.5 left of its point.
  const double w = width - 1, h = height - 1;
  dropSeenThrough(points, [&](Point p, Point q) {
    Point a{p.x - w / 2, p.y - h / 2}, b{q.x - w / 2, q.y - h / 2};
    // Top-left, top-right, bottom-right, bottom-left corners.
    const Point moves[] = {{0, 0}, {w, 0}, {0, h}, {-w, 0}};
    for (const Point m : moves) {
      a.x += m.x;
      a.y += m.y;
      b.x += m.x;
      b.y += m.y;
      // The shortcut holds only if the rays traced by all four corners of the box are clear.
      if (!data.map->ray(a, b)) return false;
    }
    return true;
  });
}

}  // namespace engine
