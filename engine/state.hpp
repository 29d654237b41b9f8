#pragma once

#include <functional>
#include <memory>

#include "engine/group.hpp"

namespace engine {

class SubState;

// A screen. It owns its members and can have one overlay (a sub-state) open
// on top of it; while one is open, the screen is drawn but not updated.
class State : public Group {
 public:
  State();
  ~State() override;

  virtual void create();
  // Runs this screen's step and then the chain of overlays above it.
  void tryUpdate(double elapsed);
  void draw(Renderer& renderer) override;

  // The overlay opens at the end of this screen's update (or of its parent's
  // walk); only the last one asked for in a step opens.
  void openSubState(std::unique_ptr<SubState> subState);
  void closeSubState();
  SubState* subState() const { return subState_.get(); }
  // An overlay open or close is waiting for the end of this step's walk.
  bool subStateRequestPending() const { return requestSubStateReset_; }
  bool created() const { return created_; }

  // Lets the current screen ask to leave, with its fade-out if it has one.
  // The callback performs the switch.
  virtual void startOutro(std::function<void()> onOutroComplete) { onOutroComplete(); }

  bool persistentUpdate = false;
  bool persistentDraw = true;

 protected:
  friend class Game;
  friend class SubState;
  void markCreated() { created_ = true; }
  // The screen's way out (its fade-out): no later open or close replaces it,
  // or the switch it leads to would never come.
  void openFinalSubState(std::unique_ptr<SubState> subState);

 private:
  void resetSubState();

  std::unique_ptr<SubState> subState_;
  std::unique_ptr<SubState> requestedSubState_;
  bool requestSubStateReset_ = false;
  bool finalRequested_ = false;
  bool created_ = false;
};

}  // namespace engine
