#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Down/up state of a fixed range of button ids, advanced once per fixed step.
// Transitions are queued as they arrive and applied by step(); each id changes at most once per
// step, so a press and release that both land between two steps show as a press in the next step
// and a release in the one after, instead of cancelling out.
class ButtonTracker {
 public:
  explicit ButtonTracker(int size);

  // Records a transition to apply at the next step(); ids outside the range are ignored, and
  // a transition to the state the id will already have is dropped.
  void queue(int id, bool down);
  // Queues a release for every id that is down or about to go down.
  void releaseAll();
  // Applies the queued transitions for this step.
  void step();

  bool pressed(int id) const { return valid(id) && state_[id] != 0; }
  bool justPressed(int id) const { return valid(id) && (changed_[id] != 0) && state_[id] != 0; }
  bool justReleased(int id) const { return valid(id) && (changed_[id] != 0) && state_[id] == 0; }
  bool anyPressed() const;
  bool anyJustPressed() const;
  // The state the id will have once everything queued has been applied.
  bool latest(int id) const { return valid(id) && latest_[id] != 0; }
  int size() const { return static_cast<int>(state_.size()); }

 private:
  bool valid(int id) const { return id >= 0 && id < size(); }

  std::vector<std::uint8_t> state_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint8_t> latest_;
  std::vector<int> changedIds_;
  std::vector<std::pair<int, bool>> pending_;
  std::vector<std::pair<int, bool>> carried_;
};

}  // namespace engine
