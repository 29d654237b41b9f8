/*
 * Switches to the hub with a respawn context, unless there is no game, a switch is already queued
 * or the current screen is already leaving.
 */
#include "shell/restart.hpp"

#include <memory>

#include "engine/game.hpp"
#include "engine/transitionable_state.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"

void Restart::toHub() {
  engine::Game* game = engine::Game::instance();
  if (!game || game->switchPending()) return;
  if (const auto* leaving = dynamic_cast<const engine::TransitionableState*>(game->state());
      leaving && leaving->exiting())
    return;
  game->switchState(std::make_unique<hub::HubState>(play::HubContext::RESPAWN));
}
