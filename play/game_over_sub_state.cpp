/*
 * Builds the death overlay and runs it on timers it owns. create places the title and the fallen
 * Pobi, then schedules the continue button and the first twitch. showContinueButton sets
 * canContinue; update checks it before an action press sends the game to the hub, and the button
 * takes the same route. pobiTwitch alternates between a random frame shown briefly and the resting
 * frame held for three to five seconds, rescheduling itself each time.
 */
#include "play/game_over_sub_state.hpp"

#include "engine/action_digital.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "shell/button.hpp"
#include "shell/ctrl.hpp"
#include "shell/restart.hpp"

namespace play {

namespace {

// Layout uses a fixed 1920 by 1080 screen space. Every element gets scrollFactor zero, so the
// camera does not move them.
constexpr double W = 1920;
constexpr double H = 1080;

// Timers belong to this overlay, so none of them fires after it is gone.
void startTimer(GameOverSubState* owner, double seconds, void (GameOverSubState::*callback)(engine::Timer)) {
  // With no running game nothing is scheduled, so the callback never fires.
  if (engine::Game* game = engine::Game::instance())
    game->timers().start(owner, seconds, [owner, callback](engine::Timer t) { (owner->*callback)(t); });
}

}  // namespace

GameOverSubState::GameOverSubState() : engine::SubState(BG_COLOR) {}

void GameOverSubState::create() {
  engine::SubState::create();

  title = make<engine::Text>(0, 0, 0, "Game Over", TEXT_SIZE);
  // Centred across the screen: a 400-wide title sits at x = 960 - 200 = 760. Vertically it centres
  // on a third of the height.
  title->x = W * 0.5 - title->width * 0.5;
  title->y = H * 0.33 - title->height * 0.5;
  title->scrollFactor = {0, 0};

  startTimer(this, CONTINUE_DELAY, &GameOverSubState::showContinueButton);

  pobi = make<engine::Sprite>(0, 0);
  pobi->loadGraphic(PICTURE, true, FRAME_WIDTH, FRAME_HEIGHT);
  pobi->scale = {PICTURE_SCALE, PICTURE_SCALE};
  // Comes after the scale and before the centring below, which reads width and height.
  pobi->updateHitbox();
  pobi->x = W * 0.5 - pobi->width * 0.5;
  pobi->y = H * 0.5 - pobi->height * 0.5;
  pobi->scrollFactor = {0, 0};

  startTimer(this, FIRST_TWITCH, &GameOverSubState::pobiTwitch);
}

void GameOverSubState::update(double elapsed) {
  engine::SubState::update(elapsed);
  // Until the delay has passed, canContinue is false and action presses are ignored. Ctrl::action
  // may be null, so it is checked.
  if (canContinue && Ctrl::action && Ctrl::action->triggered) onContinue();
}

void GameOverSubState::showContinueButton(engine::Timer) {
  canContinue = true;
  restartButton = make<Button>("Restart", [this] { onContinue(); });
  restartButton->setPosition(W * 0.5 - restartButton->width * 0.5, H * 0.7 - restartButton->height * 0.5);
}

void GameOverSubState::onContinue() {
  Restart::toHub();
}

void GameOverSubState::pobiTwitch(engine::Timer) {
  if (!pobi) return;
  auto& rng = engine::Random::global();
  // Any frame other than 0 means a twitch is showing. Go back to rest for a random 3 to 5 seconds.
  if (pobi->animation.frameIndex() != 0) {
    pobi->animation.setFrameIndex(0);
    startTimer(this, rng.floatBetween(REST_MIN, REST_MAX), &GameOverSubState::pobiTwitch);
    return;
  }
  // Stopped so the rolled frame stays shown instead of playing on.
  pobi->animation.stop();
  // The roll can land on frame 0. Then the next call, TWITCH_TIME later, sees the resting frame
  // and rolls again.
  pobi->animation.setFrameIndex(rng.intBetween(0, pobi->numFrames() - 1));
  startTimer(this, TWITCH_TIME, &GameOverSubState::pobiTwitch);
}

}  // namespace play
