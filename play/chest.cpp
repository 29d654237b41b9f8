/*
 * Loads the chest sheet as 64 x 64 frames, closed and open.
 */
#include "play/chest.hpp"

namespace play {

Chest::Chest() : engine::Sprite(0, 0) {
  loadGraphic(PICTURE, true, 64, 64);
}

}  // namespace play
