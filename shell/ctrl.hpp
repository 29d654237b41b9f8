#pragma once

namespace engine {
class ActionDigital;
class ActionManager;
class Input;
}  // namespace engine

// The game's named input actions. Made once at start-up and kept for the whole run; screens,
// overlays and the player read an action's `triggered` for the current step.
class Ctrl {
 public:
  Ctrl() = delete;

  // Builds the actions in the input's action manager. A second call does nothing.
  static void init(engine::Input& input);
  // The same on the running game's input; throws when there is no game yet.
  static void init();
  // Forgets the actions (they belong to the input's manager) so init() builds them again; for
  // when that input goes away.
  static void reset();

  static inline engine::ActionManager* manager = nullptr;
  static inline bool initialised = false;

  static inline engine::ActionDigital* up = nullptr;
  static inline engine::ActionDigital* down = nullptr;
  static inline engine::ActionDigital* left = nullptr;
  static inline engine::ActionDigital* right = nullptr;
  static inline engine::ActionDigital* action = nullptr;
  static inline engine::ActionDigital* menu = nullptr;
  static inline engine::ActionDigital* navUp = nullptr;
  static inline engine::ActionDigital* navDown = nullptr;
  static inline engine::ActionDigital* navLeft = nullptr;
  static inline engine::ActionDigital* navRight = nullptr;
  static inline engine::ActionDigital* skip = nullptr;
};
