/*
 * Shows the ending talk as a whole screen over a fixed background, and its close moves on to the
 * title screen.
 */
#include "chat/ending_cutscene.hpp"

#include <memory>

#include "engine/game.hpp"
#include "engine/sprite.hpp"
#include "shell/title_state.hpp"

namespace chat {

EndingCutscene::EndingCutscene() : AbstractCutsceneSubState(getLines(), nullptr) {}

Talk EndingCutscene::getLines() {
  return {
      {Character::POBI, "It's gotten pretty late, huh?"},
      {Character::VELKA, "Yea"},
      {std::nullopt, "The End"},
  };
}

void EndingCutscene::create() {
  // The background is made before the base create adds the text box and name.
  make<engine::Sprite>(0, 0, BACKGROUND)->scrollFactor = {0, 0};
  AbstractCutsceneSubState::create();
}

void EndingCutscene::close() {
  AbstractCutsceneSubState::close();
  // The base close runs first, then the game switches to a new title screen.
  if (engine::Game* game = engine::Game::instance()) game->switchState(std::make_unique<TitleState>());
}

}  // namespace chat
