/*
 * Limits an engine pathfinder to four directions and refuses cells where Pobi, one of his bombs or
 * an enemy stands. When a search starts, prepareSearch marks those cells blocked once and sets
 * blocksGathered. canGo then answers from the blocked set, and only without it falls back to
 * isFree, which walks the bomb and enemy groups for that one cell.
 */
#include "play/path_finder.hpp"

#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/pobi.hpp"

namespace play {

PathFinder::PathFinder(const LevelGroups& groups_) : engine::DiagonalPathfinder(), groups(groups_) {
  diagonalPolicy = engine::NO_DIAGONALS;
}

bool PathFinder::canGo(engine::PathfinderData& data, int to, int direction) {
  if (!engine::DiagonalPathfinder::canGo(data, to, direction)) return false;
  // Fast path: the occupied cells were gathered at the start of the search.
  if (data.blocksGathered) return !data.isBlocked(to);
  const int w = data.map->widthInTiles();
  // Cell indexes run row by row. With width 20, index 45 is column 5, row 2. A zero-width map
  // refuses every cell instead of dividing by zero.
  return w > 0 && isFree(to % w, to / w);
}

bool PathFinder::isFree(int x, int y) const {
  if (groups.pobi && groups.pobi->cellX == x && groups.pobi->cellY == y) return false;
  bool taken = false;
  if (groups.bomb) {
    groups.bomb->forEachAlive([&](Bomb* b) {
      // Enemies' bombs are skipped; only Pobi's bombs take a cell.
      if (b->isPlayer && b->cellX == x && b->cellY == y) taken = true;
    });
  }
  if (taken) return false;
  if (groups.enemyGroup) {
    groups.enemyGroup->forEachAlive([&](Enemy* e) {
      if (e->myCell.x == x && e->myCell.y == y) taken = true;
    });
  }
  return !taken;
}

void PathFinder::prepareSearch(engine::PathfinderData& data) {
  const engine::Tilemap* map = data.map;
  if (!map) return;
  const int w = map->widthInTiles(), h = map->heightInTiles();
  // A cell off the map is never offered, so an actor recorded there blocks nothing.
  const auto block = [&](int x, int y) {
    // Cells off the map are skipped so no index outside the map is blocked.
    if (x >= 0 && y >= 0 && x < w && y < h) data.block(y * w + x);
  };
  if (groups.pobi) block(groups.pobi->cellX, groups.pobi->cellY);
  if (groups.bomb) {
    groups.bomb->forEachAlive([&](Bomb* b) {
      if (b->isPlayer) block(b->cellX, b->cellY);
    });
  }
  if (groups.enemyGroup) groups.enemyGroup->forEachAlive([&](Enemy* e) { block(e->myCell.x, e->myCell.y); });
  // Tells canGo to use the blocked set for the rest of this search.
  data.blocksGathered = true;
}

}  // namespace play
