/*
 * Owns the action sets, the default one first from the constructor, and passes each step's input
 * to every set.
 */
#include "engine/action_manager.hpp"

#include <utility>

namespace engine {

ActionManager::ActionManager() {
  sets_.push_back(std::make_unique<ActionSet>("default"));
}

ActionSet& ActionManager::addSet(std::string name) {
  sets_.push_back(std::make_unique<ActionSet>(std::move(name)));
  return *sets_.back();
}

ActionDigital* ActionManager::find(std::string_view name) const {
  for (const auto& set : sets_) {
    // Sets are searched in creation order, so the default set wins duplicates.
    if (ActionDigital* action = set->find(name)) return action;
  }
  return nullptr;
}

void ActionManager::update(const Input& input) {
  for (const auto& set : sets_) set->update(input);
}

void ActionManager::onStateSwitch() {
  switch (resetPolicy_) {
    case ResetPolicy::NONE:
      break;
    case ResetPolicy::DEFAULT_SET_ONLY:
      sets_.front()->clear();
      break;
    case ResetPolicy::ALL_SETS:
      sets_.front()->clear();
      // Keeps only the default set; the others and their actions are destroyed.
      sets_.resize(1);
      break;
  }
}

}  // namespace engine
