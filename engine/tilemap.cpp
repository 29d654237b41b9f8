/*
 * Holds a tile map as row-major values plus a collision table indexed by value, answers cell,
 * collision and line-of-sight queries, and draws the cells in view. Every loader flattens its
 * input into loadMapFromArray, which calls finishLoad. finishLoad loads the sheet, sizes the
 * collision table and sets the pixel width and height that the queries rely on. draw gathers the
 * cells in view into batch_ and passes them to Renderer::drawTiles.
 */
#include "engine/tilemap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/diagonal_pathfinder.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace engine {

Tilemap::Tilemap() {
  moves = false;
  immovable = true;
}

Tilemap& Tilemap::loadMapFromArray(const std::vector<int>& data, int w, int h, const std::string& tileGraphic,
                                   int tw, int th, int startingIndex, int drawIndex, int collideIndex) {
  w = std::max(0, w);
  h = std::max(0, h);
  data_ = data;
  // The data is padded with 0 or cut to exactly w x h, so row x w + column always indexes inside
  // it.
  data_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  widthInTiles_ = w;
  heightInTiles_ = h;
  finishLoad(tileGraphic, tw, th, startingIndex, drawIndex, collideIndex);
  return *this;
}

Tilemap& Tilemap::loadMapFrom2DArray(const std::vector<std::vector<int>>& rows,
                                     const std::string& tileGraphic, int tw, int th, int startingIndex,
                                     int drawIndex, int collideIndex) {
  const int h = static_cast<int>(rows.size());
  // The first row fixes the width; shorter rows are padded with 0 and longer ones cut.
  const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
  std::vector<int> flat;
  flat.reserve(static_cast<std::size_t>(w * h));
  for (const auto& row : rows)
    for (int c = 0; c < w; ++c) flat.push_back(c < static_cast<int>(row.size()) ? row[c] : 0);
  return loadMapFromArray(flat, w, h, tileGraphic, tw, th, startingIndex, drawIndex, collideIndex);
}

Tilemap& Tilemap::loadMapFromPicture(const std::string& mapPicture, const std::vector<Color>& colorMap,
                                     const std::string& tileGraphic, int tw, int th, int startingIndex,
                                     int drawIndex, int collideIndex) {
  std::vector<int> values;
  int w = 0, h = 0;
  if (const Assets::Pixels* px = Assets::instance().pixels(mapPicture)) {
    w = px->width;
    h = px->height;
    // Colours missing from the list give 0; a picture that cannot be read gives an empty 0 x 0
    // map.
    values.resize(px->argb.size(), 0);
    for (std::size_t i = 0; i < px->argb.size(); ++i) {
      // For a colour listed twice, the first entry wins.
      const Color rgb = px->argb[i] & 0x00FFFFFFu;
      for (std::size_t k = 0; k < colorMap.size(); ++k) {
        if ((colorMap[k] & 0x00FFFFFFu) == rgb) {
          values[i] = static_cast<int>(k);
          break;
        }
      }
    }
  }
  return loadMapFromArray(values, w, h, tileGraphic, tw, th, startingIndex, drawIndex, collideIndex);
}

void Tilemap::finishLoad(const std::string& tileGraphic, int tw, int th, int startingIndex, int drawIndex,
                         int collideIndex) {
  tileWidth_ = std::max(1, tw);
  tileHeight_ = std::max(1, th);
  startingIndex_ = startingIndex;
  drawIndex_ = drawIndex;
  collideIndex_ = collideIndex;
  sheet_ = Assets::instance().framedImage(tileGraphic, tileWidth_, tileHeight_);
  sheetColumns_ = sheet_ ? std::max(1, sheet_->width() / tileWidth_) : 1;
  int maxValue = 0;
  for (int v : data_) maxValue = std::max(maxValue, v);
  // A placeholder sheet adds no tiles to the table size.
  const int sheetTiles =
      sheet_ && !sheet_->placeholder ? sheetColumns_ * std::max(1, sheet_->height() / tileHeight_) : 0;
  // The table covers every value in the data, every sheet frame shifted by startingIndex, and at
  // least one entry. With a maximum value of 5, a sheet of 4 x 2 frames and startingIndex 1, its
  // size is max(6, 9, 1) = 9.
  collisions_.assign(static_cast<std::size_t>(std::max({maxValue + 1, sheetTiles + startingIndex, 1})),
                     dir::NONE);
  for (std::size_t v = 0; v < collisions_.size(); ++v)
    collisions_[v] = static_cast<int>(v) >= collideIndex ? dir::ANY : dir::NONE;
  width = static_cast<double>(widthInTiles_) * tileWidth_;
  height = static_cast<double>(heightInTiles_) * tileHeight_;
}

