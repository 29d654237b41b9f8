#include "engine/type_text.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Sums of fixed steps land a hair short of a whole number of delays.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

TypeText::TypeText(double x_, double y_, double fieldWidth, const std::string& text, int size,
                   bool embeddedFont)
    : Text(x_, y_, fieldWidth, text, size, embeddedFont) {}

void TypeText::show(int count) {
  shown_ = std::clamp(count, 0, charCount());
  setVisibleChars(shown_);
}

void TypeText::resetText(const std::string& text) {
  typing_ = false;
  timer_ = 0;
  setText(text);
  show(0);
}

void TypeText::start(double newDelay) {
  if (newDelay >= 0 && std::isfinite(newDelay)) delay = newDelay;
  typing_ = true;
  timer_ = 0;
  show(0);
}

void TypeText::skip() {
  if (typing_) show(charCount());
}

void TypeText::update(double elapsed) {
  Text::update(elapsed);
  if (!typing_) return;
  if (shown_ < charCount()) {
    timer_ += std::isfinite(elapsed) && elapsed > 0 ? elapsed : 0.0;
    if (delay <= 0) {
      show(charCount());
    } else if (timer_ + TIME_EPSILON >= delay) {
      const double steps = std::floor((timer_ + TIME_EPSILON) / delay);
      timer_ = std::max(0.0, timer_ - steps * delay);
      const double target = std::min(static_cast<double>(charCount()), shown_ + steps);
      show(static_cast<int>(target));
    }
  }
  if (shown_ >= charCount()) {
    typing_ = false;
    // A copy: the callback may reset this text and set a new callback.
    const std::function<void()> callback = completeCallback;
    if (callback) callback();
  }
}

}  // namespace engine
