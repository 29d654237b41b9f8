/*
 * Fills the whole view with bgColor beneath the overlay's contents; close goes through the parent,
 * if one is set.
 */
#include "engine/sub_state.hpp"

#include "engine/renderer.hpp"

namespace engine {

SubState::SubState(Color bg) : bgColor(bg) {}

void SubState::draw(Renderer& renderer) {
  renderer.fillRect(
      {0, 0, static_cast<double>(renderer.viewWidth()), static_cast<double>(renderer.viewHeight())}, bgColor);
  State::draw(renderer);
}

void SubState::close() {
  if (parent_) parent_->closeSubState();
}

}  // namespace engine
