/*
 * Fades a full-screen sprite over the data's duration. create builds an opaque 1920x1080 cover
 * that ignores scrolling. Each update advances time_ and sets the cover's alpha from coverAlpha.
 * The update after the duration is reached runs finishCallback once.
 */
#include "engine/transition.hpp"

#include <algorithm>

#include "engine/sprite.hpp"

namespace engine {

Transition::Transition(const TransitionData& data, Direction direction)
    : SubState(colors::TRANSPARENT), data_(data), direction_(direction) {}

void Transition::create() {
  cover_ = make<Sprite>();
  cover_->makeGraphic(1920, 1080, data_.color | 0xFF000000u);
  cover_->scrollFactor = {0, 0};
  cover_->alpha = coverAlpha();
}

double Transition::coverAlpha() const {
  // With a zero duration t is 1 at once, so the cover starts at its end value.
  const double t = data_.duration > 0 ? std::clamp(time_ / data_.duration, 0.0, 1.0) : 1.0;
  return direction_ == Direction::IN ? 1.0 - t : t;
}

void Transition::update(double elapsed) {
  SubState::update(elapsed);
  if (finished_) return;
  if (done_) {
    // One step at the end value before handing over, so the last frame shows it.
    finished_ = true;
    if (finishCallback) {
      // Calling a copy keeps the callable alive if the callback reassigns finishCallback.
      auto cb = finishCallback;
      cb();
    }
    return;
  }
  time_ += elapsed;
  // The 1e-9 slack stops summed frame steps that land a hair below the duration from needing an
  // extra frame.
  if (time_ + 1e-9 >= data_.duration) {
    time_ = data_.duration;
    done_ = true;
  }
  if (cover_) cover_->alpha = coverAlpha();
}

}  // namespace engine
