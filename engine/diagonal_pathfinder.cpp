#include "engine/diagonal_pathfinder.hpp"

#include "engine/tilemap.hpp"

namespace engine {

int DiagonalPathfinder::getInBoundDirections(const PathfinderData& data, int from) const {
  const int w = data.map ? data.map->widthInTiles() : 0;
  const int h = data.map ? data.map->heightInTiles() : 0;
  if (w <= 0 || h <= 0) return dir::NONE;
  const int c = from % w, r = from / w;
  int flags = dir::NONE;
  if (c > 0) flags |= dir::LEFT;
  if (c < w - 1) flags |= dir::RIGHT;
  if (r > 0) flags |= dir::UP;
  if (r < h - 1) flags |= dir::DOWN;
  return flags;
}

void DiagonalPathfinder::getNeighbors(PathfinderData& data, int from, std::vector<int>& out) {
  out.clear();
  const int w = data.map ? data.map->widthInTiles() : 0;
  const int inBound = getInBoundDirections(data, from);
  const auto offer = [&](bool condition, int t, int direction) {
    if (!condition || data.isExcluded(t)) return false;
    if (!canGo(data, t, direction)) return false;
    out.push_back(t);
    return true;
  };
  const bool up = offer(inBound & dir::UP, from - w, dir::UP);
  const bool down = offer(inBound & dir::DOWN, from + w, dir::DOWN);
  const bool left = offer(inBound & dir::LEFT, from - 1, dir::LEFT);
  const bool right = offer(inBound & dir::RIGHT, from + 1, dir::RIGHT);
  if (diagonalPolicy == NO_DIAGONALS) return;
  // A corner is cut only when both cells beside it were open in this same call.
  offer(up && left, from - w - 1, dir::UP | dir::LEFT);
  offer(up && right, from - w + 1, dir::UP | dir::RIGHT);
  offer(down && left, from + w - 1, dir::DOWN | dir::LEFT);
  offer(down && right, from + w + 1, dir::DOWN | dir::RIGHT);
}

int DiagonalPathfinder::getDistance(const PathfinderData& data, int from, int to) const {
  if (diagonalPolicy == NO_DIAGONALS) return 1;
  const int w = data.map ? data.map->widthInTiles() : 1;
  if (w <= 0) return 1;
  if (from % w == to % w || from / w == to / w) return 1;
  return diagonalPolicy == COSTLY_DIAGONALS ? 2 : 1;
}

bool DiagonalPathfinder::canGo(PathfinderData& data, int to, int) {
  return data.map && data.map->getTileCollisions(data.map->getTileByIndex(to)) == dir::NONE;
}

// Whatever the policy, the cells a search reaches are the start and the cells
// joined to it up, down, left and right through cells `canGo` lets in: a
// diagonal step needs both cells beside it open, and an open side cell is
// reached anyway. So a flood from the end over those same cells tells whether
// the end can be reached, and when the end sits in a small pocket it runs dry
// long before the search would have flooded the rest of the map.
bool DiagonalPathfinder::mayReachEnd(PathfinderData& data) {
  // The start never gets a predecessor, so a search to its own cell finds nothing.
  if (data.startIndex == data.endIndex) return false;
  if (!canGo(data, data.endIndex, dir::ANY)) return false;
  data.reverseQueue.assign(1, data.endIndex);
  data.reverseHead = 0;
  data.reverseMet = false;
  data.markReverseReached(data.endIndex);
  return true;
}

bool DiagonalPathfinder::endRuledOut(PathfinderData& data, std::size_t expanded) {
  if (data.reverseMet) return false;
  const int w = data.map->widthInTiles();
  // The flood never does more than the search has done, plus a little.
  std::size_t budget = expanded + 1;
  while (budget-- > 0) {
    if (data.reverseHead >= data.reverseQueue.size()) return true;
    const int cell = data.reverseQueue[data.reverseHead++];
    const int inBound = getInBoundDirections(data, cell);
    const int steps[4][2] = {{dir::UP, -w}, {dir::DOWN, w}, {dir::LEFT, -1}, {dir::RIGHT, 1}};
    for (const auto& step : steps) {
      if (!(inBound & step[0])) continue;
      const int t = cell + step[1];
      if (t == data.startIndex) {
        data.reverseMet = true;
        return false;
      }
      if (data.isReverseReached(t)) continue;
      data.markReverseReached(t);
      if (canGo(data, t, dir::ANY)) data.reverseQueue.push_back(t);
    }
  }
  return false;
}

}  // namespace engine
