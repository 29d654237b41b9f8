#pragma once

namespace play {

// The order in which a NodePath visits its nodes.
enum class PathMode : int {
  FIRST_TO_LAST = 0x000000,
  LAST_TO_FIRST = 0x000001,
  LOOP_FIRST_TO_LAST = 0x000010,
  LOOP_LAST_TO_FIRST = 0x000100,
  BACK_AND_FORTH = 0x001000,
};

}  // namespace play
