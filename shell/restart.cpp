#include "shell/restart.hpp"

#include <memory>

#include "engine/game.hpp"
#include "engine/transitionable_state.hpp"
#include "shell/title_state.hpp"

void Restart::toHub() {
  engine::Game* game = engine::Game::instance();
  if (!game || game->switchPending()) return;
  if (const auto* leaving = dynamic_cast<const engine::TransitionableState*>(game->state());
      leaving && leaving->exiting())
    return;
  // A new title screen stands in for the hub until the hub exists.
  game->switchState(std::make_unique<TitleState>());
}
