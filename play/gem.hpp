#pragma once

#include "engine/sprite.hpp"

namespace play {

// A die left by broken dice rock; the player collects it by touching it.
class Gem : public engine::Sprite {
 public:
  static constexpr const char* PICTURE = "assets/images/die.png";
  static constexpr int FRAMES = 6;

  Gem();

  // Placed with a random face, lying at a random one of three angles.
  void reset(double newX, double newY) override;
};

}  // namespace play
