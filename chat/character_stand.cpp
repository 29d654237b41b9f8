/*
 * Builds a portrait group and keeps it blinking by chaining two timers. The blink timer shows the
 * blink overlay and starts a BLINK_SECONDS unblink timer. That handler hides the overlay and
 * starts the next blink after a random gap of 2 to 7 seconds. blinkTimer_ always holds the latest
 * of these timers.
 */
#include "chat/character_stand.hpp"

#include <memory>

#include "engine/game.hpp"
#include "engine/random.hpp"

namespace chat {

namespace {

std::unique_ptr<engine::Sprite> picture(double x, double y, const std::string& path) {
  auto sprite = std::make_unique<engine::Sprite>(x, y, path);
  sprite->scrollFactor = {0, 0};
  return sprite;
}

}  // namespace

CharacterStand::CharacterStand(const std::string& basePath, const std::string& blinkPath,
                               const std::string& talkPath, double offX, double offY)
    : engine::SpriteGroup(0, 0) {
  setScrollFactor(0, 0);
  base = add(picture(0, 0, basePath));
  // Both overlays sit offX, offY from the portrait's origin, which is 0, 0 in the group, and start
  // hidden.
  blink = add(picture(base->x + offX, base->y + offY, blinkPath));
  blink->visible = false;
  talk = add(picture(base->x + offX, base->y + offY, talkPath));
  talk->visible = false;

  // Without a running game no first timer starts, so the portrait never blinks.
  if (engine::Game* game = engine::Game::instance()) {
    const double wait = engine::Random::global().floatBetween(FIRST_BLINK_MIN, FIRST_BLINK_MAX);
    blinkTimer_ = game->timers().start(this, wait, [this](engine::Timer t) { onBlinkTimer(t); });
  }
}

// Only the talk overlay follows this; the blink cycle goes on unchanged while talking.
bool CharacterStand::setTalking(bool value) {
  talk->visible = value;
  talking_ = value;
  return value;
}

void CharacterStand::onBlinkTimer(engine::Timer) {
  if (engine::Game* game = engine::Game::instance())
    blinkTimer_ = game->timers().start(this, BLINK_SECONDS, [this](engine::Timer t) { onUnblinkTimer(t); });
  blink->visible = true;
}

void CharacterStand::onUnblinkTimer(engine::Timer) {
  if (engine::Game* game = engine::Game::instance()) {
    const double wait = engine::Random::global().floatBetween(BLINK_GAP_MIN, BLINK_GAP_MAX);
    blinkTimer_ = game->timers().start(this, wait, [this](engine::Timer t) { onBlinkTimer(t); });
  }
  blink->visible = false;
}

}  // namespace chat
