#pragma once

#include <memory>

#include "engine/action_manager.hpp"
#include "engine/gamepad.hpp"
#include "engine/keyboard.hpp"
#include "engine/mouse.hpp"

union SDL_Event;

namespace engine {

// All of the game's input: keyboard, the first active gamepad, the mouse and the action
// manager. The platform loop hands every polled event to handleEvent(); update() at the start of
// each fixed step turns what arrived into this step's state, which then holds for the whole step.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void handleEvent(const SDL_Event& event);
  // Reads keyboard, gamepad and mouse, then recomputes the actions.
  void update();

  // There is at most one action manager: the first one added stays and is returned for any later
  // call (the later one is dropped), so pointers into its actions stay valid.
  ActionManager& addManager(std::unique_ptr<ActionManager> manager);
  ActionManager* manager() const { return manager_.get(); }
  // Called by the game when it switches screens.
  void onStateSwitch();

  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Gamepad& gamepad() { return gamepad_; }
  const Gamepad& gamepad() const { return gamepad_; }
  Mouse& mouse() { return mouse_; }
  const Mouse& mouse() const { return mouse_; }

 private:
  Keyboard keyboard_;
  Gamepad gamepad_;
  Mouse mouse_;
  std::unique_ptr<ActionManager> manager_;
};

}  // namespace engine
