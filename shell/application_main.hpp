#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
struct WindowAttributes;
}  // namespace engine
class DocumentClass;
class Preloader;

// The program's entry: describes the application, opens the window, shows
// the loading screen while the assets load, then builds the game.
class ApplicationMain {
 public:
  static int main(int argc, char** argv);
  // An uncaught error: the "Error" box, and no save is written on the way out.
  static void failed(const std::string& text);
  // The start-up sequence; returns when the loop ends, with its exit code.
  static int create(const std::vector<std::string>& args);
  // Builds the document root once loading is complete.
  static void start();

  // Start-up up to the loading screen, with the frame handler that loads and
  // then runs the game, for the program and for tests.
  static void setUp(const std::vector<std::string>& args);
  // Advances loading by one frame's worth; true once the game has started.
  static bool loadFrame(double budgetSeconds);
  // Finishes loading at once and starts the game (tests and screenshots).
  static void loadEverything();
  // Drops the game, the window and SDL (tests).
  static void tearDown();

  // Seeds the game's one random generator: from POBI_SEED when it holds a number (to play a run
  // again), else from the system's entropy, so that every launch builds other caves.
  static void seedRandom();
  // The variable that fixes the seed.
  static constexpr const char* SEED_VARIABLE = "POBI_SEED";

  static engine::Application* application() { return app_.get(); }
  static Preloader* preloader() { return preloader_.get(); }
  static engine::WindowAttributes windowAttributes();

 private:
  static std::unique_ptr<engine::Application> app_;
  static std::unique_ptr<Preloader> preloader_;
  static std::unique_ptr<DocumentClass> root_;
  static bool progressSeen_;
};
