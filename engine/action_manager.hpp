#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/action_set.hpp"

namespace engine {

class Input;

// What a screen switch does to the manager's actions.
enum class ResetPolicy {
  NONE,              // keep every set: actions live for the whole run
  DEFAULT_SET_ONLY,  // empty the default set, keep the others
  ALL_SETS,          // empty the default set and drop the others
};

// Holds the game's action sets and recomputes all their actions once per step, after the
// keyboard, gamepad and mouse have been read.
class ActionManager {
 public:
  ActionManager();

  ActionSet& defaultSet() { return *sets_.front(); }
  const ActionSet& defaultSet() const { return *sets_.front(); }
  ActionSet& addSet(std::string name);
  // The first action with this name in any set, nullptr when there is none.
  ActionDigital* find(std::string_view name) const;

  void setResetOnStateSwitch(ResetPolicy policy) { resetPolicy_ = policy; }
  ResetPolicy resetOnStateSwitch() const { return resetPolicy_; }

  void update(const Input& input);
  // Called by the game when it switches screens; applies the reset policy.
  void onStateSwitch();

 private:
  std::vector<std::unique_ptr<ActionSet>> sets_;  // the first one is the default set
  ResetPolicy resetPolicy_ = ResetPolicy::DEFAULT_SET_ONLY;
};

}  // namespace engine
