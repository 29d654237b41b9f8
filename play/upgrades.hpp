#pragma once

#include <memory>

#include "shell/game.hpp"

namespace play {

// Bomb upgrades and health carried from level to level; shared by reference
// (std::shared_ptr), so a chest's reward reaches the player and the next level.
struct Upgrades {
  int power = 1;
  bool cluster = false;
  double health = Game::START_LIVES;
  bool shaped = false;
  bool launch = false;

  // The default a cave level or the hub makes: health from the saved lives.
  static std::shared_ptr<Upgrades> makeDefault();
};

}  // namespace play
