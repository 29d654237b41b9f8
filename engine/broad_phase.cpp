#include "engine/broad_phase.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A flat grid may have this many cells per box (plus a floor) before the sparse form wins.
constexpr std::int64_t DENSE_CELLS_PER_BOX = 16;
constexpr std::int64_t DENSE_MIN_CELLS = 4096;
}  // namespace

void BroadPhase::chooseCellSize(const std::vector<Rect>& boxes) {
  // Cells about the size of a typical box: most boxes land in one to four cells.
  // Working space kept between calls: overlap tests make a grid per call.
  static thread_local std::vector<double> extents;
  extents.clear();
  bool allSame = true;
  for (const Rect& b : boxes) {
    extents.push_back(std::max(b.width, b.height));
    allSame = allSame && extents.back() == extents.front();
  }
  if (allSame) {
    // Boxes all of one size (a blast's segments): that size is the median.
    const double e = extents.front();
    cellSize_ = std::isfinite(e) && e >= 1 ? e : 64.0;
    return;
  }
  auto mid = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
  std::nth_element(extents.begin(), mid, extents.end());
  cellSize_ = std::isfinite(*mid) && *mid >= 1 ? *mid : 64.0;
}

void BroadPhase::queryOnce(const std::vector<Rect>& boxes, const Rect& box, std::vector<int>& out) {
  out.clear();
  if (boxes.empty()) return;
  chooseCellSize(boxes);
  const CellRange q = cellsOf(box);
  if (queryOnceNearby(boxes, box, q, out)) return;
  out.clear();
  // The grid's answer without the grid: a box is near when it is large or
  // shares a cell with the query; a query wider than the grid gets everything.
  static thread_local std::vector<CellRange> ranges;
  ranges.resize(boxes.size());
  std::int64_t gridCells = 0;
  CellRange area{0, 0, -1, -1};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const CellRange r = ranges[i] = cellsOf(boxes[i]);
    if (r.count() > MAX_CELLS_PER_BOX) continue;
    area = gridCells > 0 ? CellRange{std::min(area.x0, r.x0), std::min(area.y0, r.y0),
                                     std::max(area.x1, r.x1), std::max(area.y1, r.y1)}
                         : r;
    gridCells += r.count();
  }
  bool everything = gridCells == 0;
  if (!everything) {
    const std::int64_t denseLimit =
        std::max(DENSE_MIN_CELLS, DENSE_CELLS_PER_BOX * static_cast<std::int64_t>(boxes.size()));
    const bool dense =
        area.x1 - area.x0 < denseLimit && area.y1 - area.y0 < denseLimit && area.count() <= denseLimit;
    everything = !dense && (q.count() > gridCells || q.count() > MAX_CELLS_PER_BOX * 16);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const CellRange& r = ranges[i];
    if (everything || r.count() > MAX_CELLS_PER_BOX ||
        (r.x0 <= q.x1 && q.x0 <= r.x1 && r.y0 <= q.y1 && q.y0 <= r.y1))
      out.push_back(static_cast<int>(i));
  }
}

namespace {
// Finite and within a billion of the origin, with no negative size: cell
// coordinates of such boxes are exact enough to rule a box out by distance.
constexpr double NEAR_LIMIT = 1e9;
bool plain(const Rect& b) {
  return b.width >= 0 && b.height >= 0 && std::abs(b.x) <= NEAR_LIMIT && std::abs(b.y) <= NEAR_LIMIT &&
         std::abs(b.right()) <= NEAR_LIMIT && std::abs(b.bottom()) <= NEAR_LIMIT;
}
}  // namespace

