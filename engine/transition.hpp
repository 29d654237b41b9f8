#pragma once

#include <functional>

#include "engine/sub_state.hpp"
#include "engine/transition_data.hpp"

namespace engine {

class Sprite;

// The fade overlay: from the colour to clear (in) or from clear to the colour (out).
class Transition : public SubState {
 public:
  enum class Direction { IN, OUT };

  Transition(const TransitionData& data, Direction direction);

  void create() override;
  void update(double elapsed) override;

  Direction direction() const { return direction_; }
  double coverAlpha() const;
  std::function<void()> finishCallback;

 private:
  TransitionData data_;
  Direction direction_;
  double time_ = 0;
  bool done_ = false;
  bool finished_ = false;
  Sprite* cover_ = nullptr;
};

}  // namespace engine
