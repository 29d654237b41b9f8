#include "play/upgrades.hpp"

#include "shell/game.hpp"

namespace play {

std::shared_ptr<Upgrades> Upgrades::makeDefault() {
  auto u = std::make_shared<Upgrades>();
  u->health = Game::data ? Game::data->get("lives").toFloat() : 2.0;
  return u;
}

}  // namespace play
