#pragma once

#include <algorithm>
#include <climits>

namespace engine {

// A rectangle of frame pixels, [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool holds(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
  PixelBox united(const PixelBox& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  // The part within [0, width) x [0, height); empty boxes may come out inverted.
  PixelBox within(int width, int height) const {
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
  }
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  // Widened before subtracting: a box may span from about -1e9 to 1e9.
  long area() const { return empty() ? 0 : (static_cast<long>(x1) - x0) * (static_cast<long>(y1) - y0); }
  bool operator==(const PixelBox&) const = default;
};

// A box over every pixel there is.
inline constexpr PixelBox EVERYWHERE{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

}  // namespace engine
