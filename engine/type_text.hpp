#pragma once

#include <functional>
#include <string>

#include "engine/text.hpp"

namespace engine {

// Text that types itself in, one character (code point) at a time. The whole text is laid out up front,
// so words never jump to the next line while they are being typed.
class TypeText : public Text {
 public:
  static constexpr double DEFAULT_DELAY = 0.05;

  TypeText(double x = 0, double y = 0, double fieldWidth = 0, const std::string& text = "", int size = 8,
           bool embeddedFont = true);

  // Puts in a new text with nothing of it shown and stops typing.
  void resetText(const std::string& text);
  // Starts typing from the first character. A negative delay keeps the current one.
  void start(double newDelay = -1);
  // While typing: shows the whole text at once; completion is reported at the next update.
  void skip();

  void update(double elapsed) override;

  bool typing() const { return typing_; }
  // Characters shown so far.
  int shownChars() const { return shown_; }

  // Seconds per character.
  double delay = DEFAULT_DELAY;
  // Runs in the update in which the last character is shown.
  std::function<void()> completeCallback;

 private:
  void show(int count);

  bool typing_ = false;
  int shown_ = 0;
  double timer_ = 0;
};

}  // namespace engine
