/*
 * Loads the hole picture and makes the sprite immovable.
 */
#include "play/hole.hpp"

namespace play {

Hole::Hole() : engine::Sprite(0, 0) {
  loadGraphic("assets/images/hole.png");
  immovable = true;
}

}  // namespace play
