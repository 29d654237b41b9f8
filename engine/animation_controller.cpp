#include "engine/animation_controller.hpp"

#include <utility>

namespace engine {

namespace {
const std::string EMPTY;
}

void AnimationController::add(const std::string& name, std::vector<int> frames, double frameRate, bool looped,
                              bool flipX, bool flipY) {
  if (frames.empty()) return;
  Animation a{name, std::move(frames), frameRate, looped, flipX, flipY};
  for (auto& existing : animations_) {
    if (existing.name == name) {
      existing = std::move(a);
      return;
    }
  }
  animations_.push_back(std::move(a));
}

bool AnimationController::exists(const std::string& name) const {
  for (const auto& a : animations_)
    if (a.name == name) return true;
  return false;
}

bool AnimationController::setFrameRate(const std::string& name, double frameRate) {
  for (auto& a : animations_) {
    if (a.name == name) {
      a.frameRate = frameRate;
      return true;
    }
  }
  return false;
}

void AnimationController::play(const std::string& name, bool force, bool reversed, int frame) {
  int index = -1;
  for (std::size_t i = 0; i < animations_.size(); ++i)
    if (animations_[i].name == name) index = static_cast<int>(i);
  if (index < 0) return;
  if (!force && index == current_ && !finished_ && reversed == reversed_) {
    // Same animation again: it carries on from its frame.
    paused_ = false;
    return;
  }
  current_ = index;
  reversed_ = reversed;
  paused_ = false;
  finished_ = false;
  frameTimer_ = 0;
  const auto& a = animations_[static_cast<std::size_t>(current_)];
  const int count = static_cast<int>(a.frames.size());
  int start = frame < 0 ? 0 : frame;
  if (start >= count) start = count - 1;
  curIndex_ = reversed ? count - 1 - start : start;
  showCurrent();
}

void AnimationController::pause() {
  paused_ = true;
}

void AnimationController::resume() {
  if (current_ >= 0) paused_ = false;
}

void AnimationController::stop() {
  finished_ = true;
  paused_ = true;
}

const std::string& AnimationController::name() const {
  return current_ >= 0 ? animations_[static_cast<std::size_t>(current_)].name : EMPTY;
}

const Animation* AnimationController::current() const {
  return current_ >= 0 ? &animations_[static_cast<std::size_t>(current_)] : nullptr;
}

bool AnimationController::flipX() const {
  return current_ >= 0 && current()->flipX;
}
bool AnimationController::flipY() const {
  return current_ >= 0 && current()->flipY;
}

void AnimationController::setCurFrameIndex(int index) {
  if (current_ < 0) return;
  const int count = static_cast<int>(current()->frames.size());
  if (index < 0 || index >= count) return;
  curIndex_ = index;
  showCurrent();
}

void AnimationController::showCurrent() {
  if (const Animation* a = current()) frameIndex_ = a->frames[static_cast<std::size_t>(curIndex_)];
}

void AnimationController::update(double elapsed) {
  const Animation* a = current();
  if (!a || paused_ || finished_ || a->frameRate <= 0) return;
  const double delay = 1.0 / a->frameRate;
  frameTimer_ += elapsed;
  const int count = static_cast<int>(a->frames.size());
  // A small tolerance keeps 12 fps at exactly five 60 Hz steps per frame.
  while (frameTimer_ + 1e-9 >= delay && !finished_) {
    frameTimer_ -= delay;
    const int next = curIndex_ + (reversed_ ? -1 : 1);
    if (next < 0 || next >= count) {
      if (a->looped) {
        curIndex_ = reversed_ ? count - 1 : 0;
      } else {
        finished_ = true;
        if (finishCallback) finishCallback(a->name);
        break;
      }
    } else {
      curIndex_ = next;
    }
    showCurrent();
  }
}

}  // namespace engine
