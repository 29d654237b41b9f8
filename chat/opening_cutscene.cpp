/*
 * Plays the opening talk over a background with two eyelid pictures and a Lirrel picture waiting
 * off screen. Lines with a show cue animate them: "sky" moves the eyelids off the top and bottom
 * edges, and "lirrel" slides her in from the left. An action press first completes every tween of
 * the three pictures, so one press ends the animation as well as the typing. Closing switches to
 * the hub screen for a new game.
 */
#include "chat/opening_cutscene.hpp"

#include <memory>

#include "engine/ease.hpp"
#include "engine/game.hpp"
#include "engine/sprite.hpp"
#include "hub/hub_state.hpp"
#include "play/hub_context.hpp"

namespace chat {

namespace {

// Overlay pictures stay put whatever the camera does.
engine::Sprite& fixed(engine::Sprite& sprite) {
  sprite.scrollFactor = {0, 0};
  return sprite;
}

// Where a new game goes after the scene.
std::unique_ptr<engine::State> makeNewGameScreen() {
  return std::make_unique<hub::HubState>(play::HubContext::NEW_GAME);
}

}  // namespace

OpeningCutscene::OpeningCutscene() : AbstractCutsceneSubState(getLines(), nullptr) {}

Talk OpeningCutscene::getLines() {
  return {
      {Character::POBI, "..."},           {Character::POBI, "*Yawn*", "sky"}, {Character::POBI, "hmmm?"},
      {Character::POBI, "...", "lirrel"}, {Character::POBI, "Waaa!!!"},
  };
}

void OpeningCutscene::create() {
  const double h = engine::Game::areaHeight();
  fixed(*make<engine::Sprite>(0, 0, BACKGROUND));

  // Both eyelids use the same picture; the bottom one is flipped and set against the bottom edge.
  eyeTop = &fixed(*make<engine::Sprite>(0, 0, EYELID));

  eyeBottom = &fixed(*make<engine::Sprite>(0, 0, EYELID));
  eyeBottom->flipY = true;
  eyeBottom->y = h - eyeBottom->height;

  lirrel = &fixed(*make<engine::Sprite>(0, 0, LIRREL));
  // Starts just past the left edge, resting on the bottom; the "lirrel" cue tweens x to 0.
  lirrel->x = -lirrel->width;
  lirrel->y = h - lirrel->height;

  AbstractCutsceneSubState::create();
}

const TalkLine* OpeningCutscene::startNextLine() {
  const TalkLine* line = AbstractCutsceneSubState::startNextLine();
  if (line && line->show) doShow(*line->show);
  return line;
}

void OpeningCutscene::doShow(const std::string& show) {
  engine::Game* game = engine::Game::instance();
  if (!game) return;
  auto& tweens = game->tweens();
  if (show == "sky") {
    // The top lid moves to minus its height and the bottom lid to the area height, leaving both
    // fully out of view.
    tweens.tween(*eyeTop, {{engine::TweenField::Y, -eyeTop->height}}, EYES_OPEN_SECONDS,
                 {.ease = engine::Ease::bounceIn});
    tweens.tween(*eyeBottom, {{engine::TweenField::Y, engine::Game::areaHeight()}}, EYES_OPEN_SECONDS,
                 {.ease = engine::Ease::bounceIn});
  } else if (show == "lirrel") {
    tweens.tween(*lirrel, {{engine::TweenField::X, 0}}, SLIDE_SECONDS, {.ease = engine::Ease::quadIn});
  }
}

void OpeningCutscene::onAction() {
  if (engine::Game* game = engine::Game::instance()) {
    auto& tweens = game->tweens();
    // Pictures still null before create are passed over.
    for (engine::Sprite* picture : {eyeTop, eyeBottom, lirrel})
      if (picture) tweens.completeTweensOf(*picture);
  }
  AbstractCutsceneSubState::onAction();
}

void OpeningCutscene::close() {
  AbstractCutsceneSubState::close();
  if (engine::Game* game = engine::Game::instance()) game->switchState(makeNewGameScreen());
}

}  // namespace chat