bool BroadPhase::queryOnceNearby(const std::vector<Rect>& boxes, const Rect& box, const CellRange& q,
                                 std::vector<int>& out) const {
  // Boxes of ordinary size and place, and a small query: the query is never
  // wider than the grid, so the answer is the large boxes and those sharing a
  // cell with it. A box two cells clear of the query shares none, which a few
  // comparisons show without working out its cells.
  if (!plain(box)) return false;
  const double reach = 2 * cellSize_;
  const double left = box.x - reach, right = box.right() + reach;
  const double top = box.y - reach, bottom = box.bottom() + reach;
  // Boxes this small cover at most 6 x 6 cells: each is in the grid.
  const double smallSize = 4 * cellSize_;
  std::int64_t inGrid = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Rect& b = boxes[i];
    if (!plain(b)) return false;
    if (b.width <= smallSize && b.height <= smallSize) {
      ++inGrid;
      if (b.x >= right || b.right() <= left || b.y >= bottom || b.bottom() <= top) continue;
    }
    const CellRange r = cellsOf(b);
    if (r.count() > MAX_CELLS_PER_BOX || (r.x0 <= q.x1 && q.x0 <= r.x1 && r.y0 <= q.y1 && q.y0 <= r.y1))
      out.push_back(static_cast<int>(i));
  }
  // Every box in the grid takes at least one cell: a query of no more cells
  // than that is answered from the grid, not with everything.
  return q.count() <= inGrid && q.count() <= MAX_CELLS_PER_BOX * 16;
}

void BroadPhase::build(const std::vector<Rect>& boxes) {
  large_.clear();
  cellStart_.clear();
  cellIndices_.clear();
  entries_.clear();
  bucketStart_.clear();
  dense_ = false;
  boxCount_ = boxes.size();
  if (boxes.empty()) return;

  chooseCellSize(boxes);
  std::vector<CellRange>& ranges = ranges_;
  ranges.resize(boxes.size());
  CellRange area{0, 0, -1, -1};
  bool any = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    ranges[i] = cellsOf(boxes[i]);
    if (ranges[i].count() > MAX_CELLS_PER_BOX) {
      large_.push_back(static_cast<int>(i));
      continue;
    }
    const CellRange& r = ranges[i];
    if (!any) {
      area = r;
      any = true;
    } else {
      area = {std::min(area.x0, r.x0), std::min(area.y0, r.y0), std::max(area.x1, r.x1),
              std::max(area.y1, r.y1)};
    }
  }
  if (!any) return;
  const std::int64_t denseLimit =
      std::max(DENSE_MIN_CELLS, DENSE_CELLS_PER_BOX * static_cast<std::int64_t>(boxes.size()));
  if (area.x1 - area.x0 < denseLimit && area.y1 - area.y0 < denseLimit && area.count() <= denseLimit)
    buildDense(ranges, area);
  else
    buildSparse(ranges);
}

void BroadPhase::buildDense(const std::vector<CellRange>& ranges, const CellRange& area) {
  dense_ = true;
  area_ = area;
  const std::int64_t width = area.x1 - area.x0 + 1;
  cellStart_.assign(static_cast<std::size_t>(area.count()) + 1, 0);
  auto forEachCell = [&](std::size_t i, auto&& f) {
    const CellRange& r = ranges[i];
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx)
        f(static_cast<std::size_t>((cy - area.y0) * width + (cx - area.x0)));
  };
  // Counting sort: boxes go in in index order, so each cell's list is ascending.
  for (std::size_t i = 0; i < ranges.size(); ++i)
    if (ranges[i].count() <= MAX_CELLS_PER_BOX) forEachCell(i, [&](std::size_t c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellIndices_.resize(static_cast<std::size_t>(cellStart_.back()));
  std::vector<int>& cursor = cursor_;
  cursor.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < ranges.size(); ++i)
    if (ranges[i].count() <= MAX_CELLS_PER_BOX)
      forEachCell(i, [&](std::size_t c) {
        cellIndices_[static_cast<std::size_t>(cursor[c]++)] = static_cast<int>(i);
      });
}

