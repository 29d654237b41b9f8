#pragma once

#include <functional>
#include <vector>

#include "engine/sub_state.hpp"
#include "engine/types.hpp"

namespace engine {
class Slider;
class Text;
}  // namespace engine
class Button;
class ControllerMenuOverlay;

// The pause overlay: "Paused", a column of buttons (Restart only in a cave) and
// the volume slider in the bottom-right corner. The menu action closes it again.
class SettingsSubState : public engine::SubState {
 public:
  static constexpr engine::Color BG_COLOR = 0x90000000;
  static constexpr double MENU_COOLDOWN = 0.2;
  static constexpr int TITLE_SIZE = 72;
  static constexpr double VOLUME_STEP = 0.1;
  static constexpr double MARGIN = 32;

  explicit SettingsSubState(bool inCave = false);

  void update(double elapsed) override;
  void create() override;

  // One centred column from a fifth of the height down, 1.2 button heights apart.
  void layout(const std::vector<Button*>& buttons);
  void onContinue();
  void onRestart();
  void onQuit();
  void onFullscreen();
  void onCredits();

  // Where Quit ends the process; empty: at once, without the exit-time save.
  // Tests set it to see Quit without ending their own process.
  static inline std::function<void(int)> quitOverride;

  double menuButtonCooldown = MENU_COOLDOWN;
  bool inCave = false;

  engine::Text* title = nullptr;
  std::vector<Button*> buttons;
  engine::Slider* slider = nullptr;
  ControllerMenuOverlay* menu = nullptr;
  // The menu cursor's index of the slider.
  int sliderElement = -1;
};
