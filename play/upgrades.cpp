#include "play/upgrades.hpp"

#include "shell/game.hpp"

namespace play {

std::shared_ptr<Upgrades> Upgrades::makeDefault() {
  auto u = std::make_shared<Upgrades>();
  // An older save may have no lives at all: a run then starts with the usual two hearts instead of
  // none, where the first touch would end it.
  u->health = Game::lives();
  return u;
}

}  // namespace play
