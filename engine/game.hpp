#pragma once

#include <functional>
#include <memory>

#include "engine/camera.hpp"
#include "engine/state.hpp"
#include "engine/timer_manager.hpp"
#include "engine/tween_manager.hpp"

namespace engine {

class Application;
class Assets;
class Input;
class Renderer;
class SoundSystem;

// The game object: owns the current screen, the timers, tweens and camera,
// and runs the fixed-step loop.
class Game {
 public:
  static constexpr double STEP = 1.0 / 60.0;
  // At most this many steps catch up in one frame; the rest of the lag is dropped.
  static constexpr int MAX_CATCH_UP_STEPS = 5;

  struct Config {
    int width = 1920;
    int height = 1080;
    std::function<std::unique_ptr<State>()> initialState;
    int updateFramerate = 60;
    int drawFramerate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;
  };

  // Binds the save slot and restores the saved sound settings.
  Game(Application& app, Config config);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  static Game* instance();
  // The running game's area, or the usual 1920 x 1080 when no game runs (tests building parts alone).
  static double areaWidth();
  static double areaHeight();
  // Called by every dying object: drops its timers and tweens.
  static void releaseOwner(const void* owner);

  // Creates the first screen (the game has been put on the stage).
  void start();

  // Constructs nothing: the caller made the next screen. The current screen
  // fades out first when it has a fade; the switch happens at the next step after it.
  void switchState(std::unique_ptr<State> next);
  State* state() const { return state_.get(); }
  bool switchPending() const { return requestedState_ != nullptr; }

  // One frame of the platform loop: fixed steps for the elapsed time, then one draw.
  void frame(double elapsedSeconds);
  // One fixed step, in order: switch, inputs, sound, timers and tweens, screens, camera.
  void step();
  void draw();

  int width() const { return config_.width; }
  int height() const { return config_.height; }
  long long stepCount() const { return steps_; }

  Application& app() { return app_; }
  Renderer& renderer();
  Input& input();
  SoundSystem& sound();
  Assets& assets();
  TimerManager& timers() { return timers_; }
  TweenManager& tweens() { return tweens_; }
  Camera& camera() { return camera_; }

 private:
  void applySwitch();

  Application& app_;
  Config config_;
  // Declared before the screens so they outlive them.
  TimerManager timers_;
  TweenManager tweens_;
  Camera camera_;
  std::unique_ptr<State> state_;
  std::unique_ptr<State> requestedState_;
  double accumulator_ = 0;
  long long steps_ = 0;
};

}  // namespace engine
