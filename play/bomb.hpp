#pragma once

#include <memory>

#include "engine/pooled_allocation.hpp"
#include "engine/types.hpp"
#include "play/group_aware_sprite.hpp"
#include "play/upgrades.hpp"

namespace play {

// A bomb on the grid: burns its fuse (maybe flying first), then leaves one
// explosion on its spot and, as a cluster bomb, up to four bomblets.
class Bomb : public GroupAwareSprite, public engine::PooledAllocation<Bomb> {
 public:
  static constexpr const char* PICTURE = "assets/images/bomb.png";
  static constexpr const char* SOUND = "assets/sounds/explosion.wav";
  static constexpr double DEFAULT_FUSE = 2.0;
  static constexpr double LAUNCH_SPEED = 512;
  static constexpr int FUSE_FRAMES = 24;
  static constexpr double BOMBLET_FUSE_MIN = 1.8;
  static constexpr double BOMBLET_FUSE_MAX = 2.2;

  explicit Bomb(const LevelGroups& groups);
  // A bomb drawn from the same sheet as `sibling`, without asking the asset cache again.
  Bomb(std::shared_ptr<const LevelGroups> record, const Bomb& sibling);

  void update(double elapsed) override;
  // Placed, alive, at rest, with a fresh fuse.
  void reset(double newX, double newY) override;

  // Arms the bomb. With launch, newDir must be a single direction: the bomb flies that way.
  void start(std::shared_ptr<Upgrades> newUpgrades, int newDir, bool player, double newFuse = DEFAULT_FUSE);
  void detonate();
  // Throws a bomblet toward (col, row) unless that cell is not floor.
  void doCluster(int col, int row, int towards);
  // Lands a flying bomb on the corner of the cell under its centre.
  void hitObject(engine::Object* obj);
  void updateCellPos();

  // Half the parent's power, halves rounded up, at least 1.
  static int bombletPower(int parentPower);

  double fuse = DEFAULT_FUSE;
  int dir = engine::dir::ANY;
  bool isPlayer = false;
  std::shared_ptr<Upgrades> upgrades;
  int totalPower = 0;
  int cellX = 0;
  int cellY = 0;

 private:
  // The record handed to this bomb's bomblets, kept for the next throw: bomblets
  // only read it, so all of them share one while its values still fit.
  std::shared_ptr<Upgrades> bombletUpgrades_;
};

}  // namespace play
