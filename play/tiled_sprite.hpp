#pragma once

#include <string>

#include "engine/sprite.hpp"

namespace play {

// A sprite whose picture repeats side by side to fill its width; one row
// high, so the height shows at most the picture's own height.
class TiledSprite : public engine::Sprite {
 public:
  TiledSprite(double x, double y, const std::string& graphicPath, double width, double height);

  void draw(engine::Renderer& renderer) override;
};

}  // namespace play