bool Tilemap::setTile(int column, int row, int value) {
  // Addressed like getTile, so a cell read through (column, row) is the one written.
  return setTileByIndex(row * widthInTiles_ + column, value);
}

bool Tilemap::setTileByIndex(int index, int value) {
  // Only the flat index is checked, not the column and row separately.
  if (index < 0 || index >= static_cast<int>(data_.size())) return false;
  data_[static_cast<std::size_t>(index)] = value;
  return true;
}

int Tilemap::getTileIndexByCoords(double px, double py) const {
  const double lx = px - x, ly = py - y;
  // Written so that NaN lands outside too.
  if (!(lx >= 0 && ly >= 0 && lx < width && ly < height)) return -1;
  // With 16-pixel tiles and the map at x 0, px 40 gives column 2.
  const int c = static_cast<int>(std::floor(lx / tileWidth_));
  const int r = static_cast<int>(std::floor(ly / tileHeight_));
  return r * widthInTiles_ + c;
}

Point Tilemap::getTileCoordsByIndex(int index, bool midpoint) const {
  // A map 0 tiles wide maps every index to cell (0,0) instead of dividing by zero. With width 5,
  // index 13 is column 3, row 2.
  const int c = widthInTiles_ > 0 ? index % widthInTiles_ : 0;
  const int r = widthInTiles_ > 0 ? index / widthInTiles_ : 0;
  Point p{x + static_cast<double>(c) * tileWidth_, y + static_cast<double>(r) * tileHeight_};
  if (midpoint) {
    p.x += tileWidth_ * 0.5;
    p.y += tileHeight_ * 0.5;
  }
  return p;
}

void Tilemap::setTileProperties(int value, int allowCollisions_, int range) {
  if (value < 0 || range < 1) return;
  const auto needed = static_cast<std::size_t>(value + range);
  if (collisions_.size() < needed)
    collisions_.resize(needed, collisions_.empty() ? dir::NONE : collisions_.back());
  for (int v = value; v < value + range; ++v) collisions_[static_cast<std::size_t>(v)] = allowCollisions_;
}

bool Tilemap::isSolidIndex(int index) const {
  // An index outside the data reads value 0, so it is solid only if value 0 collides.
  return getTileCollisions(getTileByIndex(index)) != dir::NONE;
}

bool Tilemap::ray(Point start, Point end, Point* hit) const {
  // Walks the cells the segment passes through, in order.
  const double sx = (start.x - x) / tileWidth_, sy = (start.y - y) / tileHeight_;
  const double ex = (end.x - x) / tileWidth_, ey = (end.y - y) / tileHeight_;
  int cx = static_cast<int>(std::floor(sx)), cy = static_cast<int>(std::floor(sy));
  const int tx = static_cast<int>(std::floor(ex)), ty = static_cast<int>(std::floor(ey));
  const double dx = ex - sx, dy = ey - sy;
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const double inf = 1e300;
  // tDelta is the fraction of the segment needed to cross one cell. An axis without movement gets
  // 1e300, so it is never stepped.
  const double tDeltaX = stepX != 0 ? std::abs(1.0 / dx) : inf;
  const double tDeltaY = stepY != 0 ? std::abs(1.0 / dy) : inf;
  // tMax is the fraction at which the segment first crosses a cell boundary on each axis.
  double tMaxX = stepX > 0 ? (std::floor(sx) + 1 - sx) / dx : (stepX < 0 ? (sx - std::floor(sx)) / -dx : inf);
  double tMaxY = stepY > 0 ? (std::floor(sy) + 1 - sy) / dy : (stepY < 0 ? (sy - std::floor(sy)) / -dy : inf);
  double t = 0;
  // Bounds the walk by the cells between the end cells plus slack, so rounding can never make it
  // loop longer.
  const int maxSteps = std::abs(tx - cx) + std::abs(ty - cy) + 2;
  for (int i = 0; i < maxSteps; ++i) {
    if (cx >= 0 && cy >= 0 && cx < widthInTiles_ && cy < heightInTiles_ &&
        getTileCollisions(data_[static_cast<std::size_t>(cy * widthInTiles_ + cx)]) != dir::NONE) {
      // t is where the segment entered this cell; a solid starting cell gives t 0, so the hit is
      // the start.
      if (hit) *hit = {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
      return false;
    }
    if (cx == tx && cy == ty) break;
    // On a tie the y axis is stepped.
    if (tMaxX < tMaxY) {
      t = tMaxX;
      tMaxX += tDeltaX;
      cx += stepX;
    } else {
      t = tMaxY;
      tMaxY += tDeltaY;
      cy += stepY;
    }
    if (t > 1.0 + 1e-12) break;
  }
  if (hit) *hit = end;
  return true;
}

bool Tilemap::rayStep(Point start, Point end, Point* hit, double resolution) const {
  // A resolution that is zero, negative or NaN counts as 1.
  if (!(resolution > 0)) resolution = 1;
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  const double stepSize = std::min(tileWidth_, tileHeight_) / resolution;
  // ceil(length / step) points, the start first, each one step further on; a
  // segment of no length still looks at its start.
  const double wanted = std::ceil(length / stepSize);
  // A length of 50 with 16-pixel tiles and resolution 1 gives ceil(3.125) = 4 points, at fractions
  // 0, 0.25, 0.5 and 0.75. Non-finite lengths test the start only.
  const int steps = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, 1e7)) : 1;
  for (int i = 0; i < steps; ++i) {
    const double f = static_cast<double>(i) / steps;
    const Point p{start.x + dx * f, start.y + dy * f};
    const int index = getTileIndexByCoords(p.x, p.y);
    if (index >= 0 && isSolidIndex(index)) {
      if (hit) *hit = p;
      return false;
    }
  }
  if (hit) *hit = end;
  return true;
}

