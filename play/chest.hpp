#pragma once

#include "engine/sprite.hpp"

namespace play {

// A closed chest in the level (frame 0); frame 1 is the open chest the upgrade overlay shows.
class Chest : public engine::Sprite {
 public:
  static constexpr const char* PICTURE = "assets/images/chest.png";
  static constexpr int FRAME_CLOSED = 0;
  static constexpr int FRAME_OPEN = 1;

  Chest();
};

}  // namespace play
