/*
 * Loads a fresh record, switches the game into a new hub state, and steps at most 120 times until
 * that hub is current with no sub-state open.
 */
#include "support/hub_entry.hpp"

#include <memory>

#include "engine/game.hpp"
#include "hub/hub_state.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

hub::HubState* enterHub(Harness& h, play::HubContext context) {
  Game::load();
  auto made = std::make_unique<hub::HubState>(context);
  hub::HubState* hubState = made.get();
  h.game().switchState(std::move(made));
  h.stepUntil([&] { return h.state() == hubState && hubState->subState() == nullptr; }, 120);
  return h.state() == hubState ? hubState : nullptr;
}
