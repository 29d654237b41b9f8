/*
 * Computes where the game area sits in a window of a given size: scaled to fit, centred, with bars
 * on the sides that do not fill. It then uses that placement to map window positions back into
 * game-area positions.
 */
#include "engine/letterbox.hpp"

#include <cmath>

namespace engine {

Letterbox::Place Letterbox::placeIn(int windowWidth, int windowHeight) const {
  const float want = static_cast<float>(logicalWidth) / static_cast<float>(logicalHeight);
  const float real = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
  Place p{0, 0, windowWidth, windowHeight, 1};
  // Aspect ratios equal within a tolerance: the area fills the window with no bars.
  if (std::fabs(want - real) < 0.0001f) {
    p.scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth);
  } else if (want > real) {
    // The game area is relatively wider: fit the width, with bars above and below.
    p.scale = static_cast<float>(windowWidth) / static_cast<float>(logicalWidth);
    p.h = static_cast<int>(std::floor(static_cast<float>(logicalHeight) * p.scale));
    p.y = (windowHeight - p.h) / 2;
  } else {
    // Example: 320x240 in 800x400 gives scale 400/240 ≈ 1.667, width floor(533.3) = 533, and x =
    // (800 - 533) / 2 = 133.
    p.scale = static_cast<float>(windowHeight) / static_cast<float>(logicalHeight);
    p.w = static_cast<int>(std::floor(static_cast<float>(logicalWidth) * p.scale));
    p.x = (windowWidth - p.w) / 2;
  }
  return p;
}

void Letterbox::windowToGameArea(int windowWidth, int windowHeight, int& x, int& y) const {
  if (!hasArea() || windowWidth <= 0 || windowHeight <= 0) return;
  const Place p = placeIn(windowWidth, windowHeight);
  // Undoes the offset, then the scale; the cast truncates toward zero.
  x = static_cast<int>(static_cast<float>(x - p.x) / p.scale);
  y = static_cast<int>(static_cast<float>(y - p.y) / p.scale);
}

}  // namespace engine
