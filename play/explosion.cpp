/*
 * Grows a bomb blast out of segment sprites. Each segment damages the tile it sits on and picks
 * its frame. While power remains, it takes a segment from the explosion group for each direction
 * in its spread and recurses into it with one less power. Every segment fades and kills itself
 * when alpha runs out.
 */
#include "play/explosion.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tilemap.hpp"
#include "play/gem.hpp"
#include "play/tile_data.hpp"

namespace play {

namespace dir = engine::dir;

Explosion::Explosion(const LevelGroups& groups) : GroupAwareSprite(groups) {
  loadGraphic(PICTURE, true, 64, 64);
}

Explosion::Explosion(std::shared_ptr<const LevelGroups> record) : GroupAwareSprite(std::move(record)) {
  loadGraphic(PICTURE, true, 64, 64);
}

Explosion::Explosion(std::shared_ptr<const LevelGroups> record, const Explosion& sibling)
    : GroupAwareSprite(std::move(record)) {
  // Reuses the sibling's loaded texture instead of loading the picture again.
  loadTexture(sibling.graphic(), true, 64, 64);
}

void Explosion::update(double elapsed) {
  GroupAwareSprite::update(elapsed);
  alpha -= FADE_PER_SECOND * elapsed;
  // Thirty 1/60 s steps must end it, whatever rounding leaves over.
  if (alpha <= FADE_ROUNDING) {
    alpha = 0;
    kill();
  }
}

void Explosion::reset(double newX, double newY) {
  GroupAwareSprite::reset(newX, newY);
  alpha = 1;
}

void Explosion::start(int power, int spread) {
  spreadFrom(power, spread);
}

Explosion* Explosion::takeSegment() {
  // The group's first dead member or a new segment; the caller's reset() revives it.
  return groups.explosion->takeForReset(
      [this] { return std::make_unique<Explosion>(groupsRecord(), *this); });
}

void Explosion::spreadFrom(int power, int spread) {
  const int col = engine::Tilemap::cellOf(x, 64);
  const int row = engine::Tilemap::cellOf(y, 64);
  if (engine::Tilemap* wall = groups.wall) {
    const int tile = wall->getTile(col, row);
    if (wall->getTileCollisions(tile) != dir::NONE) {
      // The damage dealt is power + 1, and power then loses the tile's strength. Example: power 2
      // on hard rock of strength 4 turns it into index 6 - 1 = 5 and drops power to -2, so this
      // segment is an end piece. A tile with no strength zeroes power.
      const std::optional<int> strength = hitTile(col, row, tile, power + 1);
      power = strength ? power - *strength : 0;
    }
  }
  // isEnd is computed after the tile took its share, so a blocked segment shows an end frame.
  animation.setFrameIndex(getFrameForDir(spread, power < 1));
  if (power < 1 || !groups.explosion) return;

  struct Branch {
    int flag;
    double dx;
    double dy;
  };
  const Branch branches[] = {
      {dir::UP, 0, -height}, {dir::DOWN, 0, height}, {dir::LEFT, -width, 0}, {dir::RIGHT, width, 0}};
  for (const Branch& b : branches) {
    // Each child gets only its own direction flag, so past the first segment each arm runs in a
    // straight line.
    if ((spread & b.flag) == 0) continue;
    Explosion* next = takeSegment();
    next->reset(x + b.dx, y + b.dy);
    next->spreadFrom(power - 1, b.flag);
  }
}

std::optional<int> Explosion::hitTile(int col, int row, int tile, int damage) {
  if (!groups.tileData) return std::nullopt;
  const std::optional<int> strength = groups.tileData->getStrength(tile);
  if (!strength) return std::nullopt;
  if (groups.wall) groups.wall->setTile(col, row, groups.tileData->getNewIndexForDamage(tile, damage));
  // A dice tile also drops a die at the cell's corner, taken from the gem group.
  if (groups.tileData->isDice(tile) && groups.gem) {
    Gem* gem = groups.gem->recycleAs<Gem>([] { return std::make_unique<Gem>(); });
    gem->reset(col * 64.0, row * 64.0);
  }
  return strength;
}

int Explosion::getFrameForDir(int spread, bool isEnd) {
  if (spread == dir::ANY) return FRAME_CENTRE;
  if (!isEnd) {
    if (spread & (dir::LEFT | dir::RIGHT)) return FRAME_MIDDLE_HORIZONTAL;
    if (spread & (dir::UP | dir::DOWN)) return FRAME_MIDDLE_VERTICAL;
  }
  switch (spread) {
    case dir::LEFT:
      return FRAME_END_LEFT;
    case dir::RIGHT:
      return FRAME_END_RIGHT;
    case dir::UP:
      return FRAME_END_UP;
    case dir::DOWN:
      return FRAME_END_DOWN;
    default:
      return FRAME_CENTRE;
  }
}

}  // namespace play
