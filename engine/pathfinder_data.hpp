#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Tilemap;

// The state of one grid search: the best distance and predecessor of every
// reached cell, and the cells that are never offered again.
//
// Per-cell entries are tagged with the number of the search that wrote them,
// so one object can serve search after search without clearing map-sized
// arrays: a new search only bumps the number.
class PathfinderData {
 public:
  PathfinderData() = default;
  PathfinderData(const Tilemap* map, int startIndex, int endIndex);

  // Begins a new search: every distance -1 but 0 at the start, no
  // predecessors, only the start excluded, end not found.
  void reset(const Tilemap* map, int startIndex, int endIndex);

  // Cost of the best route found so far, -1 when the cell is not reached.
  int distance(int index) const;
  // Predecessor on that route, -1 for none (the start included).
  int move(int index) const;
  void setRoute(int index, int distance, int from);

  bool isExcluded(int index) const {
    return index >= 0 && index < tiles_ && excludedMark_[static_cast<std::size_t>(index)] == search_;
  }
  void exclude(int index);
  // Every excluded cell, in the order of the waves that reached it.
  const std::vector<int>& excluded() const { return excluded_; }

  // Cells closed to this search only (a finder's gathered occupants, say).
  void block(int index);
  bool isBlocked(int index) const {
    return index >= 0 && index < tiles_ && blockedMark_[static_cast<std::size_t>(index)] == search_;
  }
  // Set once a finder has gathered its blocked cells for this search.
  bool blocksGathered = false;

  // Tile indices from the start to `index`, or none when it was not reached;
  // the start itself gives the start twice.
  std::optional<std::vector<int>> getPathIndicesTo(int index) const;
  // Both indices lie on the map.
  bool hasValidStartEnd() const;
  int tileCount() const { return tiles_; }
  // Lets go of the map; the data can be reset for another search.
  void destroy();

  int startIndex = -1;
  int endIndex = -1;
  const Tilemap* map = nullptr;
  bool foundEnd = false;

  // Work lists kept between searches so a search allocates nothing once warm.
  std::vector<int> current;
  std::vector<int> next;
  std::vector<int> neighbors;

  // A flood from the end cell, run beside the search to notice early that the
  // end cannot be reached.
  bool isReverseReached(int index) const { return reverseMark_[static_cast<std::size_t>(index)] == search_; }
  void markReverseReached(int index) { reverseMark_[static_cast<std::size_t>(index)] = search_; }
  std::vector<int> reverseQueue;
  std::size_t reverseHead = 0;
  bool reverseMet = false;

 private:
  std::uint32_t search_ = 0;
  int tiles_ = 0;
  std::vector<std::uint32_t> reached_;
  std::vector<std::uint32_t> excludedMark_;
  std::vector<std::uint32_t> blockedMark_;
  std::vector<std::uint32_t> reverseMark_;
  std::vector<int> distance_;
  std::vector<int> move_;
  std::vector<int> excluded_;
};

}  // namespace engine
