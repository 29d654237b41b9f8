/*
 * Animates values over time. The creation functions build an Entry of one of three kinds: plain
 * fields, a number handed to a callback, or a polyline path. add fills in the shared timing and
 * callbacks and stores the entry under an id. update snapshots the unfinished ids, and advance
 * spends each step across the start delay, begin, the running time and endRun, which snaps to the
 * end values and either restarts a looping run or finishes. Callbacks may cancel or change any
 * tween, so after each notify the entry is looked up again by id.
 */
#include "engine/tween_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/sprite.hpp"

namespace engine {

namespace {

double sanitizeSeconds(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
}

// In speed mode the duration is distance over speed: 300 units at 150 per second gives 2 s, and a
// zero distance gives 0.
double durationFor(double distance, double durationOrSpeed, bool useDuration) {
  if (useDuration) return sanitizeSeconds(durationOrSpeed);
  if (!std::isfinite(durationOrSpeed) || durationOrSpeed <= 0) return 0.0;
  return sanitizeSeconds(distance / durationOrSpeed);
}

bool loops(TweenType type) {
  return type == TweenType::LOOPING || type == TweenType::PINGPONG;
}

}  // namespace

Tween TweenManager::tween(const void* owner, std::vector<std::pair<double*, double>> targets, double duration,
                          TweenOptions opts) {
  Entry entry;
  entry.kind = Kind::FIELDS;
  // readStart makes begin reread every target, so the from value captured here is replaced by the
  // value the field holds when the start delay ends.
  entry.readStart = true;
  for (const auto& [target, to] : targets) {
    // Null targets are dropped without error.
    if (target) entry.fields.push_back({target, *target, to});
  }
  return add(owner, std::move(entry), duration, std::move(opts));
}

Tween TweenManager::num(const void* owner, double from, double to, double duration, TweenOptions opts,
                        std::function<void(double)> onUpdate) {
  Entry entry;
  entry.kind = Kind::NUMBER;
  // A NUMBER entry keeps its range in a single target-less field; setValues reports the value
  // through onValue instead of writing it.
  entry.fields.push_back({nullptr, from, to});
  return add(owner, std::move(entry), duration, std::move(opts), std::move(onUpdate));
}

Tween TweenManager::linearMotion(const void* owner, double* x, double* y, double fromX, double fromY,
                                 double toX, double toY, double durationOrSpeed, bool useDuration,
                                 TweenOptions opts) {
  Entry entry;
  entry.kind = Kind::FIELDS;
  // Unlike the plain-field tween, the given start positions are kept, because readStart stays
  // false.
  if (x) entry.fields.push_back({x, fromX, toX});
  if (y) entry.fields.push_back({y, fromY, toY});
  const double duration = durationFor(std::hypot(toX - fromX, toY - fromY), durationOrSpeed, useDuration);
  return add(owner, std::move(entry), duration, std::move(opts));
}

Tween TweenManager::linearPath(const void* owner, double* x, double* y,
                               std::vector<std::pair<double, double>> points, double durationOrSpeed,
                               bool useDuration, TweenOptions opts) {
  Entry entry;
  entry.kind = Kind::PATH;
  entry.pathX = x;
  entry.pathY = y;
  entry.points = std::move(points);
  double total = 0;
  // distances[i] is the path length up to point i; for points (0,0), (3,4), (3,10) it holds 0, 5,
  // 11.
  for (std::size_t i = 0; i < entry.points.size(); ++i) {
    if (i > 0) {
      total += std::hypot(entry.points[i].first - entry.points[i - 1].first,
                          entry.points[i].second - entry.points[i - 1].second);
    }
    entry.distances.push_back(total);
  }
  const double duration = durationFor(total, durationOrSpeed, useDuration);
  return add(owner, std::move(entry), duration, std::move(opts));
}

Tween TweenManager::tween(Sprite& target, std::vector<std::pair<TweenField, double>> targets, double duration,
                          TweenOptions opts) {
  std::vector<std::pair<double*, double>> fields;
  fields.reserve(targets.size());
  for (const auto& [field, to] : targets) {
    double* at = nullptr;
    switch (field) {
      case TweenField::X:
        at = &target.x;
        break;
      case TweenField::Y:
        at = &target.y;
        break;
      case TweenField::SCALE_X:
        at = &target.scale.x;
        break;
      case TweenField::SCALE_Y:
        at = &target.scale.y;
        break;
      case TweenField::ALPHA:
        at = &target.alpha;
        break;
      case TweenField::ANGLE:
        at = &target.angle;
        break;
    }
    // A field outside the switch keeps a null target, which tween then drops.
    fields.emplace_back(at, to);
  }
  // The owner is the sprite's Basic address, the same key that completeTweensOf(const Basic&)
  // uses.
  return tween(static_cast<const Basic*>(&target), std::move(fields), duration, std::move(opts));
}

Tween TweenManager::path(Sprite& target, std::vector<std::pair<double, double>> points, double duration,
                         TweenOptions opts) {
  return linearPath(static_cast<const Basic*>(&target), &target.x, &target.y, std::move(points), duration,
                    true, std::move(opts));
}

Tween TweenManager::add(const void* owner, Entry entry, double duration, TweenOptions opts,
                        std::function<void(double)> onValue) {
  entry.owner = owner;
  // A null ease falls back to linear.
  entry.ease = opts.ease ? opts.ease : Ease::linear;
  entry.type = opts.type;
  entry.duration = sanitizeSeconds(duration);
  entry.loopDelay = sanitizeSeconds(opts.loopDelay);
  entry.delayLeft = sanitizeSeconds(opts.startDelay);
  // BACKWARD only sets reversed; apply and applyEnd mirror every run of a reversed tween.
  entry.reversed = opts.type == TweenType::BACKWARD;
  // Callbacks sit behind a shared_ptr so notify and setValues can keep them alive while a callback
  // erases its own tween.
  entry.callbacks = std::make_shared<const Callbacks>(Callbacks{
      std::move(opts.onComplete), std::move(opts.onStart), std::move(opts.onUpdate), std::move(onValue)});
  const std::uint64_t id = tweens_.add(std::move(entry));
  return Tween(this, id);
}

void TweenManager::update(double elapsedSeconds) {
  const double elapsed = sanitizeSeconds(elapsedSeconds);
  // Snapshot the ids: tweens started by callbacks wait for the next update, and a tween erased by a
  // callback is simply not found any more.
  std::vector<std::uint64_t> ids;
  ids.swap(scratch_);
  ids.clear();
  ids.reserve(tweens_.all().size());
  for (const auto& [id, entry] : tweens_.all()) {
    // Finished PERSIST tweens stay stored but are not stepped.
    if (!entry.finished) ids.push_back(id);
  }
  for (std::uint64_t id : ids) advance(id, elapsed);
  ids.swap(scratch_);
}

void TweenManager::advance(std::uint64_t id, double elapsed) {
  // left is the part of the step not yet spent; it carries across the start delay, the run's end
  // and each loop delay.
  double left = elapsed;
  while (true) {
    Entry* entry = find(id);
    if (!entry || entry->finished) return;
    if (entry->delayLeft > 0) {
      // Example: delay 0.5 with a step of 0.3 leaves a delay of 0.2; a step of 0.6 clears the
      // delay and runs 0.1.
      if (left + TIME_EPSILON < entry->delayLeft) {
        entry->delayLeft -= left;
        return;
      }
      left = std::max(0.0, left - entry->delayLeft);
      entry->delayLeft = 0;
    }
    if (!entry->started) {
      // begin returns false when the tween was cancelled or finished inside onStart.
      if (!begin(id)) return;
      entry = find(id);
    }
    entry->time += left;
    left = 0;
    // For a zero duration this test is false, so the division below never sees 0.
    if (entry->time + TIME_EPSILON < entry->duration) {
      apply(id, entry->time / entry->duration);
      notify(id, &Callbacks::onUpdate);
      return;
    }
    // Time past the end carries into the next run or its loop delay; duration 1 reached at time
    // 1.3 carries 0.3.
    left = std::max(0.0, entry->time - entry->duration);
    // Without this a looping tween of no length would spin forever inside one update.
    const bool noLength = entry->duration <= TIME_EPSILON && entry->loopDelay <= TIME_EPSILON;
    // endRun returns true only when a looping tween restarted, so any other outcome ends this
    // step.
    if (!endRun(id) || noLength) return;
  }
}

bool TweenManager::begin(std::uint64_t id) {
  Entry* entry = find(id);
  if (!entry) return false;
  entry->started = true;
  if (entry->readStart) {
    // Taking the current values here lets a delayed tween start from where its targets are when
    // the delay ends.
    for (Field& field : entry->fields) field.from = *field.target;
  }
  notify(id, &Callbacks::onStart);
  entry = find(id);
  return entry && !entry->finished;
}

bool TweenManager::endRun(std::uint64_t id) {
  Entry* entry = find(id);
  if (!entry) return false;
  // Pinning time to duration makes percent read 1 in the completion callbacks.
  entry->time = entry->duration;
  applyEnd(id);
  entry = find(id);
  if (!entry || entry->finished) return false;
  notify(id, &Callbacks::onUpdate);
  entry = find(id);
  if (!entry || entry->finished) return false;

  // A looping tween never finishes: onComplete runs at each leg's end, then time and the loop
  // delay restart, and PINGPONG flips direction.
  if (loops(entry->type)) {
    notify(id, &Callbacks::onComplete);
    entry = find(id);
    if (!entry || entry->finished) return false;
    entry->time = 0;
    entry->delayLeft = entry->loopDelay;
    if (entry->type == TweenType::PINGPONG) entry->reversed = !entry->reversed;
    return true;
  }

  // finished is set before onComplete, so the handle already reports finished inside the callback.
  entry->finished = true;
  notify(id, &Callbacks::onComplete);
  entry = find(id);
  // A PERSIST tween stays, finished, so its handle can still run it again.
  if (entry && entry->finished && entry->type != TweenType::PERSIST) erase(id);
  return false;
}

void TweenManager::apply(std::uint64_t id, double progress) {
  Entry* entry = find(id);
  if (!entry) return;
  // Progress is mirrored before easing, so a reversed run applies ease(1 - p) and meets the same
  // curve backwards.
  const double factor = entry->ease(entry->reversed ? 1.0 - progress : progress);
  setValues(id, factor, false);
}

void TweenManager::applyEnd(std::uint64_t id) {
  Entry* entry = find(id);
  if (!entry) return;
  setValues(id, entry->reversed ? 0.0 : 1.0, true);
}

void TweenManager::setValues(std::uint64_t id, double factor, bool exactEnd) {
  Entry* entry = find(id);
  entry->scale = factor;
  // At a run's end the fields take their start or end value as given, not from + (to - from) x 1,
  // which can miss by a rounding step.
  auto valueOf = [&](const Field& field) {
    // With exactEnd the factor is only ever 0 or 1, as set by applyEnd.
    if (exactEnd) return factor == 0.0 ? field.from : field.to;
    return field.from + (field.to - field.from) * factor;
  };

  switch (entry->kind) {
    case Kind::FIELDS:
      for (const Field& field : entry->fields) *field.target = valueOf(field);
      break;
    case Kind::NUMBER: {
      const double value = valueOf(entry->fields.front());
      const std::shared_ptr<const Callbacks> callbacks = entry->callbacks;
      if (callbacks->onValue) callbacks->onValue(value);
      break;
    }
    case Kind::PATH: {
      const auto& points = entry->points;
      if (points.empty()) break;
      std::pair<double, double> at = points.front();
      if (exactEnd) {
        at = factor == 0.0 ? points.front() : points.back();
      } else if (points.size() > 1 && entry->distances.back() > 0) {
        const auto& distances = entry->distances;
        // Example: distances 0, 5, 11 and factor 0.5 give along 5.5; upper_bound finds index 2, so
        // leg 1 with u = 0.5 / 6.
        const double along = factor * distances.back();
        // Eases that overshoot run on along the first or last leg.
        const auto upper = std::upper_bound(distances.begin(), distances.end(), along);
        // An along below 0 maps to leg 0 and one beyond the total maps to the last leg, where u
        // falls outside 0..1 and the point extrapolates along that leg.
        const std::size_t leg = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - distances.begin() - 1, 0)), 0,
            points.size() - 2);
        const double length = distances[leg + 1] - distances[leg];
        // A zero-length leg from repeated points jumps to its end point.
        const double u = length > 0 ? (along - distances[leg]) / length : 1.0;
        at = {points[leg].first + (points[leg + 1].first - points[leg].first) * u,
              points[leg].second + (points[leg + 1].second - points[leg].second) * u};
      }
      if (entry->pathX) *entry->pathX = at.first;
      if (entry->pathY) *entry->pathY = at.second;
      break;
    }
  }
}

