#pragma once

#include <cstdint>

#include "engine/group.hpp"
#include "shell/game.hpp"

namespace engine {
class Text;
class TiledSprite;
}  // namespace engine

namespace play {

// Health bar and dice count, fixed on the screen above the level.
class Hud : public engine::Group {
 public:
  static constexpr double HEALTH_WIDTH = 140;
  static constexpr double MARGIN = 20;
  // As many hearts as saved lives can give; the bar is drawn only where the screen shows it anyway.
  static constexpr int MAX_HEARTS = static_cast<int>(Game::LIVES_BOUND);
  // Dice a double counts exactly: 2^53.
  static constexpr double MAX_DICE = 9007199254740992.0;

  Hud();

  // Bar width is health x 140; the count is right-aligned against the dice icon.
  void setValues(int health, int64_t dice);

  // Hearts for a health figure: the nearest whole number, none for no health, at most MAX_HEARTS.
  static int heartsFor(double health);
  // The dice count as a whole number, cut toward zero and held within what a double counts exactly.
  static int64_t wholeDice(double dice);

  engine::TiledSprite* health = nullptr;
  engine::Text* diceQty = nullptr;
};

}  // namespace play
