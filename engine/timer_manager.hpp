#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/owned_entries.hpp"
#include "engine/timer.hpp"

namespace engine {

// Runs the game's timers inside the fixed step.
//
// Stepping rules:
// - A timer is due once its counted time reaches its duration, give or take TIME_EPSILON, so a 1.0 s
//   timer advanced in 1/60 s steps fires in its 60th update even though the sum of sixty 1/60 may
//   come out a hair below 1.0.
// - A timer started or reset while update runs (from a callback) begins counting at the next update.
// - A step longer than the period fires the callback once per whole period that fits, carrying the
//   rest into the next loop; a timer of duration 0 fires at most once per update.
// - Timers fire in the order they were started.
// Callbacks may start, reset and cancel timers (their own included), call cancelOwner or clear; a
// timer cancelled during an update never fires after that.
class TimerManager {
 public:
  using Callback = std::function<void(Timer)>;
  static constexpr double TIME_EPSILON = 1e-6;

  TimerManager() = default;
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  // loops 0 fires forever; a negative count is taken as 1. A negative duration counts as 0.
  Timer start(const void* owner, double seconds, Callback onComplete, int loops = 1);
  void update(double elapsedSeconds);
  // Drops the owner's timers without running their callbacks.
  void cancelOwner(const void* owner);
  // Drops every timer without running callbacks.
  void clear();

  // Timers that still count.
  std::size_t size() const;

 private:
  friend class Timer;

  struct Entry {
    const void* owner = nullptr;
    double duration = 0;
    double elapsed = 0;
    int loops = 1;
    int loopsDone = 0;
    bool running = true;
    // Update serial in which the timer was (re)started; it skips that update.
    std::uint64_t armedIn = 0;
    // Shared so that a callback that cancels its own timer does not destroy itself mid-call.
    std::shared_ptr<const Callback> callback;
  };

  Entry* find(std::uint64_t id) { return timers_.find(id); }
  const Entry* find(std::uint64_t id) const { return timers_.find(id); }
  void erase(std::uint64_t id) { timers_.erase(id); }
  void cancel(std::uint64_t id);
  void reset(std::uint64_t id, double newSeconds);
  void advance(std::uint64_t id, double elapsed);

  OwnedEntries<Entry> timers_;
  std::vector<std::uint64_t> scratch_;
  std::uint64_t updateSerial_ = 0;
  bool updating_ = false;
};

}  // namespace engine
