/*
 * Places a pointer sprite on a circle around its parent, turned towards the target, recomputed
 * from both midpoints each update.
 */
#include "play/compass_pointer.hpp"

#include <cmath>
#include <numbers>

namespace play {

CompassPointer::CompassPointer(engine::Sprite* parent_, engine::Sprite* target_)
    : engine::Sprite(0, 0), parent(parent_), target(target_) {
  loadGraphic("assets/images/compass_pointer.png");
  offset = {10, 12};
  setSolid(false);
}

void CompassPointer::update(double elapsed) {
  engine::Sprite::update(elapsed);
  if (!parent || !target) return;
  const engine::Point p = parent->getMidpoint();
  const engine::Point t = target->getMidpoint();
  // Direction from parent to target in (0, 2 pi]; screen y grows downwards.
  const double a = std::atan2(p.y - t.y, p.x - t.x) + std::numbers::pi;
  setPosition(p.x + RADIUS * std::cos(a), p.y + RADIUS * std::sin(a));
  // Example: a target straight to the right gives atan2(0, negative) = pi, so a is 2 pi and angle
  // is 360, which draws like 0.
  angle = a / std::numbers::pi * 180.0;
}

}  // namespace play
