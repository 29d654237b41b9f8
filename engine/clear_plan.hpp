#pragma once

#include <cstdint>
#include <vector>

#include "engine/pixel_box.hpp"
#include "engine/placed_copy.hpp"

namespace engine {

// Where a clear done together with a batch of tile copies still has to fill:
// for each frame row a band of copies over it (or none: the whole row), and
// each band's bare columns. A map over the whole view then clears nothing.
class ClearPlan {
 public:
  // Plans the clear of area (a frame height rows tall) under these copies,
  // grouped into bands of copies over the same rows as the copy loop groups them.
  void plan(const std::vector<PlacedCopy>& copies, const PixelBox& area, int height);
  // Fills the bare columns of frame row y (its pixels) with value.
  void fillRow(std::uint32_t* row, int y, std::uint32_t value) const;

 private:
  struct Span {
    int begin, end;
  };
  static constexpr int BARE_ROW = -1;
  int left_ = 0, right_ = 0;
  std::vector<int> bareRows_;
  std::vector<int> bareStarts_;
  std::vector<Span> bareSpans_;
  std::vector<Span> covered_;
};

}  // namespace engine
