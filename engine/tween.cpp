/*
 * Forwards each Tween handle operation to its TweenManager by id. Queries look the entry up and
 * give a neutral value when the handle is empty or the entry has been erased.
 */
#include "engine/tween.hpp"

#include <algorithm>

#include "engine/tween_manager.hpp"

namespace engine {

void Tween::cancel() {
  if (manager_) manager_->cancel(id_);
}

bool Tween::active() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry && !entry->finished;
}

bool Tween::finished() const {
  return manager_ && !active();
}

double Tween::percent() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  if (!entry) return 0.0;
  // A zero-length tween reads 0 until it finishes and 1 afterwards.
  if (entry->duration <= 0) return entry->finished ? 1.0 : 0.0;
  return std::clamp(entry->time / entry->duration, 0.0, 1.0);
}

void Tween::setPercent(double value) {
  if (manager_) manager_->setPercent(id_, value);
}

double Tween::scale() const {
  const auto* entry = manager_ ? manager_->find(id_) : nullptr;
  return entry ? entry->scale : 0.0;
}

}  // namespace engine