void TweenManager::notify(std::uint64_t id, const std::function<void(Tween)> Callbacks::*which) {
  Entry* entry = find(id);
  if (!entry) return;
  const std::shared_ptr<const Callbacks> callbacks = entry->callbacks;
  // which picks onStart, onUpdate or onComplete through a pointer to member, and the shared_ptr
  // copy outlives any erase done by the callback.
  const std::function<void(Tween)>& callback = (*callbacks).*which;
  if (callback) callback(Tween(this, id));
}

void TweenManager::completeTweensOf(const void* owner) {
  std::vector<std::uint64_t> ids = tweens_.idsOf(owner);
  // Sorting gives a fixed order by id, whatever order idsOf returns.
  std::sort(ids.begin(), ids.end());
  for (std::uint64_t id : ids) {
    Entry* entry = find(id);
    // Looping tweens are skipped because they never reach an end.
    if (!entry || entry->finished || loops(entry->type)) continue;
    if (!entry->started) {
      // The start delay is dropped, and begin reads the start values and runs onStart before the
      // jump to the end.
      entry->delayLeft = 0;
      if (!begin(id)) continue;
    }
    // endRun applies the end values, runs onUpdate and onComplete, and erases the tween unless it
    // is PERSIST.
    endRun(id);
  }
}

