#pragma once

#include "engine/types.hpp"

namespace engine {

// How one picture is drawn: the part of it, where, scaled, turned, mirrored,
// faded and tinted. Two drawings that compare equal leave the same pixels.
struct DrawParams {
  Rect source;          // region of the texture
  double x = 0, y = 0;  // top-left on screen, before scaling about the origin
  double scaleX = 1, scaleY = 1;
  double originX = 0, originY = 0;  // pivot for scale and rotation, in source pixels
  double angle = 0;                 // degrees, clockwise
  bool flipX = false, flipY = false;
  double alpha = 1;
  Color tint = colors::WHITE;
  bool operator==(const DrawParams&) const = default;
};

}  // namespace engine
