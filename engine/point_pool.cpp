/*
 * Lends points from a free list, making and owning a new one only when that list is empty; put
 * returns a point to the list.
 */
#include "engine/point_pool.hpp"

#include <algorithm>

namespace engine {

PointPool& PointPool::global() {
  static PointPool pool;
  return pool;
}

Point* PointPool::get(double x, double y) {
  Point* p = nullptr;
  if (!free_.empty()) {
    p = free_.back();
    free_.pop_back();
  } else {
    all_.push_back(std::make_unique<Point>());
    p = all_.back().get();
  }
  *p = {x, y};
  return p;
}

void PointPool::put(Point* point) {
  if (!point) return;
  // Listing a point twice would lend it to two callers at once.
  if (std::find(free_.begin(), free_.end(), point) != free_.end()) return;
  const bool ours =
      std::any_of(all_.begin(), all_.end(), [point](const auto& p) { return p.get() == point; });
  if (ours) free_.push_back(point);
}

}  // namespace engine
