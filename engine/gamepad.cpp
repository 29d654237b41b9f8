/*
 * Tracks controllers through SDL's game controller API and lets only the earliest connected one,
 * at the front of pads_, drive a ButtonTracker. Events update each device's own held array through
 * set and setAxis. Only the front device's changes are queued into the tracker, which applies them
 * at update. The left stick's two axes become four digital directions by a threshold. When the
 * front device is removed, every button is released and the next device's held buttons are queued
 * as fresh presses.
 */
#include "engine/gamepad.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/log.hpp"

namespace engine {

namespace {

// Any SDL button without a Pad id maps to -1, which set discards.
int idFromSdlButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Pad::A;
    case SDL_CONTROLLER_BUTTON_B:
      return Pad::B;
    case SDL_CONTROLLER_BUTTON_X:
      return Pad::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return Pad::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Pad::LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Pad::RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Pad::BACK;
    case SDL_CONTROLLER_BUTTON_START:
      return Pad::START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return Pad::LEFT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return Pad::RIGHT_STICK_CLICK;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return Pad::GUIDE;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Pad::DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Pad::DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Pad::DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Pad::DPAD_RIGHT;
    default:
      return -1;
  }
}

}  // namespace

Gamepad::Gamepad() : buttons_(Pad::ID_COUNT) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i)) open(i);
  }
}

Gamepad::~Gamepad() {
  for (Device& pad : pads_) SDL_GameControllerClose(pad.controller);
}

void Gamepad::open(int deviceIndex) {
  // The added event also comes for controllers opened at construction; keep one handle each.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A negative instance id means SDL found no device at that index.
  if (id < 0) return;
  // Opening is skipped for a device already in the list, so each instance id is opened once.
  if (std::any_of(pads_.begin(), pads_.end(), [id](const Device& p) { return p.instanceId == id; })) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    Log::warn("Gamepad %d could not be opened: %s", deviceIndex, SDL_GetError());
    return;
  }
  Device pad;
  pad.instanceId = id;
  pad.controller = controller;
  pads_.push_back(pad);
  // Buttons already held when a pad arrives count as presses once it is the active one.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0) {
      set(id, idFromSdlButton(b), true);
    }
  }
  // Only the left stick is read, so a stick already pushed past the threshold starts as held
  // directions.
  setAxis(id, SDL_CONTROLLER_AXIS_LEFTX, SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
  setAxis(id, SDL_CONTROLLER_AXIS_LEFTY, SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
}

void Gamepad::close(int instanceId) {
  const auto it = std::find_if(pads_.begin(), pads_.end(),
                               [instanceId](const Device& p) { return p.instanceId == instanceId; });
  if (it == pads_.end()) return;
  // Only the front pad feeds the tracker, so removing any other pad leaves button state alone.
  const bool wasActive = it == pads_.begin();
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  if (!wasActive) return;
  // Whatever the old pad held is let go; the next pad's held buttons count as new presses.
  buttons_.releaseAll();
  if (pads_.empty()) return;
  const Device& next = pads_.front();
  for (int id = 0; id < Pad::ID_COUNT; ++id) {
    if (next.held[id]) buttons_.queue(id, true);
  }
}

void Gamepad::set(int instanceId, int id, bool down) {
  // This rejects the -1 of unmapped buttons and any id out of range.
  if (id < 0 || id >= Pad::ID_COUNT) return;
  for (Device& pad : pads_) {
    if (pad.instanceId != instanceId) continue;
    pad.held[id] = down;
    // Changes from pads behind the front only update their held array.
    if (&pad == &pads_.front()) buttons_.queue(id, down);
    return;
  }
}

void Gamepad::setAxis(int instanceId, int axis, int value) {
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    set(instanceId, Pad::LEFT_STICK_DIGITAL_LEFT, value <= -STICK_THRESHOLD);
    set(instanceId, Pad::LEFT_STICK_DIGITAL_RIGHT, value >= STICK_THRESHOLD);
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    // SDL's y axis grows downwards.
    set(instanceId, Pad::LEFT_STICK_DIGITAL_UP, value <= -STICK_THRESHOLD);
    set(instanceId, Pad::LEFT_STICK_DIGITAL_DOWN, value >= STICK_THRESHOLD);
  }
}

void Gamepad::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL passes a device index for an added device and an instance id for a removed one,
      // matching what open and close take.
      open(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      set(event.cbutton.which, idFromSdlButton(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      setAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
      break;
    default:
      break;
  }
}

void Gamepad::update() {
  // Queued changes become pressed and just-pressed state only here, once per step.
  buttons_.step();
}

}  // namespace engine
