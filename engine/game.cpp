/*
 * Runs the game's fixed-step loop. frame adds the elapsed time to an accumulator, runs up to
 * MAX_CATCH_UP_STEPS steps of STEP seconds each, then draws once. Each step first applies a
 * pending screen switch, then updates input, sound, timers, tweens, the current screen and the
 * camera, in that order. A switch asked for while a screen runs waits until that screen's outro
 * callback hands the next screen over, and takes effect at the start of a later step. A file-level
 * pointer to the latest constructed game backs instance, areaWidth, areaHeight and releaseOwner.
 */
#include "engine/game.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/application.hpp"
#include "engine/assets.hpp"
#include "engine/collision.hpp"
#include "engine/input.hpp"
#include "engine/mouse.hpp"
#include "engine/renderer.hpp"
#include "engine/save_slot.hpp"
#include "engine/sound_system.hpp"
#include "engine/text_button.hpp"

namespace engine {

namespace {
// The most recently constructed game. Its destructor clears it only if it still points to that
// game.
Game* current = nullptr;
}

Game::Game(Application& app, Config config)
    : app_(app), config_(std::move(config)), camera_(config_.width, config_.height) {
  current = this;
  app_.setLogicalSize(config_.width, config_.height);
  // The save slot is bound before the first screen exists, and its saved
  // sound settings are in force from the start.
  SaveSlot::bindAtStart(app_.metaValue("company"), app_.metaValue("file"));
  if (const auto volume = SaveSlot::savedVolume()) sound().setVolume(std::clamp(*volume, 0.0, 1.0));
  if (const auto mute = SaveSlot::savedMute()) sound().setMuted(*mute);
  // Both hooks capture this game, so the destructor clears them before the game goes away.
  TextButton::pointerSource = [this] {
    const Mouse& m = input().mouse();
    return TextButton::PointerState{static_cast<double>(m.x()), static_cast<double>(m.y()), m.pressed(),
                                    m.justPressed(), m.justReleased()};
  };
  TextButton::cameraScroll = [this] { return camera_.scroll; };
}

Game::~Game() {
  TextButton::pointerSource = nullptr;
  TextButton::cameraScroll = nullptr;
  // The screens go first, while the timers and tweens they may have registered still exist.
  requestedState_.reset();
  state_.reset();
  timers_.clear();
  tweens_.clear();
  if (current == this) current = nullptr;
}

double Game::areaWidth() {
  const Game* game = instance();
  return game ? game->width() : 1920.0;
}

double Game::areaHeight() {
  const Game* game = instance();
  return game ? game->height() : 1080.0;
}

Game* Game::instance() {
  return current;
}

void Game::releaseOwner(const void* owner) {
  // With no game running there is nothing to cancel, so the call does nothing.
  if (!current) return;
  current->timers_.cancelOwner(owner);
  current->tweens_.cancelOwner(owner);
}

Renderer& Game::renderer() {
  return app_.renderer();
}
Input& Game::input() {
  return app_.input();
}
SoundSystem& Game::sound() {
  return app_.sound();
}
Assets& Game::assets() {
  return app_.assets();
}

void Game::start() {
  // Runs only once: a second call, or a config without an initial state, does nothing.
  if (state_ || !config_.initialState) return;
  state_ = config_.initialState();
  state_->markCreated();
  state_->create();
}

void Game::switchState(std::unique_ptr<State> next) {
  if (!next) return;
  // Before start there is no screen to fade out, so the next screen waits for applySwitch at the
  // next step.
  if (!state_) {
    requestedState_ = std::move(next);
    return;
  }
  // The closure holds the next screen until the fade-out is over.
  auto holder = std::make_shared<std::unique_ptr<State>>(std::move(next));
  state_->startOutro([this, holder] {
    // The check means a second call of the callback, when the holder is already empty, leaves the
    // pending request in place instead of clearing it.
    if (*holder) requestedState_ = std::move(*holder);
  });
}

void Game::applySwitch() {
  if (!requestedState_) return;
  // Non-persistent sounds stop, timers and tweens die with the old screen.
  sound().onStateSwitch();
  input().onStateSwitch();
  // The old screen is destroyed before the new one is created, so the new screen's create sees a
  // reset camera and world bounds.
  state_.reset();
  timers_.clear();
  tweens_.clear();
  camera_.reset();
  // Each screen sets its own world bounds.
  Collision::resetWorldBounds();
  state_ = std::move(requestedState_);
  state_->markCreated();
  state_->create();
}

void Game::step() {
  ++steps_;
  applySwitch();
  Input& in = input();
  in.update();
  sound().handleVolumeKeys(
      in.keyboard().justReleased(Key::ZERO) || in.keyboard().justReleased(Key::NUMPAD_ZERO),
      in.keyboard().justReleased(Key::PLUS) || in.keyboard().justReleased(Key::NUMPAD_PLUS),
      in.keyboard().justReleased(Key::MINUS) || in.keyboard().justReleased(Key::NUMPAD_MINUS));
  sound().update(STEP);
  timers_.update(STEP);
  tweens_.update(STEP);
  if (state_) state_->tryUpdate(STEP);
  camera_.update(STEP);
}

void Game::draw() {
  Renderer& r = renderer();
  r.setViewSize(config_.width, config_.height);
  r.clear(camera_.bgColor);
  r.setCamera(&camera_);
  const Point shake = camera_.shakeOffset();
  r.setShake(shake.x, shake.y);
  if (state_) state_->draw(r);
  // The shake applies only while the screen draws.
  r.setShake(0, 0);
}

void Game::frame(double elapsedSeconds) {
  // A negative elapsed time adds nothing.
  accumulator_ += std::max(0.0, elapsedSeconds);
  int steps = 0;
  // The small tolerance lets an accumulator that floating-point sums left just below STEP still
  // run its step.
  while (accumulator_ + 1e-6 >= STEP && steps < MAX_CATCH_UP_STEPS) {
    step();
    accumulator_ -= STEP;
    ++steps;
  }
  // Lag beyond the cap is dropped. For example, 0.2 s elapsed runs 5 steps (about 0.083 s) and
  // leaves about 0.117 s, which is more than STEP, so the accumulator resets to 0 instead of
  // catching up next frame.
  if (accumulator_ > STEP) accumulator_ = 0;
  draw();
}

}  // namespace engine
