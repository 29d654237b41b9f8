/*
 * Finds a tile path between two map points by growing the search one layer at a time from the
 * start tile, then turns the tile chain into points and may thin them out. Search holds the map,
 * the move policy and the per-tile tables. Its run method fills distances and moves, where moves
 * holds each reached tile's predecessor. To do this it uses getNeighbors, which checks canGo and
 * the growing excluded list, and getDistance for the step costs. findPath builds a Search, calls
 * run, walks moves back from the end tile, turns the indices into tile centres and hands the
 * points to lineSimplify or raySimplify, as the simplifier's kind picks.
 */
#include "support/reference_path_search.hpp"

#include <algorithm>
#include <cmath>

namespace reference {

namespace {

// Bit flags for the sides of a tile that stay inside the map; they are only ORed together and
// tested.
constexpr int LEFT = 0x0001, RIGHT = 0x0010, UP = 0x0100, DOWN = 0x1000;

struct Search {
  const engine::Tilemap& map;
  // 0 allows only orthogonal steps; any other value also offers diagonals, which cost 2 under
  // policy 2 and 1 otherwise.
  int policy;
  // May be null; then only tile collisions block a tile.
  const Occupants* occupants;
  int start;
  int end;
  // Step cost from the start tile for each tile index, or -1 while the tile is unreached.
  std::vector<int> distances;
  // Predecessor index for each tile; -1 for the start tile and for unreached tiles, which is what
  // ends the walk back in findPath.
  std::vector<int> moves;
  // The start tile plus every tile of each finished layer; these are never offered again as
  // neighbours.
  std::vector<int> excluded;

  int width() const { return map.widthInTiles(); }

  // Only alive bombs marked as the player's block a tile; an enemy blocks whenever it is alive. It
  // is reached only through canGo, after the null check.
  bool isFree(int x, int y) const {
    if (occupants->hasPobi && occupants->pobiX == x && occupants->pobiY == y) return false;
    for (const auto& b : occupants->bombs)
      if (b.alive && b.isPlayer && b.x == x && b.y == y) return false;
    for (const auto& e : occupants->enemies)
      if (e.alive && e.x == x && e.y == y) return false;
    return true;
  }

  bool canGo(int to) const {
    if (map.getTileCollisions(map.getTileByIndex(to)) != 0) return false;
    if (!occupants) return true;
    return isFree(to % width(), to / width());
  }

  // Orthogonal neighbours are offered first. A diagonal is offered only when both orthogonal cells
  // beside it were accepted in this same call, so a wall, an occupant or an excluded cell on
  // either side rules out the corner step. Example at width 10 from tile 23: up 13, down 33, left
  // 22, right 24, then 12, 14, 32 and 34.
  std::vector<int> getNeighbors(int from) const {
    std::vector<int> out;
    const int w = width(), h = map.heightInTiles();
    const int c = from % w, r = from / w;
    int inBound = 0;
    if (c > 0) inBound |= LEFT;
    if (c < w - 1) inBound |= RIGHT;
    if (r > 0) inBound |= UP;
    if (r < h - 1) inBound |= DOWN;
    auto offer = [&](bool condition, int t) {
      if (!condition) return false;
      if (std::find(excluded.begin(), excluded.end(), t) != excluded.end()) return false;
      if (!canGo(t)) return false;
      out.push_back(t);
      return true;
    };
    const bool up = offer(inBound & UP, from - w);
    const bool down = offer(inBound & DOWN, from + w);
    const bool left = offer(inBound & LEFT, from - 1);
    const bool right = offer(inBound & RIGHT, from + 1);
    if (policy != 0) {
      offer(up && left, from - w - 1);
      offer(up && right, from - w + 1);
      offer(down && left, from + w - 1);
      offer(down && right, from + w + 1);
    }
    return out;
  }

  // It is only called for adjacent tiles. Example at width 10 under policy 2: 23 to 24 costs 1 and
  // 23 to 34 costs 2; under policy 1 both cost 1.
  int getDistance(int from, int to) const {
    if (policy == 0) return 1;
    if (from % width() == to % width() || from / width() == to / width()) return 1;
    return policy == 2 ? 2 : 1;
  }

