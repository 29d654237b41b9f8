#include "play/upgrades.hpp"

#include <cmath>

#include "shell/game.hpp"

namespace play {

std::shared_ptr<Upgrades> Upgrades::makeDefault() {
  auto u = std::make_shared<Upgrades>();
  // An older save may have no lives at all: a run then starts with the usual two hearts instead of
  // none, where the first touch would end it.
  const engine::Value lives = Game::get("lives");
  u->health = lives.isNumber() && std::isfinite(lives.toFloat()) ? lives.toFloat() : DEFAULT_HEALTH;
  return u;
}

}  // namespace play
