/*
 * Builds and tears down a headless run of the real game for tests. The constructor sets the SDL
 * drivers, the data folder and the seed through environment variables, resets the shell's global
 * state, then sets up and loads the application; the destructor undoes these steps. step pumps SDL
 * events into the application before each game step, so input pushed through the injector is seen
 * on the next step. draw and screenshot render through the game's renderer.
 */
#include "support/harness.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/application.hpp"
#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/save_slot.hpp"
#include "shell/application_main.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"

#ifndef POBI_GAME_DIR
#define POBI_GAME_DIR ""
#endif

std::string Harness::gameDir() {
  // The environment variable, when set, wins over the build-time value.
  if (const char* d = std::getenv("POBI_GAME_DIR")) return d;
  return POBI_GAME_DIR;
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  setenv("SDL_VIDEODRIVER", options.videoDriver.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (options.dataHome.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pobi-home-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so tmpl then names the folder it created.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    dataHome_ = tmpl;
    ownDataHome_ = true;
  } else {
    dataHome_ = options.dataHome;
  }
  setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);

  if (options.seed) {
    setenv(ApplicationMain::SEED_VARIABLE, std::to_string(*options.seed).c_str(), 1);
  } else {
    // Unset rather than left from an earlier harness, so an empty seed option reaches the game as
    // no seed at all.
    unsetenv(ApplicationMain::SEED_VARIABLE);
  }
  engine::SaveSlot::reset();
  Ctrl::reset();
  Game::data.reset();
  engine::Application::setDirectoryOverride(gameDir());
  ApplicationMain::setUp(options.args);
  injector_ = std::make_unique<InputInjector>();
  ApplicationMain::loadEverything();
}

Harness::~Harness() {
  // The injector is released before tearDown, the reverse of its creation after setUp.
  injector_.reset();
  ApplicationMain::tearDown();
  Ctrl::reset();
  Game::data.reset();
  engine::SaveSlot::reset();
  engine::Application::setDirectoryOverride("");
  unsetenv(ApplicationMain::SEED_VARIABLE);
  if (ownDataHome_) {
    std::error_code ec;
    // Errors go into ec, so a failed removal never throws out of the destructor.
    std::filesystem::remove_all(dataHome_, ec);
  }
}

engine::Game& Harness::game() {
  return *engine::Game::instance();
}

engine::State* Harness::state() {
  return game().state();
}

void Harness::step(int count) {
  for (int i = 0; i < count; ++i) {
    ApplicationMain::application()->pumpEvents();
    game().step();
  }
}

void Harness::draw() {
  game().draw();
  game().renderer().flush();
}

bool Harness::screenshot(const std::string& pngPath) {
  draw();
  return game().renderer().savePng(pngPath, game().width(), game().height());
}

void Harness::tapKey(int code) {
  injector_->keyDown(code);
  // Each key event gets its own step, so the game sees the key held for exactly one step.
  step();
  injector_->keyUp(code);
  step();
}