  // Fails early on an out-of-range or colliding start or end tile; occupants on those two tiles
  // are not checked. A neighbour is taken when it is unreached or when the new cost is lower, so a
  // later tile of the same layer can improve it and push it into next a second time.
  bool run() {
    const int total = map.totalTiles();
    if (start < 0 || start >= total || end < 0 || end >= total) return false;
    if (map.getTileCollisions(map.getTileByIndex(start)) != 0) return false;
    if (map.getTileCollisions(map.getTileByIndex(end)) != 0) return false;
    distances.assign(static_cast<std::size_t>(total), -1);
    moves.assign(static_cast<std::size_t>(total), -1);
    distances[static_cast<std::size_t>(start)] = 0;
    excluded = {start};
    std::vector<int> current = {start};
    while (!current.empty()) {
      std::vector<int> next;
      for (int c : current) {
        const std::vector<int> neighbours = getNeighbors(c);
        const int d = distances[static_cast<std::size_t>(c)];
        for (int n : neighbours) {
          const int nd = distances[static_cast<std::size_t>(n)];
          if (nd == -1 || d < nd) {
            const int cost = d + getDistance(c, n);
            if (nd == -1 || cost < nd) {
              distances[static_cast<std::size_t>(n)] = cost;
              moves[static_cast<std::size_t>(n)] = c;
              next.push_back(n);
            }
          }
        }
      }
      // Tiles are shut out only after the whole layer has run, so tiles of one layer can still
      // lower each other's cost.
      for (int n : next) excluded.push_back(n);
      // The search stops after the first layer in which end gains a predecessor.
      if (moves[static_cast<std::size_t>(end)] != -1) return true;
      current = next;
    }
    return false;
  }
};

// Walks from the second-to-last point back to the second. It drops a point when its neighbours
// share an x or a y, or when the slopes before and after it, taken as dx over dy, are equal. The
// first and last points always stay. Going backwards means each test sees the points left after
// the later erasures.
void lineSimplify(std::vector<engine::Point>& p) {
  if (p.size() < 3) return;
  for (int i = static_cast<int>(p.size()) - 2; i >= 1; --i) {
    const auto node = p[static_cast<std::size_t>(i)];
    const auto prev = p[static_cast<std::size_t>(i - 1)];
    const auto next = p[static_cast<std::size_t>(i + 1)];
    const double a = (node.x - prev.x) / (node.y - prev.y);
    const double b = (node.x - next.x) / (node.y - next.y);
    if (prev.x == next.x || prev.y == next.y || a == b) p.erase(p.begin() + i);
  }
}

// Drops point i whenever its two neighbours are clear to each other, then retests the same i
// against the new follower. From A, B, C, D, a clear A–C removes B, and then A–D decides on C.
template <class Clear>
void raySimplify(std::vector<engine::Point>& p, Clear clear) {
  int i = 1;
  while (i < static_cast<int>(p.size()) - 1) {
    if (clear(p[static_cast<std::size_t>(i - 1)], p[static_cast<std::size_t>(i + 1)]))
      p.erase(p.begin() + i);
    else
      ++i;
  }
}

}  // namespace

std::optional<std::vector<engine::Point>> findPath(const engine::Tilemap& map, engine::Point start,
                                                   engine::Point end, int policy,
                                                   const engine::PathSimplifier& simplifier,
                                                   const Occupants* occupants) {
  Search s{map,
           policy,
           occupants,
           map.getTileIndexByCoords(start.x, start.y),
           map.getTileIndexByCoords(end.x, end.y),
           {},
           {},
           {}};
  if (!s.run()) return std::nullopt;
  std::vector<int> indices;
  // The start tile's predecessor is -1, so the walk ends after inserting it, leaving indices
  // ordered from start to end.
  for (int i = s.end; i != -1; i = s.moves[static_cast<std::size_t>(i)]) indices.insert(indices.begin(), i);
  std::vector<engine::Point> points;
  for (int i : indices) {
    const int c = i % map.widthInTiles(), r = i / map.widthInTiles();
    // Tile centre in world units: with map.x at 0 and a tile width of 64, column 2 gives 0 + 128 +
    // 32 = 160.
    points.push_back({map.x + c * map.tileWidth() + map.tileWidth() / 2.0,
                      map.y + r * map.tileHeight() + map.tileHeight() / 2.0});
  }
  // The end tiles' centres give way to the exact points asked for.
  points.front() = start;
  points.back() = end;
  using Kind = engine::PathSimplifier::Kind;
  switch (simplifier.kind()) {
    case Kind::LINE:
      lineSimplify(points);
      break;
    case Kind::RAY:
      raySimplify(points, [&](engine::Point a, engine::Point b) { return map.ray(a, b); });
      break;
    case Kind::RAY_STEP:
      raySimplify(points, [&](engine::Point a, engine::Point b) {
        return map.rayStep(a, b, nullptr, simplifier.resolution());
      });
      break;
    case Kind::RAY_BOX: {
      // The box is centred on each path point, and a corner sits at the point minus (w/2, h/2)
      // plus k. Every one of the four corner rays must be clear for the middle point to go.
      const double w = simplifier.width() - 1, h = simplifier.height() - 1;
      raySimplify(points, [&](engine::Point p, engine::Point q) {
        const engine::Point corners[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (const auto& k : corners) {
          const engine::Point a{p.x - w / 2 + k.x, p.y - h / 2 + k.y};
          const engine::Point b{q.x - w / 2 + k.x, q.y - h / 2 + k.y};
          if (!map.ray(a, b)) return false;
        }
        return true;
      });
      break;
    }
    case Kind::NONE:
    case Kind::CUSTOM:
      break;
  }
  return points;
}

}  // namespace reference
