#include "engine/action_set.hpp"

#include <utility>

namespace engine {

ActionSet::ActionSet(std::string name) : name_(std::move(name)) {}

ActionDigital* ActionSet::add(std::unique_ptr<ActionDigital> action) {
  if (!action) return nullptr;
  actions_.push_back(std::move(action));
  return actions_.back().get();
}

ActionDigital* ActionSet::find(std::string_view name) const {
  for (const auto& action : actions_) {
    if (action->name() == name) return action.get();
  }
  return nullptr;
}

void ActionSet::update(const Input& input) {
  // By index: a callback may add actions while the set is being walked.
  for (std::size_t i = 0; i < actions_.size(); ++i) actions_[i]->update(input);
}

}  // namespace engine
