#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/button_tracker.hpp"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// Gamepad input ids, in the standard controller layout.
namespace Pad {
inline constexpr int A = 0;
inline constexpr int B = 1;
inline constexpr int X = 2;
inline constexpr int Y = 3;
inline constexpr int LEFT_SHOULDER = 4;
inline constexpr int RIGHT_SHOULDER = 5;
inline constexpr int BACK = 6;
inline constexpr int START = 7;
inline constexpr int LEFT_STICK_CLICK = 8;
inline constexpr int RIGHT_STICK_CLICK = 9;
inline constexpr int GUIDE = 10;
inline constexpr int DPAD_UP = 11;
inline constexpr int DPAD_DOWN = 12;
inline constexpr int DPAD_LEFT = 13;
inline constexpr int DPAD_RIGHT = 14;
// The left stick as four digital directions, down while it is past half of its travel.
inline constexpr int LEFT_STICK_DIGITAL_UP = 34;
inline constexpr int LEFT_STICK_DIGITAL_RIGHT = 35;
inline constexpr int LEFT_STICK_DIGITAL_DOWN = 36;
inline constexpr int LEFT_STICK_DIGITAL_LEFT = 37;
inline constexpr int ID_COUNT = 38;
}  // namespace Pad

// The first active gamepad: the earliest connected controller that is still connected. Only it
// drives the button state; when it goes away the next one in connection order takes over.
class Gamepad {
 public:
  // Opens the controllers that are already connected, if the controller subsystem is up.
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Records controller events (and opens or closes devices as they come and go); button state
  // changes only at update().
  void handleEvent(const SDL_Event& event);
  void update();

  bool pressed(int id) const { return buttons_.pressed(id); }
  bool justPressed(int id) const { return buttons_.justPressed(id); }
  bool justReleased(int id) const { return buttons_.justReleased(id); }
  bool anyJustPressed() const { return buttons_.anyJustPressed(); }

  bool connected() const { return !pads_.empty(); }
  int count() const { return static_cast<int>(pads_.size()); }
  // SDL instance id of the active gamepad, -1 when there is none.
  int activeId() const { return pads_.empty() ? -1 : pads_.front().instanceId; }

  // Stick travel past which a direction counts as down (half of full travel).
  static constexpr int STICK_THRESHOLD = 16384;

 private:
  struct Device {
    int instanceId = -1;
    _SDL_GameController* controller = nullptr;
    std::array<bool, Pad::ID_COUNT> held{};  // latest state from its own events
  };

  void open(int deviceIndex);
  void close(int instanceId);
  void set(int instanceId, int id, bool down);
  void setAxis(int instanceId, int axis, int value);

  std::vector<Device> pads_;  // in connection order; the front one is active
  ButtonTracker buttons_;
};

}  // namespace engine
