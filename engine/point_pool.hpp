#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/types.hpp"

namespace engine {

// Points lent out for a moment (the end point of a search, say) and given
// back, so the hot paths make no new ones once the pool has warmed up.
class PointPool {
 public:
  static PointPool& global();

  // A point set to (x, y): a returned one when there is one, else a new one.
  Point* get(double x = 0, double y = 0);
  // Takes a point back. Null, a point that is already back and a point this
  // pool never made are ignored.
  void put(Point* point);

  std::size_t available() const { return free_.size(); }
  std::size_t made() const { return all_.size(); }

 private:
  std::vector<std::unique_ptr<Point>> all_;
  std::vector<Point*> free_;
};

}  // namespace engine
