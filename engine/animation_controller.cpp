/*
 * Plays one sprite's frame animations from a list that many controllers may share as const,
 * copying it before any change. One animation's speed can be kept aside in retimed_ and
 * retimedRate_ so retiming need not copy, and rateOf reads it in place of the list's rate. play
 * picks the animation and starting index, update moves that index with elapsed time, and
 * showCurrent turns it into the sheet frame that frameIndex reports.
 */
#include "engine/animation_controller.hpp"

#include <utility>

namespace engine {

namespace {
// name() returns a reference, so the no-animation case needs a string that outlives the call.
const std::string EMPTY;
}

std::shared_ptr<const AnimationController::Animations> AnimationController::makeShared(
    Animations animations) {
  return std::make_shared<const Animations>(std::move(animations));
}

void AnimationController::add(const std::string& name, std::vector<int> frames, double frameRate, bool looped,
                              bool flipX, bool flipY) {
  // An empty frame list is dropped, so play and showCurrent can index any animation added here.
  if (frames.empty()) return;
  Animation a{name, std::move(frames), frameRate, looped, flipX, flipY};
  // A list of its own, with any kept speed written back into it.
  auto own = animations_ ? std::make_shared<Animations>(*animations_) : std::make_shared<Animations>();
  // The kept speed is written into the new list, and the copy now holds it, so nothing stays kept
  // aside.
  if (retimed_ >= 0) (*own)[static_cast<std::size_t>(retimed_)].frameRate = retimedRate_;
  retimed_ = -1;
  const int at = find(name);
  // A name already present is replaced where it stands, so current_ still indexes the same name.
  if (at >= 0)
    (*own)[static_cast<std::size_t>(at)] = std::move(a);
  else
    own->push_back(std::move(a));
  animations_ = std::move(own);
}

void AnimationController::share(std::shared_ptr<const Animations> animations) {
  animations_ = std::move(animations);
  retimed_ = -1;
  // Indices into the previous list mean nothing in the new one; paused and finished keep update
  // idle until play.
  current_ = -1;
  curIndex_ = 0;
  paused_ = true;
  finished_ = true;
  frameTimer_ = 0;
}

int AnimationController::find(std::string_view name) const {
  if (!animations_) return -1;
  const Animations& list = *animations_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AnimationController::exists(std::string_view name) const {
  return find(name) >= 0;
}

bool AnimationController::setFrameRate(std::string_view name, double frameRate) {
  const int at = find(name);
  if (at < 0) return false;
  // Example: fuse at index 2 kept at 8 fps, then walk at 0 set to 12: the copy gets [2].frameRate
  // = 8 and walk's 12 is kept aside. Retiming the same one again only overwrites retimedRate_.
  if (retimed_ >= 0 && retimed_ != at) {
    // A second one retimed: this controller's list becomes its own.
    auto own = std::make_shared<Animations>(*animations_);
    (*own)[static_cast<std::size_t>(retimed_)].frameRate = retimedRate_;
    animations_ = std::move(own);
  }
  retimed_ = at;
  retimedRate_ = frameRate;
  return true;
}

double AnimationController::rateOf(int index) const {
  return index == retimed_ ? retimedRate_ : (*animations_)[static_cast<std::size_t>(index)].frameRate;
}

void AnimationController::play(std::string_view name, bool force, bool reversed, int frame) {
  const int index = find(name);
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
  const auto& a = (*animations_)[static_cast<std::size_t>(current_)];
  const int count = static_cast<int>(a.frames.size());
  // Example with five frames: frame 7 clamps to 4; reversed, start 4 gives curIndex_ 0, and the
  // default 0 gives the last frame, 4.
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

void AnimationController::onFinish(FinishCallback callback) {
  if (callback)
    finishCallback_ = std::make_unique<FinishCallback>(std::move(callback));
  else
    finishCallback_.reset();
}

const std::string& AnimationController::name() const {
  return current_ >= 0 ? current()->name : EMPTY;
}

const Animation* AnimationController::current() const {
  return current_ >= 0 ? &(*animations_)[static_cast<std::size_t>(current_)] : nullptr;
}

double AnimationController::frameRate() const {
  return current_ >= 0 ? rateOf(current_) : 0;
}
bool AnimationController::looped() const {
  return current_ >= 0 && current()->looped;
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
  // Asked first: a sprite showing one still frame never reads its list.
  if (paused_ || finished_) return;
  const Animation* a = current();
  if (!a) return;
  const double rate = rateOf(current_);
  if (rate <= 0) return;
  const double delay = 1.0 / rate;
  frameTimer_ += elapsed;
  const int count = static_cast<int>(a->frames.size());
  // A small tolerance keeps 12 fps at exactly five 60 Hz steps per frame.
  while (frameTimer_ + 1e-9 >= delay && !finished_) {
    // Several frames may pass in one step: at 10 fps an elapsed 0.35 advances three frames and
    // leaves 0.05 on the timer.
    frameTimer_ -= delay;
    const int next = curIndex_ + (reversed_ ? -1 : 1);
    if (next < 0 || next >= count) {
      if (a->looped) {
        curIndex_ = reversed_ ? count - 1 : 0;
      } else {
        finished_ = true;
        if (finishCallback_) (*finishCallback_)(a->name);
        break;
      }
    } else {
      curIndex_ = next;
    }
    showCurrent();
  }
}

}  // namespace engine
