#pragma once

#include <cstdint>

namespace engine {

class TimerManager;

// A value handle to a timer of a TimerManager. Copies refer to the same timer. Once the timer has run
// out or was cancelled (or the manager cleared), every operation does nothing and the queries give
// neutral values. A default handle is empty. A handle must not be used after its manager is gone.
class Timer {
 public:
  Timer() = default;

  // Stops the timer without running its callback.
  void cancel();
  // Starts the timer over from 0 with all its loops; a negative newSeconds keeps the duration. Also
  // works from the timer's own last callback, which brings it back to life.
  void reset(double newSeconds = -1);

  // True while the timer counts.
  bool active() const;
  // True once the timer will not fire again: it ran out (true already inside its last callback),
  // was cancelled or cleared. False for an empty handle.
  bool finished() const;
  bool empty() const { return manager_ == nullptr; }

  // Seconds of one loop.
  double duration() const;
  // Seconds counted in the current loop.
  double elapsedTime() const;
  double timeLeft() const;
  // elapsedTime / duration, 0 to 1.
  double progress() const;
  // Loops still to fire; -1 for a timer that loops forever.
  int loopsLeft() const;
  int elapsedLoops() const;

  friend bool operator==(const Timer&, const Timer&) = default;

 private:
  friend class TimerManager;
  Timer(TimerManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}

  TimerManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace engine
