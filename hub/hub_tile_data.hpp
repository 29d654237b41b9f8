#pragma once

#include <array>
#include <cstdint>

#include "play/tile_data.hpp"

namespace hub {

// The hub's tiles: 0 grass, 1 path, 2 floor boards, 3 tree, 4 fence, 5 boulder, 6 breakable rock.
// Only the rock breaks (into grass), nothing holds dice, and only the boards sound plain underfoot.
class HubTileData : public play::TileData {
 public:
  // Map picture colours (RGB) in tile index order; any other colour reads as tile 0.
  static constexpr std::array<std::uint32_t, 7> COLOR_MAP = {0x00A058, 0xCE6D2D, 0x000000, 0x00723F,
                                                             0x7F3300, 0x808080, 0xFF6600};
  static constexpr int BREAKABLE = 6;
  static constexpr int BOARDS = 2;
  // Tiles from this index on block movement.
  static constexpr int COLLIDE_INDEX = 3;

  std::optional<int> getStrength(int index) const override;
  int getNewIndexForDamage(int index, int damage) const override;
  bool isDice(int index) const override;
  std::string getStepSound(int index) const override;
};

}  // namespace hub
