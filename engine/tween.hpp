#pragma once

#include <cstdint>
#include <functional>

#include "engine/ease.hpp"

namespace engine {

class TweenManager;

// A value handle to a tween of a TweenManager. Copies refer to the same tween. Once the tween is gone
// (finished one-shot, cancelled, owner cancelled, manager cleared) every operation does nothing and the
// queries give neutral values. A default handle is empty. A handle must not be used after its manager
// is gone.
class Tween {
 public:
  Tween() = default;

  // Stops the tween where it is, without callbacks.
  void cancel();
  // True while the tween runs, its start delay included.
  bool active() const;
  // True once the tween will not move again: it reached its end (already inside its completion
  // callback), was cancelled or cleared. False for an empty handle.
  bool finished() const;
  bool empty() const { return manager_ == nullptr; }

  // Time progress of the current run, 0 to 1 (not eased).
  double percent() const;
  // Jumps the tween to that progress (clamped to 0..1): the properties take their values at once. A
  // tween still in its start delay starts first. At 1 the properties hold their end values and the
  // tween completes, with its callbacks, at the next update. A finished PERSIST tween runs again.
  void setPercent(double value);
  // The eased factor last applied between start values (0) and end values (1).
  double scale() const;

  friend bool operator==(const Tween&, const Tween&) = default;

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}

  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

enum class TweenType {
  // Runs once and is dropped.
  ONESHOT,
  // Runs once and stays (finished) until cancelled; setPercent can run it again.
  PERSIST,
  // Starts over after each run, forever; onComplete runs at the end of every run.
  LOOPING,
  // Runs forward, then back, forever; onComplete runs at the end of every leg.
  PINGPONG,
  // Runs once from the end values to the start values.
  BACKWARD,
};

struct TweenOptions {
  EaseFunction ease = Ease::linear;
  double startDelay = 0;
  std::function<void(Tween)> onComplete = nullptr;
  // Runs once, when the start delay is over, before the first move.
  std::function<void(Tween)> onStart = nullptr;
  // Runs after every move.
  std::function<void(Tween)> onUpdate = nullptr;
  TweenType type = TweenType::ONESHOT;
  // Pause before every later run of a LOOPING or PINGPONG tween.
  double loopDelay = 0;
};

}  // namespace engine
