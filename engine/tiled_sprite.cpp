#include "engine/tiled_sprite.hpp"

#include <algorithm>

#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace engine {

TiledSprite::TiledSprite(double x, double y, const std::string& graphicPath, double w, double h)
    : Sprite(x, y) {
  loadGraphic(graphicPath);
  setSize(w, h);
}

void TiledSprite::draw(Renderer& renderer) {
  if (!visible || !exists || !graphic_ || alpha <= 0 || width <= 0 || height <= 0) return;
  const double tileW = graphic_->width();
  const double tileH = std::min<double>(graphic_->height(), height);
  if (tileW <= 0 || tileH <= 0) return;
  const engine::Point p = screenPosition(renderer.camera());
  Renderer::DrawParams d;
  d.alpha = alpha;
  d.tint = color;
  d.y = p.y - offset.y;
  for (double done = 0; done < width; done += tileW) {
    // The last copy is cut where the width ends.
    d.source = {0, 0, std::min(tileW, width - done), tileH};
    d.x = p.x - offset.x + done;
    renderer.drawTexture(*graphic_, d);
  }
}

}  // namespace engine
