#include "engine/tiled_sprite.hpp"

#include <algorithm>
#include <cmath>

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
  const double left = p.x - offset.x;
  // Only the copies inside the view are drawn: a huge width (a health bar of a billion hearts) costs no
  // more than the screen shows.
  const double viewLeft = -renderer.shakeX();
  const double viewRight = renderer.viewWidth() - renderer.shakeX();
  const double viewTop = -renderer.shakeY();
  const double viewBottom = renderer.viewHeight() - renderer.shakeY();
  if (d.y >= viewBottom || d.y + tileH <= viewTop || left >= viewRight || left + width <= viewLeft) return;
  const double count = std::ceil(width / tileW);
  const double first = std::clamp(std::floor((viewLeft - left) / tileW), 0.0, count);
  const double last = std::clamp(std::ceil((viewRight - left) / tileW), 0.0, count);
  for (double i = first; i < last; ++i) {
    const double done = i * tileW;
    // The last copy is cut where the width ends.
    d.source = {0, 0, std::min(tileW, width - done), tileH};
    d.x = left + done;
    if (const Texture* drawn = graphic_->drawable()) renderer.drawTexture(*drawn, d);
  }
}

}  // namespace engine
