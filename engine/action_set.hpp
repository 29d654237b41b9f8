#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action_digital.hpp"

namespace engine {

class Input;

// A named list of actions, owned here; callers keep plain pointers while the set holds them.
class ActionSet {
 public:
  explicit ActionSet(std::string name);

  ActionDigital* add(std::unique_ptr<ActionDigital> action);
  // The first action with this name, nullptr when there is none.
  ActionDigital* find(std::string_view name) const;
  // Drops every action; pointers to them are no longer valid.
  void clear() { actions_.clear(); }
  void update(const Input& input);

  const std::string& name() const { return name_; }
  int size() const { return static_cast<int>(actions_.size()); }

 private:
  std::string name_;
  std::vector<std::unique_ptr<ActionDigital>> actions_;
};

}  // namespace engine
