#include "play/hud.hpp"

#include <algorithm>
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

  health = make<engine::TiledSprite>(MARGIN, MARGIN, "assets/images/health.png", HEALTH_WIDTH, 94);
  health->scrollFactor = {0, 0};

  auto* icon = make<engine::Sprite>(0, 0, "assets/images/dice.png");
  icon->scrollFactor = {0, 0};
  icon->setPosition(W - icon->width - MARGIN, MARGIN);

  diceQty = make<engine::Text>(0, 0, W * 0.5, "0", 104);
  diceQty->setAlignment(engine::TextAlign::RIGHT);
  diceQty->scrollFactor = {0, 0};
  diceQty->setPosition(icon->x - diceQty->width - 10, MARGIN);
}

void Hud::setValues(int healthPoints, int dice) {
  health->setSize(std::max(0, healthPoints) * HEALTH_WIDTH, health->height);
  diceQty->setText(std::to_string(dice));
}

}  // namespace play
