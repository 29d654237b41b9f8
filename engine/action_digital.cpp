/*
 * Turns bound keyboard, gamepad and mouse inputs into one on/off action per step. update clears
 * triggered and checks the inputs in the order they were added. It stops at the first input that
 * fires under its kind, then runs the callback once if any did. The add methods append without
 * dropping duplicates and return the action for chaining.
 */
#include "engine/action_digital.hpp"

#include <utility>

#include "engine/input.hpp"

namespace engine {

namespace {

template <typename Device>
bool fires(const Device& device, int id, InputKind kind) {
  switch (kind) {
    case InputKind::JUST_RELEASED:
      return device.justReleased(id);
    case InputKind::RELEASED:
      // RELEASED holds in every step the input is up, not only the step it goes up.
      return !device.pressed(id);
    case InputKind::PRESSED:
      return device.pressed(id);
    case InputKind::JUST_PRESSED:
      return device.justPressed(id);
  }
  // Reached only for a kind value outside the enum.
  return false;
}

// The mouse is checked on a single button, so no id is passed.
bool fires(const Mouse& mouse, InputKind kind) {
  switch (kind) {
    case InputKind::JUST_RELEASED:
      return mouse.justReleased();
    case InputKind::RELEASED:
      return !mouse.pressed();
    case InputKind::PRESSED:
      return mouse.pressed();
    case InputKind::JUST_PRESSED:
      return mouse.justPressed();
  }
  return false;
}

bool fires(const Input& input, const ActionInput& in) {
  switch (in.device) {
    case InputDevice::KEYBOARD:
      return fires(input.keyboard(), in.id, in.kind);
    // A missing gamepad fires nothing, not even "released".
    case InputDevice::GAMEPAD:
      return input.gamepad().connected() && fires(input.gamepad(), in.id, in.kind);
    case InputDevice::MOUSE:
      return fires(input.mouse(), in.kind);
  }
  return false;
}

}  // namespace

ActionDigital::ActionDigital(std::string name, Callback callback)
    : name_(std::move(name)), callback_(std::move(callback)) {}

ActionDigital& ActionDigital::addKey(int code, InputKind kind) {
  return addInput({InputDevice::KEYBOARD, code, kind});
}

ActionDigital& ActionDigital::addGamepad(int id, InputKind kind) {
  return addInput({InputDevice::GAMEPAD, id, kind});
}

ActionDigital& ActionDigital::addMouse(InputKind kind) {
  return addInput({InputDevice::MOUSE, 0, kind});
}

ActionDigital& ActionDigital::addInput(ActionInput input) {
  inputs_.push_back(input);
  return *this;
}

void ActionDigital::update(const Input& input) {
  // Cleared first, so an action with no inputs, or none firing, is false for this step.
  triggered = false;
  for (const ActionInput& in : inputs_) {
    if (fires(input, in)) {
      triggered = true;
      break;
    }
  }
  // The callback sees triggered already true and runs at most once per update, however many inputs
  // fire.
  if (triggered && callback_) callback_(*this);
}

}  // namespace engine
