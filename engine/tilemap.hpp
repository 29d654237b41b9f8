#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.hpp"
#include "engine/renderer.hpp"
#include "engine/types.hpp"

namespace engine {

class DiagonalPathfinder;
class Texture;

// A grid of tile values drawn from a tile sheet. Values from the collide
// index on are solid; the collision directions of any value can be set.
class Tilemap : public Object {
 public:
  Tilemap();

  // The cell of `size` pixels holding a coordinate, floor(coordinate / size),
  // without a call to floor in the common case: blasts ask it thousands of
  // times a step.
  static int cellOf(double coordinate, double size) {
    const double q = coordinate / size;
    if (q > -2e9 && q < 2e9) {
      const auto whole = static_cast<int>(q);
      return whole > q ? whole - 1 : whole;
    }
    return static_cast<int>(std::floor(q));
  }

  // Loads row-major data of widthInTiles columns.
  Tilemap& loadMapFromArray(const std::vector<int>& data, int widthInTiles, int heightInTiles,
                            const std::string& tileGraphic, int tileWidth, int tileHeight,
                            int startingIndex = 0, int drawIndex = 1, int collideIndex = 1);
  // One pixel per cell; a pixel's RGB (alpha ignored) is looked up in the
  // colour list, its position there is the tile value (0 when absent).
  Tilemap& loadMapFromPicture(const std::string& mapPicture, const std::vector<Color>& colorMap,
                              const std::string& tileGraphic, int tileWidth, int tileHeight,
                              int startingIndex = 0, int drawIndex = 1, int collideIndex = 1);
  // Matrix indexed [row][column].
  Tilemap& loadMapFrom2DArray(const std::vector<std::vector<int>>& rows, const std::string& tileGraphic,
                              int tileWidth, int tileHeight, int startingIndex = 0, int drawIndex = 1,
                              int collideIndex = 1);

  int widthInTiles() const { return widthInTiles_; }
  int heightInTiles() const { return heightInTiles_; }
  int tileWidth() const { return tileWidth_; }
  int tileHeight() const { return tileHeight_; }
  int totalTiles() const { return static_cast<int>(data_.size()); }
  const std::vector<int>& data() const { return data_; }

  // Value at row x width + column; 0 for an index outside the data.
  int getTile(int column, int row) const { return getTileByIndex(row * widthInTiles_ + column); }
  int getTileByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(data_.size())) return 0;
    return data_[static_cast<std::size_t>(index)];
  }
  // Sets the value at row x width + column (false outside the data). Reads and
  // collisions see it at once, drawing from the next draw.
  bool setTile(int column, int row, int value);
  bool setTileByIndex(int index, int value);
  // Row-major index of the cell under a world point, -1 outside the map.
  int getTileIndexByCoords(double px, double py) const;
  Point getTileCoordsByIndex(int index, bool midpoint = true) const;

  // Collision directions of a tile value (NONE: walkable).
  int getTileCollisions(int value) const {
    if (value < 0) return dir::NONE;
    // A value set after loading, past every value the map started with, follows the collide index.
    if (value >= static_cast<int>(collisions_.size())) return value >= collideIndex_ ? dir::ANY : dir::NONE;
    return collisions_[static_cast<std::size_t>(value)];
  }
  void setTileProperties(int value, int allowCollisions, int range = 1);
  bool isSolidIndex(int index) const;

  // True when the straight segment crosses no tile that has collision directions;
  // on a hit, `hit` gets the point where the segment enters that tile.
  bool ray(Point start, Point end, Point* hit = nullptr) const;
  // The same question, answered by testing the tile under ceil(length / step)
  // points spaced one step apart from the start, step = smaller tile side / resolution.
  bool rayStep(Point start, Point end, Point* hit = nullptr, double resolution = 1) const;

  // The path finder every tile map shares (four neighbours by default).
  static DiagonalPathfinder& defaultPathfinder();

  void draw(Renderer& renderer) override;
  // Tiles drawn in the last draw (tests check that the view decides the cost).
  int lastDrawnTiles() const { return lastDrawn_; }

 private:
  void finishLoad(const std::string& tileGraphic, int tileWidth, int tileHeight, int startingIndex,
                  int drawIndex, int collideIndex);

  std::vector<int> data_;
  std::vector<int> collisions_;  // per tile value
  int widthInTiles_ = 0;
  int heightInTiles_ = 0;
  int tileWidth_ = 0;
  int tileHeight_ = 0;
  int startingIndex_ = 0;
  int drawIndex_ = 1;
  int collideIndex_ = 1;
  std::shared_ptr<Texture> sheet_;
  int sheetColumns_ = 1;
  int lastDrawn_ = 0;
  std::vector<SheetTile> batch_;  // kept between draws: no allocation per frame
};

}  // namespace engine
