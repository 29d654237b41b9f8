#pragma once

#include <functional>
#include <string>

#include "engine/text_button.hpp"

// The game's one menu button: its face, its label style and its click sound.
class Button : public engine::TextButton {
 public:
  static constexpr const char* FACE = "assets/images/rectangle.png";
  static constexpr const char* CLICK_SOUND = "assets/sounds/click.wav";
  static constexpr int LABEL_SIZE = 32;
  static constexpr double LABEL_DROP = 48;

  Button(const std::string& label, std::function<void()> onClick);

  // The click handler, as the mouse's release runs it: the sound, then the caller's handler.
  void click();
};
