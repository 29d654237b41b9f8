#pragma once

#include "engine/sprite.hpp"

namespace play {

// Circles its parent at 80 pixels, turned towards the target.
class CompassPointer : public engine::Sprite {
 public:
  static constexpr double RADIUS = 80;

  CompassPointer(engine::Sprite* parent, engine::Sprite* target);

  void update(double elapsed) override;

  // Both belong to the level, which outlives the pointer.
  engine::Sprite* parent = nullptr;
  engine::Sprite* target = nullptr;
};

}  // namespace play
