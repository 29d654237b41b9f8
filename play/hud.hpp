#pragma once

#include "engine/group.hpp"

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

  Hud();

  // Bar width is health x 140; the count is right-aligned against the dice icon.
  void setValues(int health, int dice);

  engine::TiledSprite* health = nullptr;
  engine::Text* diceQty = nullptr;
};

}  // namespace play
