#pragma once

#include <optional>

#include "engine/pooled_allocation.hpp"
#include "play/group_aware_sprite.hpp"

namespace play {

// One cell of a blast. Starting a segment damages the tile under it and builds
// the rest of its line at once; it then fades out over half a second.
class Explosion : public GroupAwareSprite, public engine::PooledAllocation<Explosion> {
 public:
  static constexpr const char* PICTURE = "assets/images/explosion.png";
  static constexpr double FADE_PER_SECOND = 2.0;
  // Steps of 1/60 s leave the faded alpha a hair off the exact value.
  static constexpr double FADE_ROUNDING = 1e-9;

  // Frames of the sheet.
  static constexpr int FRAME_END_LEFT = 0;
  static constexpr int FRAME_MIDDLE_HORIZONTAL = 1;
  static constexpr int FRAME_CENTRE = 2;
  static constexpr int FRAME_MIDDLE_VERTICAL = 3;
  static constexpr int FRAME_END_UP = 4;
  static constexpr int FRAME_END_DOWN = 5;
  static constexpr int FRAME_END_RIGHT = 6;

  explicit Explosion(const LevelGroups& groups);
  explicit Explosion(std::shared_ptr<const LevelGroups> record);
  // A segment drawn from the same sheet as `sibling`, without asking the asset cache again.
  Explosion(std::shared_ptr<const LevelGroups> record, const Explosion& sibling);

  void update(double elapsed) override;
  // Placed, alive and fully opaque again.
  void reset(double newX, double newY) override;

  // Hits the tile under the segment with power + 1 and spreads in the directions
  // of dir while power remains; every branch is complete when this returns.
  void start(int power, int dir);
  // The tile's strength, or none when the tile can't be damaged (left unchanged).
  std::optional<int> hitTile(int col, int row, int tile, int damage);
  static int getFrameForDir(int dir, bool isEnd);

 private:
  void spreadFrom(int power, int dir);
  Explosion* takeSegment();
};

}  // namespace play
