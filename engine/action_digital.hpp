#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Input;

// How an input fires in a step.
enum class InputKind : int {
  JUST_RELEASED = -1,  // went up in this step
  RELEASED = 0,        // up in this step
  PRESSED = 1,         // down in this step, every step while held
  JUST_PRESSED = 2,    // went down in this step, once per press
};

enum class InputDevice {
  KEYBOARD,  // id is a Key code
  GAMEPAD,   // id is a Pad id on the first active gamepad
  MOUSE,     // the left button; id is unused
};

struct ActionInput {
  InputDevice device;
  int id;
  InputKind kind;
};

// A named on/off action fed by any number of inputs; `triggered` holds for the whole step.
class ActionDigital {
 public:
  using Callback = std::function<void(ActionDigital&)>;

  explicit ActionDigital(std::string name, Callback callback = {});

  ActionDigital& addKey(int code, InputKind kind);
  ActionDigital& addGamepad(int id, InputKind kind);
  ActionDigital& addMouse(InputKind kind);
  ActionDigital& addInput(ActionInput input);

  // Recomputes `triggered` from the devices' state for this step; runs the callback when it fires.
  void update(const Input& input);

  const std::string& name() const { return name_; }
  const std::vector<ActionInput>& inputs() const { return inputs_; }

  // True in a step when at least one input fires under its kind.
  bool triggered = false;

 private:
  std::string name_;
  Callback callback_;
  std::vector<ActionInput> inputs_;
};

}  // namespace engine
