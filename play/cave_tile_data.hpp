#pragma once

#include <array>

#include "play/tile_data.hpp"

namespace play {

// The cave's tiles: 0 floor, 1 rock, 2..5 hard rock from whole to nearly broken, 6 dice rock.
class CaveTileData : public TileData {
 public:
  // Strength by index; a hard rock stage's index is 6 minus the strength it has left.
  static constexpr std::array<int, 7> tileStrengh = {0, 1, 4, 3, 2, 1, 1};
  static constexpr int DICE_ROCK = 6;

  // Never nullopt: unknown indices have strength 0.
  std::optional<int> getStrength(int index) const override;
  int getNewIndexForDamage(int index, int damage) const override;
  bool isDice(int index) const override;
  std::string getStepSound(int index) const override;
};

}  // namespace play
