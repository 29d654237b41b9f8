/*
 * Keeps timers as entries keyed by id and steps them from update. update snapshots the ids, bumps
 * updateSerial_ and calls advance for each id; advance adds the step, fires the callback once per
 * completed period and erases the entry when it stops running. Timer handles reach back in through
 * the private find, cancel and reset. The armedIn serial makes a timer started or reset during an
 * update skip the rest of that update.
 */
#include "engine/timer_manager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

double sanitizeSeconds(double seconds) {
  // NaN, infinities, zero and negative values all become 0.
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

}  // namespace

Timer TimerManager::start(const void* owner, double seconds, Callback onComplete, int loops) {
  Entry entry;
  entry.owner = owner;
  entry.duration = sanitizeSeconds(seconds);
  entry.loops = loops < 0 ? 1 : loops;
  // Outside an update armedIn is 0, which never matches, because advance only runs after update
  // has raised the serial to at least 1.
  entry.armedIn = updating_ ? updateSerial_ : 0;
  entry.callback = std::make_shared<const Callback>(std::move(onComplete));
  const std::uint64_t id = timers_.add(std::move(entry));
  return Timer(this, id);
}

void TimerManager::update(double elapsedSeconds) {
  const double elapsed = sanitizeSeconds(elapsedSeconds);
  // Snapshot the ids: timers started by callbacks wait for the next update, and a timer erased by a
  // callback is simply not found any more.
  std::vector<std::uint64_t> ids;
  // Taking the buffer out of scratch_ reuses its capacity, and a nested update from a callback
  // then gets its own vector instead of overwriting this one.
  ids.swap(scratch_);
  ids.clear();
  ids.reserve(timers_.all().size());
  for (const auto& [id, entry] : timers_.all()) ids.push_back(id);

  // Only the outermost update clears updating_, so a nested update does not end the window in
  // which new timers are deferred.
  const bool outerUpdate = !updating_;
  updating_ = true;
  ++updateSerial_;
  for (std::uint64_t id : ids) advance(id, elapsed);
  if (outerUpdate) updating_ = false;

  ids.swap(scratch_);
}

void TimerManager::advance(std::uint64_t id, double elapsed) {
  Entry* entry = find(id);
  if (!entry || !entry->running || entry->armedIn == updateSerial_) return;
  entry->elapsed += elapsed;
  // Example: duration 0.5, loops 0, elapsed 1.2 fires twice (1.2 to 0.7 to 0.2) and carries 0.2
  // into the next loop.
  while (entry && entry->running && entry->elapsed + TIME_EPSILON >= entry->duration) {
    ++entry->loopsDone;
    const bool last = entry->loops > 0 && entry->loopsDone >= entry->loops;
    if (last) {
      entry->running = false;
      // Pinning elapsed to duration makes timeLeft read 0 and progress read 1 during and after the
      // last callback.
      entry->elapsed = entry->duration;
    } else {
      entry->elapsed -= entry->duration;
      if (entry->elapsed < TIME_EPSILON) entry->elapsed = 0;
    }
    const bool zeroLength = entry->duration <= 0;
    const std::shared_ptr<const Callback> callback = entry->callback;
    // The local shared_ptr copy keeps the callable alive even if the callback cancels its own
    // timer.
    if (*callback) (*callback)(Timer(this, id));

    // The callback may have cancelled, reset or restarted anything.
    entry = find(id);
    if (!entry) return;
    // A timer still stopped after its callback ran out and was not reset, so it is dropped.
    if (!entry->running) {
      erase(id);
      return;
    }
    // With duration 0 the loop condition would stay true forever, so a zero-length timer fires
    // once per update.
    if (zeroLength) return;
  }
}

void TimerManager::cancelOwner(const void* owner) {
  timers_.eraseOwner(owner);
}

void TimerManager::clear() {
  timers_.clear();
}

std::size_t TimerManager::size() const {
  return static_cast<std::size_t>(std::count_if(timers_.all().begin(), timers_.all().end(),
                                                [](const auto& item) { return item.second.running; }));
}

void TimerManager::cancel(std::uint64_t id) {
  erase(id);
}

void TimerManager::reset(std::uint64_t id, double newSeconds) {
  Entry* entry = find(id);
  if (!entry) return;
  if (newSeconds >= 0) entry->duration = sanitizeSeconds(newSeconds);
  entry->elapsed = 0;
  entry->loopsDone = 0;
  entry->running = true;
  entry->armedIn = updating_ ? updateSerial_ : 0;
}

}  // namespace engine
