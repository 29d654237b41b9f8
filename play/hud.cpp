/*
 * Builds the fixed HUD layers in draw order: overlay, health bar, dice icon, then dice count.
 * Static helpers turn raw health and dice figures into the whole numbers that setValues shows.
 */
#include "play/hud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/tiled_sprite.hpp"

namespace play {

namespace {
constexpr double W = 1920;
}

Hud::Hud() {
  auto* overlay = make<engine::Sprite>(0, 0, "assets/images/overlay.png");
  overlay->scrollFactor = {0, 0};

  // The bar tiles the heart picture across its width, which setValues sets to hearts times 140.
  // Three hearts give 420 pixels.
  health = make<engine::TiledSprite>(MARGIN, MARGIN, "assets/images/health.png", HEALTH_WIDTH, 94);
  health->scrollFactor = {0, 0};

  auto* icon = make<engine::Sprite>(0, 0, "assets/images/dice.png");
  icon->scrollFactor = {0, 0};
  icon->setPosition(W - icon->width - MARGIN, MARGIN);

  diceQty = make<engine::Text>(0, 0, W * 0.5, "0", 104);
  diceQty->setAlignment(engine::TextAlign::RIGHT);
  diceQty->scrollFactor = {0, 0};
  // The count's right edge sits 10 pixels left of the dice icon.
  diceQty->setPosition(icon->x - diceQty->width - 10, MARGIN);
}

int Hud::heartsFor(double health) {
  // The negated comparison also sends NaN to zero hearts.
  if (!(health > 0)) return 0;
  // Rounds half up, so 2.5 gives 3 and 2.4 gives 2. The result is then capped at MAX_HEARTS.
  return static_cast<int>(std::min(std::floor(health + 0.5), static_cast<double>(MAX_HEARTS)));
}

int64_t Hud::wholeDice(double dice) {
  // NaN counts as zero. Infinities are clamped to plus or minus 2^53 before truncating.
  if (std::isnan(dice)) return 0;
  return static_cast<int64_t>(std::trunc(std::clamp(dice, -MAX_DICE, MAX_DICE)));
}

void Hud::setValues(int healthPoints, int64_t dice) {
  health->setSize(std::max(0, healthPoints) * HEALTH_WIDTH, health->height);
  diceQty->setText(std::to_string(dice));
}

}  // namespace play
