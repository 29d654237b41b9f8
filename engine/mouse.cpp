/*
 * Collects mouse motion, left-button and wheel events as they arrive and publishes them at
 * update() as one fixed step's state.
 */
#include "engine/mouse.hpp"

#include <SDL.h>

namespace engine {

// The left button is tracked as slot 0, the only one.
Mouse::Mouse() : left_(1) {}

void Mouse::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pendingX_ = event.motion.x;
      pendingY_ = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pendingX_ = event.button.x;
      pendingY_ = event.button.y;
      if (event.button.button == SDL_BUTTON_LEFT) left_.queue(0, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      // Flipped wheels report y reversed, and the sign restores positive as away from the user;
      // events within one step add up.
      const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      pendingWheel_ += sign * event.wheel.y;
      break;
    }
    default:
      break;
  }
}

void Mouse::update() {
  x_ = pendingX_;
  y_ = pendingY_;
  wheel_ = pendingWheel_;
  // The wheel counts only this step's clicks, so the pending sum restarts, while the position
  // carries over.
  pendingWheel_ = 0;
  left_.step();
}

}  // namespace engine
