/*
 * Works out which columns of each row no placed copy covers, so a row can be cleared only where
 * nothing will be drawn over it. Consecutive copies sharing a y and a height form one band, with
 * its list of bare spans in the area's columns. Each row records the band covering it, or BARE_ROW
 * for a full-width fill.
 */
#include "engine/clear_plan.hpp"

#include <algorithm>

#include "engine/pixel_kernels.hpp"

namespace engine {

void ClearPlan::plan(const std::vector<PlacedCopy>& copies, const PixelBox& area, int height) {
  left_ = area.x0;
  right_ = area.x1;
  bareRows_.assign(static_cast<std::size_t>(height), BARE_ROW);
  bareStarts_.assign(1, 0);
  bareSpans_.clear();
  int band = 0;
  for (std::size_t first = 0; first < copies.size(); ++band) {
    const PlacedCopy& head = copies[first];
    std::size_t last = first;
    covered_.clear();
    for (; last < copies.size() && copies[last].y == head.y && copies[last].height == head.height; ++last)
      covered_.push_back({copies[last].x, copies[last].x + copies[last].width});
    std::sort(covered_.begin(), covered_.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    int x = area.x0;
    // Overlapping spans merge during the walk: with the area at 0 to 100 and copies covering 10 to
    // 30 and 25 to 55, the bare spans are 0 to 10 and 55 to 100.
    for (const Span& c : covered_) {
      if (c.begin > x) bareSpans_.push_back({x, c.begin});
      x = std::max(x, c.end);
    }
    if (x < area.x1) bareSpans_.push_back({x, area.x1});
    bareStarts_.push_back(static_cast<int>(bareSpans_.size()));
    // A row under several bands takes the bare columns of the last: the
    // fill goes before every copy of the row, so the others land over it.
    for (int y = std::max(head.y, 0); y < std::min(head.y + head.height, height); ++y)
      bareRows_[static_cast<std::size_t>(y)] = band;
    first = last;
  }
}

void ClearPlan::fillRow(std::uint32_t* row, int y, std::uint32_t value) const {
  const int band = bareRows_[static_cast<std::size_t>(y)];
  if (band == BARE_ROW) {
    PixelKernels::fillRow(row + left_, right_ - left_, value);
    return;
  }
  for (int g = bareStarts_[static_cast<std::size_t>(band)];
       g < bareStarts_[static_cast<std::size_t>(band) + 1]; ++g) {
    const Span& gap = bareSpans_[static_cast<std::size_t>(g)];
    PixelKernels::fillRow(row + gap.begin, gap.end - gap.begin, value);
  }
}

}  // namespace engine
