#pragma once

#include <functional>

#include "engine/state.hpp"
#include "engine/types.hpp"

namespace engine {

// An overlay: opened on top of a screen, filled with its background colour,
// closed with a completion callback.
class SubState : public State {
 public:
  explicit SubState(Color bgColor = colors::TRANSPARENT);

  void draw(Renderer& renderer) override;
  // Asks the screen below to close this overlay; it goes at that screen's
  // next walk, after which closeCallback runs.
  virtual void close();

  State* parentState() const { return parent_; }

  Color bgColor;
  std::function<void()> openCallback;
  std::function<void()> closeCallback;

 private:
  friend class State;
  State* parent_ = nullptr;
};

}  // namespace engine
