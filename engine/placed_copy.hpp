#pragma once

namespace engine {

// A tile's copy after placing and clipping to the frame: width x height pixels
// from (sourceX, sourceY) of its sheet to (x, y) of the frame.
struct PlacedCopy {
  int sourceX, sourceY, x, y, width, height;
};

}  // namespace engine
