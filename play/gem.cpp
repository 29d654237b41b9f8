/*
 * Loads the die sheet in 64-pixel frames. Each reset gives the gem a random face and one of three
 * resting angles.
 */
#include "play/gem.hpp"

#include <vector>

#include "engine/random.hpp"

namespace play {

Gem::Gem() : engine::Sprite(0, 0) {
  loadGraphic(PICTURE, true, 64, 64);
}

void Gem::reset(double newX, double newY) {
  engine::Sprite::reset(newX, newY);
  animation.stop();
  animation.setFrameIndex(engine::Random::global().intBetween(0, numFrames() - 1));
  static const std::vector<double> ANGLES = {0.0, 110.0, 250.0};
  angle = engine::Random::global().pick(ANGLES);
}

}  // namespace play
