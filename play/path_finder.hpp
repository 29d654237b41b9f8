#pragma once

#include "engine/diagonal_pathfinder.hpp"
#include "play/level_groups.hpp"

namespace play {

// An enemy's path finder: up, down, left and right only, around rock and
// around every cell that Pobi, one of Pobi's bombs or an enemy stands on.
class PathFinder : public engine::DiagonalPathfinder {
 public:
  explicit PathFinder(const LevelGroups& groups);

  // Rock refuses; otherwise the cell must be free.
  bool canGo(engine::PathfinderData& data, int to, int direction = engine::dir::ANY) override;
  // No one stands on cell (x, y): not Pobi, not one of his bombs (enemies'
  // bombs never block), not a living enemy.
  bool isFree(int x, int y) const;

  LevelGroups groups;

 protected:
  // Nothing moves during a search: the occupied cells are gathered once,
  // instead of walking every bomb and enemy for every cell offered.
  void prepareSearch(engine::PathfinderData& data) override;
};

}  // namespace play
