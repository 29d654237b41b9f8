/*
 * Drives the cave enemy as a state machine. Each update clamps the enemy to the map, derives its
 * centre and cell, refreshes line of sight on a timer, then runs the current state method unless a
 * wait is pending. Wander walks to random nearby floor cells. Chase heads for a floor cell beside
 * Pobi and drops a bomb there. Flee walks out of the blast cross for a fixed time.
 */
#include "play/enemy.hpp"

#include <climits>
#include <cmath>

#include "engine/point_pool.hpp"
#include "engine/random.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/node_path.hpp"
#include "play/pobi.hpp"

namespace play {

namespace {

constexpr int CELL = 64;

// Floor rather than truncation, so pixel -1 maps to cell -1 and not 0.
int cellOf(double pixel) {
  return static_cast<int>(std::floor(pixel / CELL));
}

engine::Point centreOf(Enemy::Cell cell) {
  return {cell.x * CELL + CELL * 0.5, cell.y * CELL + CELL * 0.5};
}

}  // namespace

Enemy::Enemy(const LevelGroups& groups_) : GroupAwareSprite(groups_) {
  // Each enemy gets its own upgrade record: power 1, with no cluster, shaped or launch. Its bombs
  // are started with this record.
  auto record = std::make_shared<Upgrades>();
  record->power = 1;
  record->cluster = false;
  record->health = 0.0;
  record->shaped = false;
  record->launch = false;
  upgrades = std::move(record);
  loadGraphic(PICTURE, true, 64, 64);
  animation.add("left", {0, 1}, 12, true);
  animation.add("right", {0, 1}, 12, true, true, false);
  animation.play("left");
  pathFinder = std::make_unique<PathFinder>(groups);
}

Enemy::~Enemy() = default;

void Enemy::dropPath() {
  NodePath::detach(*this);
}

void Enemy::walk(std::optional<std::vector<engine::Point>> route) {
  velocity = {0, 0};
  auto next = std::make_unique<NodePath>();
  next->start(std::move(route), WALK_SPEED);
  NodePath::attach(*this, std::move(next));
}

std::optional<std::vector<engine::Point>> Enemy::searchTo(engine::Point end) {
  if (!groups.wall) return std::nullopt;
  return pathFinder->findPath(*groups.wall, myPos, end, engine::PathSimplifier::LINE);
}

void Enemy::update(double elapsed) {
  GroupAwareSprite::update(elapsed);

  if (const engine::Tilemap* map = groups.wall) {
    // Clamping happens after the base update has moved the sprite, so the positions derived below
    // lie on the map.
    if (x < 0) x = 0;
    if (x + width > map->width) x = map->width - width;
    if (y < 0) y = 0;
    if (y + height > map->height) y = map->height - height;
  }

  // A NodePath reports its own finished flag, any other path counts as finished once inactive, and
  // having no path counts as finished.
  if (!path) {
    finishedMoving = true;
  } else if (const auto* walkPath = dynamic_cast<const NodePath*>(path.get())) {
    finishedMoving = walkPath->finished;
  } else {
    finishedMoving = !path->active();
  }

  myPos = {x + width * 0.5, y + height * 0.5};
  myCell = {cellOf(myPos.x), cellOf(myPos.y)};

  sightCheckTimer -= elapsed;
  // Rays are cast only when the timer runs out, so canSeePobi and pobiPos can lag by up to
  // SIGHT_INTERVAL. Chase also overwrites pobiPos in between.
  if (sightCheckTimer < 0) {
    sightCheckTimer = SIGHT_INTERVAL;
    if (const Pobi* pobi = groups.pobi) {
      pobiPos = {pobi->x + pobi->width * 0.5, pobi->y + pobi->height * 0.5};
      canSeePobi = groups.wall && groups.wall->ray(myPos, pobiPos);
    } else {
      canSeePobi = false;
    }
  }

  // A pending wait zeroes velocity and skips the state entirely. The same state resumes once the
  // timer runs out.
  if (waitTimer > 0) {
    velocity = {0, 0};
    waitTimer -= elapsed;
  } else if (currentUpdateState) {
    (this->*currentUpdateState)(elapsed);
  }

  // Thresholds of 1 and 3 keep tiny drift from flipping or restarting the animation.
  if (velocity.x > 1 && animation.name() != "right") animation.play("right");
  if (velocity.x < -1 && animation.name() != "left") animation.play("left");
  if (std::hypot(velocity.x, velocity.y) < 3) {
    if (!animation.paused()) animation.pause();
  } else if (animation.paused()) {
    animation.resume();
  }
}

void Enemy::reset(double newX, double newY) {
  dropPath();
  GroupAwareSprite::reset(newX, newY);
  // The cell comes from the corner here; the next update recomputes it from the centre.
  myCell = {cellOf(newX), cellOf(newY)};
  targetCell.reset();
  canSeePobi = false;
  currentUpdateState = &Enemy::updateWonder;
  wonderTimer = engine::Random::global().floatBetween(1.0, 3.0);
}

void Enemy::updateWonder(double elapsed) {
  if (canSeePobi) currentUpdateState = &Enemy::updateChase;
  if (!finishedMoving) return;
  wonderTimer -= elapsed;
  if (wonderTimer >= 0) return;
  const engine::Tilemap* map = groups.wall;
  if (!map) return;
  auto& rng = engine::Random::global();
  // Example: at cell (2, 3) on a 20 x 20 map, the column is drawn between 0 and 7 and the row
  // between 0 and 8.
  const Cell target{rng.intBetween(std::max(myCell.x - WANDER_REACH, 0),
                                   std::min(myCell.x + WANDER_REACH, map->widthInTiles() - 1)),
                    rng.intBetween(std::max(myCell.y - WANDER_REACH, 0),
                                   std::min(myCell.y + WANDER_REACH, map->heightInTiles() - 1))};
  // A rock target or a missing route leaves wonderTimer negative, so another cell is tried on the
  // next update.
  if (!isFloor(target)) return;
  engine::PointPool& pool = engine::PointPool::global();
  engine::Point* end = pool.get(centreOf(target).x, centreOf(target).y);
  auto route = searchTo(*end);
  pool.put(end);
  if (!route) return;
  wonderTimer = rng.floatBetween(1.0, 3.0);
  walk(std::move(route));
}

void Enemy::updateChase(double elapsed) {
  if (!canSeePobi) {
    if (finishedMoving) currentUpdateState = &Enemy::updateWonder;
    return;
  }
  // arrived can already hold from an earlier retarget, so the bomb drops as soon as the walk ends,
  // even between retargets.
  bool arrived = targetCell && *targetCell == myCell;
  chaseRetargetTimer -= elapsed;
  if (chaseRetargetTimer < 0) {
    chaseRetargetTimer = RETARGET_INTERVAL;
    targetCell = getTargetCell({cellOf(pobiPos.x), cellOf(pobiPos.y)});
    arrived = *targetCell == myCell;
    if (!arrived) {
      // pobiPos is reused as the walk goal: the centre of the chosen cell.
      pobiPos = centreOf(*targetCell);
      walk(searchTo(pobiPos));
    }
  }
  // The bomb drops only once the path has ended on the target cell. Flee then starts from the
  // enemy's own cell, because bombPos is unset.
  if (arrived && finishedMoving) {
    dropBomb();
    currentUpdateState = &Enemy::updateFlee;
  }
}

void Enemy::dropBomb() {
  if (!groups.bomb) return;
  const LevelGroups& mine = groups;
  Bomb* bomb = groups.bomb->recycleAs<Bomb>([&mine] { return std::make_unique<Bomb>(mine); });
  // The bomb sits on the corner of the enemy's own cell, the cell the flee state starts from.
  bomb->reset(myCell.x * CELL, myCell.y * CELL);
  bomb->start(upgrades, engine::dir::DOWN, false);
}

void Enemy::updateFlee(double elapsed) {
  if (!bombPos) initFlee(myCell.x, myCell.y);
  fleeTimer -= elapsed;
  if (fleeTimer < 0) {
    bombPos.reset();
    currentUpdateState = &Enemy::updateWonder;
  }
}

void Enemy::initFlee(int bombX, int bombY) {
  bombPos = Cell{bombX, bombY};
  fleeTimer = FLEE_SECONDS;
  engine::Point* safe = findSafePosition(*bombPos);
  // With no way out of the blast the enemy stays on its cell for the flight.
  std::optional<std::vector<engine::Point>> route;
  if (safe) route = searchTo(*safe);
  engine::PointPool::global().put(safe);
  walk(std::move(route));
}

bool Enemy::isFloor(Cell cell) const {
  const engine::Tilemap* map = groups.wall;
  if (!map || cell.x < 0 || cell.y < 0 || cell.x >= map->widthInTiles() || cell.y >= map->heightInTiles())
    return false;
  return map->getTile(cell.x, cell.y) == 0;
}

bool Enemy::inBlast(Cell cell, Cell bombCell) {
  // Example: with the bomb at (5, 5), cell (5, 7) is in the blast, while (6, 6) and (8, 5) are
  // out.
  return (cell.x == bombCell.x && std::abs(cell.y - bombCell.y) <= BLAST_REACH) ||
         (cell.y == bombCell.y && std::abs(cell.x - bombCell.x) <= BLAST_REACH);
}

Enemy::Cell Enemy::getTargetCell(Cell cell) const {
  Cell best = cell;
  // Ties keep the earlier cell, and Pobi's own cell wins unless a neighbour is strictly closer. It
  // is returned even when it is rock.
  double bestDistance = std::hypot(best.x - myCell.x, best.y - myCell.y);
  const Cell around[] = {
      {cell.x, cell.y - 1}, {cell.x + 1, cell.y}, {cell.x, cell.y + 1}, {cell.x - 1, cell.y}};
  for (const Cell& n : around) {
    if (!isFloor(n)) continue;
    const double d = std::hypot(n.x - myCell.x, n.y - myCell.y);
    if (bestDistance > d) {
      best = n;
      bestDistance = d;
    }
  }
  return best;
}

engine::Point* Enemy::findSafePosition(Cell bombCell) {
  // Without a player no cell is his.
  const Cell player = groups.pobi ? Cell{groups.pobi->cellX, groups.pobi->cellY} : Cell{INT_MIN, INT_MIN};
  const std::optional<Cell> safe = findNextSafeCell(myCell, player, bombCell, 0);
  if (!safe) return nullptr;
  const engine::Point c = centreOf(*safe);
  return engine::PointPool::global().get(c.x, c.y);
}

std::optional<Enemy::Cell> Enemy::findNextSafeCell(Cell start, Cell playerCell, Cell bombCell, int depth) {
  std::vector<Cell> around = {
      {start.x, start.y - 1}, {start.x + 1, start.y}, {start.x, start.y + 1}, {start.x - 1, start.y}};
  engine::Random::global().shuffle(around);
  // Pobi's cell and the bomb cell are never stepped on.
  const auto open = [&](const Cell& n) { return !(n == playerCell) && !(n == bombCell) && isFloor(n); };
  for (const Cell& n : around)
    if (open(n) && !inBlast(n, bombCell)) return n;
  // Only cells inside the blast are left to go through; the walk has no memory,
  // but a blast cross has no forks, so it stays a handful of short lines.
  for (const Cell& n : around) {
    if (!open(n) || depth >= MAX_FLEE_DEPTH) continue;
    if (auto found = findNextSafeCell(n, playerCell, bombCell, depth + 1)) return found;
  }
  return std::nullopt;
}

void Enemy::hitPobi() {
  dropPath();
  velocity = {0, 0};
}

void Enemy::hitBomb(Bomb* bomb) {
  dropPath();
  velocity = {0, 0};
  // Without a bomb, the flee state later starts its flight from the enemy's own cell.
  if (bomb) initFlee(bomb->cellX, bomb->cellY);
  currentUpdateState = &Enemy::updateFlee;
}

void Enemy::wait(double seconds) {
  dropPath();
  velocity = {0, 0};
  waitTimer = seconds;
}

}  // namespace play