void TweenManager::completeTweensOf(const Basic& object) {
  completeTweensOf(static_cast<const void*>(&object));
}

void TweenManager::cancelOwner(const void* owner) {
  tweens_.eraseOwner(owner);
}

void TweenManager::clear() {
  tweens_.clear();
}

std::size_t TweenManager::size() const {
  return static_cast<std::size_t>(std::count_if(tweens_.all().begin(), tweens_.all().end(),
                                                [](const auto& item) { return !item.second.finished; }));
}

void TweenManager::cancel(std::uint64_t id) {
  erase(id);
}

void TweenManager::setPercent(std::uint64_t id, double value) {
  Entry* entry = find(id);
  if (!entry) return;
  // NaN counts as 0.
  const double progress = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  if (entry->finished) {
    if (entry->type != TweenType::PERSIST) return;
    entry->finished = false;
  }
  // Dropping the delay means the next update counts run time at once.
  entry->delayLeft = 0;
  if (!entry->started && !begin(id)) return;
  // begin runs onStart, which may move the entry, so it is looked up again.
  entry = find(id);
  entry->time = progress * entry->duration;
  // At 1 only the end values are applied; time equals duration, so the next advance reaches endRun
  // and fires the completion callbacks.
  if (progress >= 1.0) {
    applyEnd(id);
  } else {
    apply(id, progress);
  }
}

}  // namespace engine
