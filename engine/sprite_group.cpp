#include "engine/sprite_group.hpp"

#include <algorithm>
#include <limits>

namespace engine {

SpriteGroup::SpriteGroup(double x_, double y_) : Sprite(x_, y_), syncedX_(x_), syncedY_(y_) {}

void SpriteGroup::sync() {
  const double dx = x - syncedX_;
  const double dy = y - syncedY_;
  if (dx == 0 && dy == 0) return;
  for (Sprite* m : members_.members()) {
    m->x += dx;
    m->y += dy;
  }
  syncedX_ = x;
  syncedY_ = y;
}

void SpriteGroup::setPosition(double newX, double newY) {
  x = newX;
  y = newY;
  sync();
}

void SpriteGroup::setAlpha(double value) {
  alpha = value;
  for (Sprite* m : members_.members()) m->alpha = value;
}

void SpriteGroup::setScrollFactor(double sx, double sy) {
  scrollFactor = {sx, sy};
  for (Sprite* m : members_.members()) m->scrollFactor = scrollFactor;
}

void SpriteGroup::update(double elapsed) {
  sync();
  Sprite::update(elapsed);
  sync();
  members_.update(elapsed);
}

void SpriteGroup::draw(Renderer& renderer) {
  // A tween may have moved the group after its update.
  sync();
  if (visible) members_.draw(renderer);
}

void SpriteGroup::kill() {
  members_.kill();
  Sprite::kill();
}

void SpriteGroup::revive() {
  Sprite::revive();
  for (Sprite* m : members_.members()) m->revive();
}

void SpriteGroup::fitToMembers() {
  const Rect box = bounds();
  width = box.width;
  height = box.height;
}

Rect SpriteGroup::bounds() const {
  if (members_.members().empty()) return {x, y, 0, 0};
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const Sprite* m : members_.members()) {
    minX = std::min(minX, m->x);
    minY = std::min(minY, m->y);
    maxX = std::max(maxX, m->x + m->width);
    maxY = std::max(maxY, m->y + m->height);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
