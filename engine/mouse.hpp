#pragma once

#include "engine/button_tracker.hpp"

union SDL_Event;

namespace engine {

// Mouse position in game-area coordinates and the left button, per fixed step. The renderer's
// logical size makes SDL report event positions in game-area pixels already.
class Mouse {
 public:
  Mouse();

  // Records mouse events; position, button and wheel change only at update().
  void handleEvent(const SDL_Event& event);
  void update();

  int x() const { return x_; }
  int y() const { return y_; }
  bool pressed() const { return left_.pressed(0); }
  bool justPressed() const { return left_.justPressed(0); }
  bool justReleased() const { return left_.justReleased(0); }
  // Wheel clicks in this step, positive away from the user.
  int wheel() const { return wheel_; }

 private:
  ButtonTracker left_;
  int x_ = 0;
  int y_ = 0;
  int wheel_ = 0;
  int pendingX_ = 0;
  int pendingY_ = 0;
  int pendingWheel_ = 0;
};

}  // namespace engine
