/*
 * Hands each polled event to keyboard, gamepad and mouse. Each step then advances all three, and
 * after that the action manager, if there is one, reads the new state.
 */
#include "engine/input.hpp"

#include <SDL.h>

#include <utility>

namespace engine {

void Input::handleEvent(const SDL_Event& event) {
  keyboard_.handleEvent(event);
  gamepad_.handleEvent(event);
  mouse_.handleEvent(event);
}

void Input::update() {
  keyboard_.update();
  gamepad_.update();
  mouse_.update();
  // Last, so the actions are computed from this step's device state.
  if (manager_) manager_->update(*this);
}

ActionManager& Input::addManager(std::unique_ptr<ActionManager> manager) {
  if (!manager_) manager_ = manager ? std::move(manager) : std::make_unique<ActionManager>();
  return *manager_;
}

void Input::onStateSwitch() {
  if (manager_) manager_->onStateSwitch();
}

}  // namespace engine
