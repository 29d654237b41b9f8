/*
 * Keeps the record of one grid search and lets the same object run search after search. reset
 * grows the per-cell arrays only when the map is larger, then bumps the search number so that
 * every older tag stops counting. The accessors treat a cell as reached, excluded or blocked only
 * when its tag equals the current number. setRoute writes distance and predecessor, and
 * getPathIndicesTo walks those predecessors back to the start.
 */
#include "engine/pathfinder_data.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "engine/tilemap.hpp"

namespace engine {

PathfinderData::PathfinderData(const Tilemap* map_, int start, int end) {
  reset(map_, start, end);
}

void PathfinderData::reset(const Tilemap* map_, int start, int end) {
  map = map_;
  startIndex = start;
  endIndex = end;
  foundEnd = false;
  blocksGathered = false;
  tiles_ = map ? map->totalTiles() : 0;
  const auto n = static_cast<std::size_t>(tiles_);
  // The arrays only grow: a smaller map reuses their front part, and tags left there by earlier
  // searches hold older numbers, so they never match the new one.
  if (reached_.size() < n) {
    // New entries carry 0, which no search ever uses as its number.
    reached_.resize(n, 0);
    excludedMark_.resize(n, 0);
    blockedMark_.resize(n, 0);
    reverseMark_.resize(n, 0);
    distance_.resize(n, -1);
    move_.resize(n, -1);
  }
  // Only the four tag arrays need wiping here: distance_ and move_ are read only behind a matching
  // reached_ tag, so their stale values never show.
  if (++search_ == 0) {
    // After four billion searches the numbers wrap: start the tags afresh.
    std::fill(reached_.begin(), reached_.end(), 0);
    std::fill(excludedMark_.begin(), excludedMark_.end(), 0);
    std::fill(blockedMark_.begin(), blockedMark_.end(), 0);
    std::fill(reverseMark_.begin(), reverseMark_.end(), 0);
    search_ = 1;
  }
  excluded_.clear();
  current.clear();
  next.clear();
  neighbors.clear();
  reverseQueue.clear();
  reverseHead = 0;
  reverseMet = false;
  if (start >= 0 && start < tiles_) {
    setRoute(start, 0, -1);
    exclude(start);
  } else {
    // An off-map start is still listed in excluded_, but it gets no route and no mark, so distance
    // and isExcluded report nothing for it.
    excluded_.push_back(start);
  }
}

int PathfinderData::distance(int index) const {
  if (index < 0 || index >= tiles_) return -1;
  const auto i = static_cast<std::size_t>(index);
  return reached_[i] == search_ ? distance_[i] : -1;
}

int PathfinderData::move(int index) const {
  if (index < 0 || index >= tiles_) return -1;
  const auto i = static_cast<std::size_t>(index);
  return reached_[i] == search_ ? move_[i] : -1;
}

void PathfinderData::setRoute(int index, int dist, int from) {
  if (index < 0 || index >= tiles_) return;
  const auto i = static_cast<std::size_t>(index);
  reached_[i] = search_;
  distance_[i] = dist;
  move_[i] = from;
}

void PathfinderData::exclude(int index) {
  excluded_.push_back(index);
  if (index >= 0 && index < tiles_) excludedMark_[static_cast<std::size_t>(index)] = search_;
}

void PathfinderData::block(int index) {
  if (index >= 0 && index < tiles_) blockedMark_[static_cast<std::size_t>(index)] = search_;
}

std::optional<std::vector<int>> PathfinderData::getPathIndicesTo(int index) const {
  // This is checked before move, because the start's predecessor is -1 and would otherwise read as
  // unreached.
  if (index == startIndex) return std::vector<int>{startIndex, index};
  if (move(index) == -1) return std::nullopt;
  std::vector<int> path;
  // Predecessors always lead back to the start; the bound only guards the loop.
  for (int i = index, guard = 0; i != -1 && guard <= tiles_; i = move(i), ++guard) path.push_back(i);
  std::reverse(path.begin(), path.end());
  if (path.front() != startIndex) Log::warn("getPathIndices ended up somewhere other than the start");
  return path;
}

bool PathfinderData::hasValidStartEnd() const {
  return startIndex >= 0 && startIndex < tiles_ && endIndex >= 0 && endIndex < tiles_;
}

void PathfinderData::destroy() {
  // With tiles_ at 0 every range check fails, so each query answers -1, false or nullopt until the
  // next reset; the arrays keep their memory.
  map = nullptr;
  excluded_.clear();
  tiles_ = 0;
}

}  // namespace engine