DiagonalPathfinder& Tilemap::defaultPathfinder() {
  // Built on the first call and shared by every map.
  static DiagonalPathfinder shared(NO_DIAGONALS);
  return shared;
}

void Tilemap::draw(Renderer& renderer) {
  // Reset first so an early return reports 0 tiles.
  lastDrawn_ = 0;
  if (!visible || !sheet_ || widthInTiles_ <= 0 || heightInTiles_ <= 0) return;
  const Camera* cam = renderer.camera();
  const double ox = x - (cam ? cam->scroll.x * scrollFactor.x : 0);
  const double oy = y - (cam ? cam->scroll.y * scrollFactor.y : 0);
  // Only the cells in view (shake included, which the renderer adds later): the
  // cost does not grow with the map.
  const double sx = ox + renderer.shakeX(), sy = oy + renderer.shakeY();
  const auto firstCell = [](double offset, int size, int count) {
    // With offset -40 and size 16, floor(2.5) gives first cell 2. A map wholly left of the view
    // clamps to count, which leaves the loops empty.
    return static_cast<int>(std::clamp(std::floor(-offset / size), 0.0, static_cast<double>(count)));
  };
  const auto lastCell = [](double offset, int view, int size, int count) {
    // With view 320, offset -40 and size 16, ceil(22.5) - 1 gives last cell 22. A map wholly right
    // of the view gives -1.
    return static_cast<int>(std::clamp(std::ceil((view - offset) / size) - 1, -1.0, count - 1.0));
  };
  const int c0 = firstCell(sx, tileWidth_, widthInTiles_);
  const int r0 = firstCell(sy, tileHeight_, heightInTiles_);
  const int c1 = lastCell(sx, renderer.viewWidth(), tileWidth_, widthInTiles_);
  const int r1 = lastCell(sy, renderer.viewHeight(), tileHeight_, heightInTiles_);
  batch_.clear();
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const int v = data_[static_cast<std::size_t>(r * widthInTiles_ + c)];
      if (v < drawIndex_) continue;
      const int frame = v - startingIndex_;
      // Values below startingIndex have no sheet frame and are skipped.
      if (frame < 0) continue;
      SheetTile tile;
      // On a placeholder sheet, every cell keeps SheetTile's default source.
      if (!sheet_->placeholder) {
        const Rect source = sheet_->frameRect(frame, tileWidth_, tileHeight_);
        tile.sourceX = static_cast<int>(source.x);
        tile.sourceY = static_cast<int>(source.y);
      }
      tile.x = ox + static_cast<double>(c) * tileWidth_;
      tile.y = oy + static_cast<double>(r) * tileHeight_;
      batch_.push_back(tile);
    }
  }
  renderer.drawTiles(*sheet_, tileWidth_, tileHeight_, batch_);
  lastDrawn_ = static_cast<int>(batch_.size());
}

}  // namespace engine
