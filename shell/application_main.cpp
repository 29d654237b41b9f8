/*
 * Starts the program and keeps it running: main passes any escaped exception to failed, and create
 * runs setUp, the application loop, exit and tearDown in that order. setUp seeds the random
 * generator, registers the exit hook that writes the save slots, opens the window, shows the
 * preloader and queues the asset manifests. One frame handler then serves both phases: while
 * preloader_ exists it loads assets under a time budget, and once loadFrame has dropped the
 * preloader and start has built the root, it steps the game. The static pointers below are shared
 * by every method, and a null preloader_ marks the end of loading.
 */
#include "shell/application_main.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/application.hpp"
#include "engine/assets.hpp"
#include "engine/game.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/renderer.hpp"
#include "engine/save_slot.hpp"
#include "engine/window_options.hpp"
#include "shell/document_class.hpp"
#include "shell/manifest_resources.hpp"
#include "shell/preloader.hpp"

// Created in the order app_, preloader_, root_; tearDown resets them in the reverse order.
std::unique_ptr<engine::Application> ApplicationMain::app_;
std::unique_ptr<Preloader> ApplicationMain::preloader_;
std::unique_ptr<DocumentClass> ApplicationMain::root_;
bool ApplicationMain::progressSeen_ = false;

void ApplicationMain::failed(const std::string& text) {
  // The failing step may have left the record half-changed: the report skips the exit write.
  engine::Application::showError(text);
}

int ApplicationMain::main(int argc, char** argv) {
  engine::Application::prepareProcess();
  try {
    std::vector<std::string> args;
    // argv[0] is skipped, so args holds only the real command-line arguments.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return create(args);
  } catch (const std::exception& e) {
    failed(e.what());
  } catch (...) {
    // A thrown value that is not a std::exception is reported with the fixed text "null".
    failed("null");
  }
  return -1;
}

// A fixed 1280x720 window at 60 frames per second; in setUp the command-line options may change it
// before the window is made.
engine::WindowAttributes ApplicationMain::windowAttributes() {
  engine::WindowAttributes a;
  a.allowHighDPI = true;
  a.alwaysOnTop = false;
  a.borderless = false;
  a.frameRate = 60;
  a.fullscreen = false;
  a.height = 720;
  a.hidden = false;
  a.maximized = false;
  a.minimized = false;
  a.resizable = true;
  a.title = "Thump Pobi";
  a.width = 1280;
  a.context.antialiasing = 0;
  a.context.background = 0;
  a.context.colorDepth = 32;
  a.context.depth = true;
  a.context.hardware = true;
  a.context.stencil = true;
  a.context.vsync = true;
  return a;
}

void ApplicationMain::seedRandom() {
  const char* text = std::getenv(SEED_VARIABLE);
  std::optional<std::uint64_t> seed = engine::Random::parseSeed(text);
  if (!seed) {
    // The warning appears only when the variable holds non-empty text that fails to parse.
    if (text && *text) engine::Log::warn("%s is not a number, ignoring it: %s", SEED_VARIABLE, text);
    seed = engine::Random::entropySeed();
  }
  // Seeded first in setUp, so every later draw from the global generator follows the seed,
  // including the level card's subtitle pick.
  engine::Random::global().seed(*seed);
}

void ApplicationMain::setUp(const std::vector<std::string>& args) {
  seedRandom();
  app_ = std::make_unique<engine::Application>();
  // The exit event writes every save slot opened in the run.
  app_->onExit([] { engine::SaveSlot::flushAll(); });
  ManifestResources::init();
  app_->setMeta("build", "56");
  app_->setMeta("company", "Quenby");
  app_->setMeta("file", "ThumpPobi");
  app_->setMeta("name", "Thump Pobi");
  app_->setMeta("packageName", "com.quenby.thumppobi");
  app_->setMeta("version", "1.3.0");

  engine::WindowAttributes attributes = windowAttributes();
  // Command-line window options apply only when the application has no window yet.
  if (!app_->hasWindow()) engine::WindowOptions::apply(args, attributes);
  app_->createWindow(attributes);

  // Loading carries on without the focus; only the game itself waits for it.
  app_->setRunsWithoutFocus(true);
  preloader_ = std::make_unique<Preloader>();
  int w = 0, h = 0;
  app_->windowSize(w, h);
  preloader_->show(w, h);
  progressSeen_ = false;

  // This only queues the manifests; the actual loading happens a slice at a time in loadFrame.
  for (const auto& name : ManifestResources::preloadLibraryNames)
    app_->assets().loadManifest("manifest/" + name + ".json");

  app_->setFrameHandler([](double elapsed) {
    if (preloader_) {
      // Most of a frame for loading, so the percentage keeps moving.
      loadFrame(0.012);
      return;
    }
    auto* game = engine::Game::instance();
    if (!game) return;
    game->frame(elapsed);
    // Tests of the error path make the real program fail after a number of steps.
    static const long long failAt = [] {
      const char* text = std::getenv("POBI_FAIL_AT_STEP");
      return text && *text ? std::atoll(text) : -1;
    }();
    if (failAt >= 0 && game->stepCount() >= failAt)
      throw std::runtime_error("failure injected at step " + std::to_string(game->stepCount()));
    // Smoke tests ask the real program for a picture of a drawn frame.
    static const char* shotPath = std::getenv("POBI_SCREENSHOT");
    if (shotPath && *shotPath && game->stepCount() >= 30) {
      int ww = 0, wh = 0;
      app_->windowSize(ww, wh);
      app_->renderer().savePng(shotPath, ww, wh);
      shotPath = nullptr;
    }
  });
}

bool ApplicationMain::loadFrame(double budgetSeconds) {
  // Once loading has finished, the preloader is gone and this reports the game as already started.
  if (!preloader_) return true;
  app_->assets().loadFor(budgetSeconds);
  progressSeen_ = true;
  preloader_->update(app_->assets().progress());
  auto& r = app_->renderer();
  r.setCamera(nullptr);
  r.clear(engine::colors::BLACK);
  preloader_->draw(r);
  if (app_->assets().loaded()) {
    preloader_->destroy();
    // The preloader is dropped before start, so the frame handler's next call goes to the game
    // branch.
    preloader_.reset();
    start();
    return true;
  }
  return false;
}

void ApplicationMain::loadEverything() {
  // Runs whole one-second loading slices until loadFrame reports that the game has started.
  while (!loadFrame(1.0)) {
  }
}

void ApplicationMain::start() {
  // Loading ran without focus; from here the game needs focus again.
  app_->setRunsWithoutFocus(false);
  root_ = std::make_unique<DocumentClass>();
}

int ApplicationMain::create(const std::vector<std::string>& args) {
  setUp(args);
  const int code = app_->exec();
  // Closing the last window: the exit event writes the save slots.
  const int result = app_->exit(code);
  tearDown();
  return result;
}

// Reverse order of creation: the root, then the preloader, then the application.
void ApplicationMain::tearDown() {
  root_.reset();
  preloader_.reset();
  app_.reset();
}
