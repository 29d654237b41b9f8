#pragma once

#include <memory>

namespace engine {
class Game;
}

// The document root: creates the game object (whose first screen, the title,
// is created at once), then the input actions, the system cursor and the
// default fades, in that order, so the first title screen never fades.
class Main {
 public:
  Main();
  virtual ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  engine::Game* game() const { return game_.get(); }

 private:
  std::unique_ptr<engine::Game> game_;
};
