#pragma once

#include <string>

#include "engine/sprite.hpp"

namespace engine {

// A sprite whose picture repeats side by side to fill its width; one row
// high, so the height shows at most the picture's own height.
class TiledSprite : public Sprite {
 public:
  TiledSprite(double x, double y, const std::string& graphicPath, double width, double height);

  void draw(Renderer& renderer) override;
};

}  // namespace engine
