/*
 * Queued transitions wait in pending_ in arrival order while latest_ tracks where they end up, so
 * repeats are dropped in queue(). step() clears the previous step's change marks, applies the
 * first waiting transition of each id and carries the rest to later steps.
 */
#include "engine/button_tracker.hpp"

#include <algorithm>

namespace engine {

ButtonTracker::ButtonTracker(int size)
    : state_(static_cast<std::size_t>(std::max(size, 0)), 0),
      changed_(state_.size(), 0),
      latest_(state_.size(), 0) {}

void ButtonTracker::queue(int id, bool down) {
  if (!valid(id) || latest(id) == down) return;
  latest_[id] = down ? 1 : 0;
  pending_.emplace_back(id, down);
}

void ButtonTracker::releaseAll() {
  for (int id = 0; id < size(); ++id) queue(id, false);
}

void ButtonTracker::step() {
  for (int id : changedIds_) changed_[id] = 0;
  changedIds_.clear();
  carried_.clear();
  // A press then a release of one id queued together: this step applies the press, and the release
  // waits for the next.
  for (const auto& [id, down] : pending_) {
    if (changed_[id] != 0) {
      // Already changed this step: keep the rest of this id's history for later steps.
      carried_.emplace_back(id, down);
      continue;
    }
    state_[id] = down ? 1 : 0;
    changed_[id] = 1;
    changedIds_.push_back(id);
  }
  pending_.swap(carried_);
}

bool ButtonTracker::anyPressed() const {
  return std::any_of(state_.begin(), state_.end(), [](std::uint8_t s) { return s != 0; });
}

bool ButtonTracker::anyJustPressed() const {
  return std::any_of(changedIds_.begin(), changedIds_.end(), [this](int id) { return state_[id] != 0; });
}

}  // namespace engine
