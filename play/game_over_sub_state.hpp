#pragma once

#include "engine/sub_state.hpp"
#include "engine/timer.hpp"
#include "engine/types.hpp"

namespace engine {
class Sprite;
class Text;
}  // namespace engine
class Button;

namespace play {

// The overlay of Pobi's death: "Game Over", the fallen Pobi twitching now and
// then, and after a moment Restart (button or action), back to the hub.
class GameOverSubState : public engine::SubState {
 public:
  static constexpr engine::Color BG_COLOR = 0x60000000;
  static constexpr const char* PICTURE = "assets/images/ded.png";
  static constexpr int FRAME_WIDTH = 88;
  static constexpr int FRAME_HEIGHT = 66;
  static constexpr double PICTURE_SCALE = 4;
  static constexpr int TEXT_SIZE = 72;
  static constexpr double CONTINUE_DELAY = 0.7;
  static constexpr double FIRST_TWITCH = 0.5;
  // A twitch shows its frame this long; a roll that lands on the resting frame is retried as soon.
  static constexpr double TWITCH_TIME = 0.1;
  static constexpr double REST_MIN = 3.0;
  static constexpr double REST_MAX = 5.0;

  GameOverSubState();

  void update(double elapsed) override;
  void create() override;

  void showContinueButton(engine::Timer timer);
  void onContinue();
  void pobiTwitch(engine::Timer timer);

  bool canContinue = false;
  engine::Sprite* pobi = nullptr;
  engine::Text* title = nullptr;
  // Null until the delay has passed.
  Button* restartButton = nullptr;
};

}  // namespace play
