/*
 * Drives the game's input through SDL as a player would. Keys, mouse moves, clicks and wheel turns
 * become events pushed onto SDL's queue, and gamepads become SDL virtual joysticks whose buttons
 * and axes are set directly. Game key codes and pad ids are first translated by the two tables
 * below; codes they do not know become SDLK_UNKNOWN or an invalid button. Pushed events stay
 * queued until pump polls them into an engine::Input, so nothing takes effect before the next pump
 * or step.
 */
#include "support/input_injector.hpp"

#include <SDL.h>

#include "engine/input.hpp"

namespace {

// The game's key codes for the keys tests use, mapped here by hand so that tests check the
// engine's own table rather than repeat it.
int sdlKeyFor(int code) {
  // Codes 65..90 map to a..z in order: 67 gives SDLK_a + 2, which is SDLK_c.
  if (code >= 65 && code <= 90) return SDLK_a + (code - 65);
  // Codes 48..57 map the same way onto the digit keys 0..9.
  if (code >= 48 && code <= 57) return SDLK_0 + (code - 48);
  switch (code) {
    case 8:
      return SDLK_BACKSPACE;
    case 9:
      return SDLK_TAB;
    case 13:
      return SDLK_RETURN;
    case 16:
      return SDLK_LSHIFT;
    case 17:
      return SDLK_LCTRL;
    case 18:
      return SDLK_LALT;
    case 27:
      return SDLK_ESCAPE;
    case 32:
      return SDLK_SPACE;
    case 37:
      return SDLK_LEFT;
    case 38:
      return SDLK_UP;
    case 39:
      return SDLK_RIGHT;
    case 40:
      return SDLK_DOWN;
    case 96:
      return SDLK_KP_0;
    case 107:
      return SDLK_KP_PLUS;
    case 109:
      return SDLK_KP_MINUS;
    case 187:
      return SDLK_EQUALS;
    case 189:
      return SDLK_MINUS;
    default:
      // An unlisted code still produces a key event, carrying SDLK_UNKNOWN.
      return SDLK_UNKNOWN;
  }
}

// The virtual controller's buttons follow SDL's controller button order.
int virtualButtonFor(int padId) {
  // Pad ids 0..14 map one to one onto SDL controller buttons; any other id gives the invalid
  // button, which padButton ignores.
  switch (padId) {
    case 0:
      return SDL_CONTROLLER_BUTTON_A;
    case 1:
      return SDL_CONTROLLER_BUTTON_B;
    case 2:
      return SDL_CONTROLLER_BUTTON_X;
    case 3:
      return SDL_CONTROLLER_BUTTON_Y;
    case 4:
      return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case 5:
      return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case 6:
      return SDL_CONTROLLER_BUTTON_BACK;
    case 7:
      return SDL_CONTROLLER_BUTTON_START;
    case 8:
      return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case 9:
      return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case 10:
      return SDL_CONTROLLER_BUTTON_GUIDE;
    case 11:
      return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case 12:
      return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case 13:
      return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case 14:
      return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default:
      return SDL_CONTROLLER_BUTTON_INVALID;
  }
}

}  // namespace

InputInjector::InputInjector() {
  // The dummy driver lets SDL_Init bring up video without a display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Lets joystick events through even though no window has focus, which virtual pads need here.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // ready_ only reports whether SDL_Init succeeded; the constructor carries on either way.
  ready_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) == 0;
  if (!ready_) SDL_Log("InputInjector: SDL_Init failed: %s", SDL_GetError());
  SDL_PumpEvents();
  // Drops whatever SDL queued while starting, so the first pump sees only injected input.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

InputInjector::~InputInjector() {
  // Handles already detached are skipped by pad(), so each live pad is detached once.
  for (int i = 0; i < static_cast<int>(pads_.size()); ++i) detachPad(i);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
}

void InputInjector::pushKey(int sdlKeycode, bool down, bool repeat) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sdlKeycode;
  // The scancode is derived from the keycode, so handlers reading either field see the same key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeycode);
  SDL_PushEvent(&event);
}

void InputInjector::keyDown(int code) {
  pushKey(sdlKeyFor(code), true, false);
}
void InputInjector::keyUp(int code) {
  pushKey(sdlKeyFor(code), false, false);
}
void InputInjector::sdlKeyDown(int sdlKeycode, bool repeat) {
  pushKey(sdlKeycode, true, repeat);
}
void InputInjector::sdlKeyUp(int sdlKeycode) {
  pushKey(sdlKeycode, false, false);
}

void InputInjector::mouseMove(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

void InputInjector::pushMouseButton(int x, int y, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

void InputInjector::mouseDown(int x, int y) {
  pushMouseButton(x, y, true);
}
void InputInjector::mouseUp(int x, int y) {
  pushMouseButton(x, y, false);
}

void InputInjector::mouseWheel(int clicks) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = clicks;
  // Positive clicks scroll away from the user under the normal wheel direction.
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
}

int InputInjector::attachPad() {
  // A controller-type virtual joystick with every SDL controller axis and button and no hats, so
  // the numbers passed to padButton and padAxis follow SDL's controller order.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) {
    SDL_Log("InputInjector: attaching a virtual pad failed: %s", SDL_GetError());
    return -1;
  }
  // The device must be opened to set its state; when opening fails it is detached again so that no
  // orphan device stays attached.
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) {
    SDL_JoystickDetachVirtual(index);
    return -1;
  }
  // A handle is an index into pads_; detached entries stay in place, so handles are never reused.
  pads_.push_back({SDL_JoystickInstanceID(joystick), joystick});
  return static_cast<int>(pads_.size()) - 1;
}

InputInjector::VirtualPad* InputInjector::pad(int handle) {
  // Rejects handles out of range and handles whose pad was already detached.
  if (handle < 0 || handle >= static_cast<int>(pads_.size()) || pads_[handle].joystick == nullptr)
    return nullptr;
  return &pads_[handle];
}

void InputInjector::padButton(int handle, int id, bool down) {
  VirtualPad* p = pad(handle);
  const int button = virtualButtonFor(id);
  if (p == nullptr || button == SDL_CONTROLLER_BUTTON_INVALID) return;
  SDL_JoystickSetVirtualButton(p->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void InputInjector::padAxis(int handle, int axis, int value) {
  VirtualPad* p = pad(handle);
  if (p == nullptr) return;
  // SDL axis values are Sint16, from -32768 to 32767.
  SDL_JoystickSetVirtualAxis(p->joystick, axis, static_cast<Sint16>(value));
}

void InputInjector::detachPad(int handle) {
  VirtualPad* p = pad(handle);
  if (p == nullptr) return;
  // Device indices shift as pads come and go; find this one by its instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == p->instanceId) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_JoystickClose(p->joystick);
  // A null joystick marks the handle as detached, so later calls on it do nothing.
  p->joystick = nullptr;
}

void InputInjector::pump(engine::Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input.handleEvent(event);
}

void InputInjector::step(engine::Input& input) {
  pump(input);
  // update runs after every pending event is handled, so anything pushed before step counts in
  // this step.
  input.update();
}
