#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/types.hpp"

namespace engine {

// A uniform grid over a list of boxes, rebuilt for each overlap test: finds
// the boxes near a query box without testing every pair. Cells are about the
// size of a typical box; a level's worth of cells is a flat array, anything
// spread wider goes to a hash of occupied cells. Both are built in time linear
// in the boxes.
class BroadPhase {
 public:
  // Boxes covering more cells than this go to a short list tested with every query.
  static constexpr int MAX_CELLS_PER_BOX = 64;

  void build(const std::vector<Rect>& boxes);
  // What build(boxes) then query(box) would give, for a single query: no grid is made.
  void queryOnce(const std::vector<Rect>& boxes, const Rect& box, std::vector<int>& out);
  // Indices of the boxes that may overlap `box`, ascending and without repeats.
  void query(const Rect& box, std::vector<int>& out) const;
  // Whether query(box) would give anything, without listing it.
  bool nearAny(const Rect& box) const;

  double cellSize() const { return cellSize_; }
  bool dense() const { return dense_; }

 private:
  struct CellRange {
    std::int64_t x0, y0, x1, y1;
    std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  };
  struct Entry {
    std::int64_t key;
    int index;
  };
  std::size_t bucketOf(std::int64_t key) const {
    auto h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (bucketStart_.size() - 2);
  }

  // queryOnce() for ordinary boxes without a list of every box's cells; false
  // when it cannot answer (out then holds rubbish).
  bool queryOnceNearby(const std::vector<Rect>& boxes, const Rect& box, const CellRange& q,
                       std::vector<int>& out) const;
  CellRange cellsOf(const Rect& box) const {
    return {cellCoord(box.x), cellCoord(box.y), cellCoord(box.right()), cellCoord(box.bottom())};
  }
  std::int64_t cellCoord(double v) const {
    // Keeps cell coordinates well inside 32 bits.
    constexpr double CELL_LIMIT = 1e9;
    if (std::isnan(v)) return 0;
    // Rounded down by hand: the value is clamped, and this is cheaper than a
    // call to floor for every edge of every box.
    const double c = std::clamp(v / cellSize_, -CELL_LIMIT, CELL_LIMIT);
    auto whole = static_cast<std::int64_t>(c);
    if (static_cast<double>(whole) > c) --whole;
    return whole;
  }
  void chooseCellSize(const std::vector<Rect>& boxes);
  static std::int64_t keyOf(std::int64_t cx, std::int64_t cy) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(cx) << 32) ^
                                     (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu));
  }
  void buildDense(const std::vector<CellRange>& ranges, const CellRange& area);
  void buildSparse(const std::vector<CellRange>& ranges);

  double cellSize_ = 64;
  std::size_t boxCount_ = 0;
  std::vector<int> large_;
  // Dense: cell (x, y) of the area holds cellIndices_[cellStart_[c] .. cellStart_[c + 1]).
  bool dense_ = false;
  CellRange area_{0, 0, -1, -1};
  std::vector<int> cellStart_;
  std::vector<int> cellIndices_;
  // Sparse: entries grouped by hash bucket, each bucket in index order;
  // bucket b holds entries_[bucketStart_[b] .. bucketStart_[b + 1]).
  std::vector<Entry> entries_;
  std::vector<int> bucketStart_;
  // Working lists of build(), kept so that a grid built again and again
  // stops allocating once they are big enough.
  std::vector<CellRange> ranges_;
  std::vector<int> cursor_;
  std::vector<Entry> flat_;
};

}  // namespace engine
