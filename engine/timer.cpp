/*
 * Forwards each Timer handle operation to its TimerManager by id. Cancel and reset go to the
 * manager's private methods, and every query looks the entry up with find. A query gives a neutral
 * value (false, 0 or 0.0) when the handle is empty or the manager has already erased the entry.
 */
#include "engine/timer.hpp"

#include <algorithm>

#include "engine/timer_manager.hpp"

namespace engine {

void Timer::cancel() {
  if (manager_) manager_->cancel(id_);
}

void Timer::reset(double newSeconds) {
  if (manager_) manager_->reset(id_, newSeconds);
}

bool Timer::active() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry && entry->running;
}

bool Timer::finished() const {
  // The manager erases a timer once it stops running, so a set manager pointer with no running
  // entry means the timer ran out or was cancelled; running is cleared before the last callback,
  // so this already holds inside it.
  return manager_ && !active();
}

double Timer::duration() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry ? entry->duration : 0.0;
}

double Timer::elapsedTime() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry ? entry->elapsed : 0.0;
}

double Timer::timeLeft() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry ? std::max(0.0, entry->duration - entry->elapsed) : 0.0;
}

double Timer::progress() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  if (!entry) return 0.0;
  // A zero-length timer reads 0 while it still waits to fire and 1 once it has fired.
  if (entry->duration <= 0) return entry->running ? 0.0 : 1.0;
  return std::clamp(entry->elapsed / entry->duration, 0.0, 1.0);
}

int Timer::loopsLeft() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  if (!entry) return 0;
  // A loops count of 0 means the timer repeats forever.
  if (entry->loops == 0) return -1;
  return std::max(0, entry->loops - entry->loopsDone);
}

int Timer::elapsedLoops() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry ? entry->loopsDone : 0;
}

}  // namespace engine
