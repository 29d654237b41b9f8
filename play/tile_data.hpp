#pragma once

#include <optional>
#include <string>

namespace play {

// What a tile index means to blasts and footsteps on one screen's map.
class TileData {
 public:
  virtual ~TileData() = default;

  // Blast strength the tile absorbs; nullopt: the tile is never damaged and stops the blast.
  virtual std::optional<int> getStrength(int index) const = 0;
  // The index the tile becomes after a blast of the given damage.
  virtual int getNewIndexForDamage(int index, int damage) const = 0;
  // Breaking this tile drops a die.
  virtual bool isDice(int index) const = 0;
  // Footstep sound to play on this tile.
  virtual std::string getStepSound(int index) const = 0;
};

}  // namespace play
