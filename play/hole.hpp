#pragma once

#include "engine/sprite.hpp"

namespace play {

// The way down to the next level; its owner places it.
class Hole : public engine::Sprite {
 public:
  Hole();
};

}  // namespace play
