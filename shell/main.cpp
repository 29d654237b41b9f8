/*
 * Builds and starts the game on a fixed 1920 x 1080 stage, stepping and drawing 60 times a second
 * with the title as its first screen. It then sets up the input actions, shows the system cursor
 * and installs one short fade as both default transitions. Destruction resets the game before it
 * clears those fades.
 */
#include "shell/main.hpp"

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/transitionable_state.hpp"
#include "shell/ctrl.hpp"
#include "shell/title_state.hpp"

Main::Main() {
  engine::Application& app = *engine::Application::instance();
  engine::Game::Config config;
  config.width = 1920;
  config.height = 1080;
  config.initialState = [] { return std::make_unique<TitleState>(); };
  config.updateFramerate = 60;
  config.drawFramerate = 60;
  config.skipSplash = true;
  game_ = std::make_unique<engine::Game>(app, config);
  game_->start();

  Ctrl::init();
  app.setCursorVisible(true);

  engine::TransitionData fade;
  fade.type = engine::TransitionType::FADE;
  fade.color = 0xFF000000;
  fade.duration = 0.2;
  engine::TransitionableState::defaultTransOut = fade;
  engine::TransitionableState::defaultTransIn = fade;
}

Main::~Main() {
  game_.reset();
  engine::TransitionableState::defaultTransOut.reset();
  engine::TransitionableState::defaultTransIn.reset();
}
