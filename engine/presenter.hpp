#pragma once

#include <vector>

#include "engine/pixel_box.hpp"

namespace engine {

// One way of handing the frame to the window: the game's own frame scaled
// into it, SDL's window surface drawn straight into, or the GPU.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the frame drawn: all of it (changes null) or only the changed
  // rectangles, in frame pixels, when the rest is as last shown.
  virtual void present(const std::vector<PixelBox>* changes) = 0;
  // Shows the frame last presented again, as the window is now, from what
  // this way keeps of it. False when it keeps nothing that outlives a present
  // or a new window size: the renderer then draws the frame again from its
  // recorded drawings and presents it.
  virtual bool showAgain() = 0;
};

}  // namespace engine
