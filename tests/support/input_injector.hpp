#pragma once

#include <vector>

struct _SDL_Joystick;

namespace engine {
class Input;
}

// Feeds input to an engine::Input through SDL's own event queue, as a player would: keys and mouse
// as pushed events, gamepads as SDL virtual controllers. Owns SDL for its lifetime (dummy video
// driver), so declare it before the Input it drives, which must go first.
class InputInjector {
 public:
  // Virtual pad sticks and triggers, in SDL's controller axis order.
  static constexpr int LEFT_X = 0;
  static constexpr int LEFT_Y = 1;
  static constexpr int RIGHT_X = 2;
  static constexpr int RIGHT_Y = 3;

  InputInjector();
  ~InputInjector();
  InputInjector(const InputInjector&) = delete;
  InputInjector& operator=(const InputInjector&) = delete;

  bool ready() const { return ready_; }

  // Keys by the game's key code (a small table of our own, independent of the engine's).
  void keyDown(int code);
  void keyUp(int code);
  // Raw SDL keycodes, for checking the engine's key table.
  void sdlKeyDown(int sdlKeycode, bool repeat = false);
  void sdlKeyUp(int sdlKeycode);

  void mouseMove(int x, int y);
  void mouseDown(int x, int y);
  void mouseUp(int x, int y);
  void mouseWheel(int clicks);

  // Attaches a virtual controller; returns a handle for the calls below, -1 on failure.
  int attachPad();
  // Pad buttons by the game's pad id (0..14).
  void padButton(int pad, int id, bool down);
  void padAxis(int pad, int axis, int value);
  void detachPad(int pad);

  // Hands every queued SDL event to the input, without stepping it.
  void pump(engine::Input& input);
  // Pump, then one fixed step.
  void step(engine::Input& input);

 private:
  struct VirtualPad {
    int instanceId = -1;
    _SDL_Joystick* joystick = nullptr;  // our own handle, for setting its state
  };
  void pushKey(int sdlKeycode, bool down, bool repeat);
  void pushMouseButton(int x, int y, bool down);
  VirtualPad* pad(int handle);

  bool ready_ = false;
  std::vector<VirtualPad> pads_;  // by handle; detached ones keep a null joystick
};
