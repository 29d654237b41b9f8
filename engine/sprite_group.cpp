/*
 * Keeps member sprites moving with the group by remembering the group's position at the last sync
 * and shifting every member by the difference. sync runs before and after the group's own update,
 * so both direct moves and velocity carry the members along in the same step, and again at draw
 * time. Alpha, scroll factor, kill and revive are passed on to members, but the group's scale is
 * never stored on them: draw applies it only for the duration of the draw and then restores each
 * member.
 */
#include "engine/sprite_group.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {

SpriteGroup::SpriteGroup(double x_, double y_) : Sprite(x_, y_), syncedX_(x_), syncedY_(y_) {}

void SpriteGroup::sync() {
  // A group moved from x 10 to 15 shifts every member right by 5.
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
  // The first sync catches x and y set directly since the last step; the second catches movement
  // made by Sprite::update.
  sync();
  Sprite::update(elapsed);
  sync();
  members_.update(elapsed);
}

void SpriteGroup::draw(Renderer& renderer) {
  // A tween may have moved the group after its update.
  sync();
  if (!visible) return;
  // At scale 1 the members are drawn exactly where they are.
  if (scale.x == 1 && scale.y == 1) {
    members_.draw(renderer);
    return;
  }
  // Scaled about the middle of the group's box: each member is drawn scaled and moved out from (or in
  // towards) that middle, then put back as it was.
  const Rect box = bounds();
  const double cx = box.x + box.width * 0.5;
  const double cy = box.y + box.height * 0.5;
  struct Saved {
    Sprite* sprite;
    double x, y;
    Point scale;
  };
  std::vector<Saved> saved;
  saved.reserve(members_.members().size());
  for (Sprite* m : members_.members()) {
    saved.push_back({m, m->x, m->y, m->scale});
    // Sprites scale about their origin.
    const double ox = m->x - m->offset.x + m->origin.x;
    const double oy = m->y - m->offset.y + m->origin.y;
    // Moves the member so its origin lands at cx + (ox - cx) * scale: with cx 100, ox 120 and
    // scale 2, the origin goes to 140 and x grows by 20.
    m->x += cx + (ox - cx) * scale.x - ox;
    m->y += cy + (oy - cy) * scale.y - oy;
    m->scale = {m->scale.x * scale.x, m->scale.y * scale.y};
  }
  members_.draw(renderer);
  for (const Saved& s : saved) {
    s.sprite->x = s.x;
    s.sprite->y = s.y;
    s.sprite->scale = s.scale;
  }
}

void SpriteGroup::kill() {
  // Members go down before the group; revive brings the group back first.
  members_.kill();
  Sprite::kill();
}

void SpriteGroup::revive() {
  Sprite::revive();
  for (Sprite* m : members_.members()) m->revive();
}

void SpriteGroup::fitToMembers() {
  // Only the size follows the members; the group's x and y stay where they are.
  const Rect box = bounds();
  width = box.width;
  height = box.height;
}

Rect SpriteGroup::bounds() const {
  // An empty group is a zero-size box at its own position; otherwise the box spans the members'
  // hitboxes, not their drawn pictures.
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