void BroadPhase::buildSparse(const std::vector<CellRange>& ranges) {
  std::size_t total = 0;
  for (const CellRange& r : ranges)
    if (r.count() <= MAX_CELLS_PER_BOX) total += static_cast<std::size_t>(r.count());
  // A power of two at least twice the entries, plus the end marker.
  std::size_t buckets = 16;
  while (buckets < total * 2) buckets *= 2;
  bucketStart_.assign(buckets + 1, 0);
  std::vector<Entry>& flat = flat_;
  flat.clear();
  flat.reserve(total);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const CellRange& r = ranges[i];
    if (r.count() > MAX_CELLS_PER_BOX) continue;
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy)
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) flat.push_back({keyOf(cx, cy), static_cast<int>(i)});
  }
  // Counting sort by bucket: stable, so each bucket keeps index order.
  for (const Entry& e : flat) ++bucketStart_[bucketOf(e.key) + 1];
  for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
  entries_.resize(flat.size());
  std::vector<int>& cursor = cursor_;
  cursor.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  for (const Entry& e : flat) entries_[static_cast<std::size_t>(cursor[bucketOf(e.key)]++)] = e;
}

void BroadPhase::query(const Rect& box, std::vector<int>& out) const {
  out.clear();
  if (boxCount_ == 0) return;
  CellRange r = cellsOf(box);
  if (dense_) {
    r = {std::max(r.x0, area_.x0), std::max(r.y0, area_.y0), std::min(r.x1, area_.x1),
         std::min(r.y1, area_.y1)};
    const std::int64_t width = area_.x1 - area_.x0 + 1;
    if (r.x0 <= r.x1 && r.y0 <= r.y1) {
      for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
        for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
          const auto c = static_cast<std::size_t>((cy - area_.y0) * width + (cx - area_.x0));
          out.insert(out.end(), cellIndices_.begin() + cellStart_[c],
                     cellIndices_.begin() + cellStart_[c + 1]);
        }
      }
    }
  } else if (r.count() > static_cast<std::int64_t>(entries_.size()) || r.count() > MAX_CELLS_PER_BOX * 16) {
    // A query wider than the grid holds: cheaper to hand back everything.
    for (std::size_t i = 0; i < boxCount_; ++i) out.push_back(static_cast<int>(i));
    return;
  } else if (!bucketStart_.empty()) {
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
        const std::int64_t key = keyOf(cx, cy);
        const std::size_t b = bucketOf(key);
        for (int e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e)
          if (entries_[static_cast<std::size_t>(e)].key == key)
            out.push_back(entries_[static_cast<std::size_t>(e)].index);
      }
    }
  }
  out.insert(out.end(), large_.begin(), large_.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool BroadPhase::nearAny(const Rect& box) const {
  if (boxCount_ == 0) return false;
  if (!large_.empty()) return true;
  CellRange r = cellsOf(box);
  if (dense_) {
    r = {std::max(r.x0, area_.x0), std::max(r.y0, area_.y0), std::min(r.x1, area_.x1),
         std::min(r.y1, area_.y1)};
    const std::int64_t width = area_.x1 - area_.x0 + 1;
    for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
      for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
        const auto c = static_cast<std::size_t>((cy - area_.y0) * width + (cx - area_.x0));
        if (cellStart_[c + 1] > cellStart_[c]) return true;
      }
    }
    return false;
  }
  if (r.count() > static_cast<std::int64_t>(entries_.size()) || r.count() > MAX_CELLS_PER_BOX * 16)
    return true;
  if (bucketStart_.empty()) return false;
  for (std::int64_t cy = r.y0; cy <= r.y1; ++cy) {
    for (std::int64_t cx = r.x0; cx <= r.x1; ++cx) {
      const std::int64_t key = keyOf(cx, cy);
      const std::size_t b = bucketOf(key);
      for (int e = bucketStart_[b]; e < bucketStart_[b + 1]; ++e)
        if (entries_[static_cast<std::size_t>(e)].key == key) return true;
    }
  }
  return false;
}

}  // namespace engine
