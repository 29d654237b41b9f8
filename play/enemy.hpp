#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/types.hpp"
#include "play/group_aware_sprite.hpp"
#include "play/path_finder.hpp"
#include "play/upgrades.hpp"

namespace play {

class Bomb;

// The cave's enemy. It wanders to nearby free cells, chases Pobi once it
// sees him, drops a bomb beside him and runs from it; it also runs from any
// of Pobi's bombs it bumps into. One blast kills it.
class Enemy : public GroupAwareSprite {
 public:
  static constexpr const char* PICTURE = "assets/images/squeeks.png";
  static constexpr double WALK_SPEED = 192;
  static constexpr double SIGHT_INTERVAL = 0.5;
  static constexpr double RETARGET_INTERVAL = 1.0;
  static constexpr double FLEE_SECONDS = 3.0;
  static constexpr int WANDER_REACH = 5;
  static constexpr int MAX_FLEE_DEPTH = 100;
  // The cells a bomb's blast is taken to cover: two cells each way along its row and column.
  static constexpr int BLAST_REACH = 2;

  // A map cell: column x, row y.
  struct Cell {
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  using UpdateState = void (Enemy::*)(double);

  explicit Enemy(const LevelGroups& groups);
  ~Enemy() override;

  void update(double elapsed) override;
  // Places the enemy's corner at (x, y) and sets it wandering. The timers of
  // sight, re-target and flight keep what they had.
  void reset(double newX, double newY) override;

  void updateWonder(double elapsed);
  void updateChase(double elapsed);
  void updateFlee(double elapsed);
  // Runs from the bomb on cell (x, y) for FLEE_SECONDS.
  void initFlee(int bombX, int bombY);
  // The floor cell beside `cell` nearest to this enemy, or `cell` itself.
  Cell getTargetCell(Cell cell) const;
  // A point from the pool at the centre of a cell out of the blast; null when
  // there is none (the caller gives it back to the pool).
  engine::Point* findSafePosition(Cell bombCell);
  std::optional<Cell> findNextSafeCell(Cell start, Cell playerCell, Cell bombCell, int depth = 0);

  // Pobi bumped into it: it stops.
  void hitPobi();
  // It touched one of Pobi's bombs: it runs.
  void hitBomb(Bomb* bomb);
  // Stands still for a while, whatever its state.
  void wait(double seconds);

  // The cell's tile is floor; cells off the map count as rock.
  bool isFloor(Cell cell) const;
  static bool inBlast(Cell cell, Cell bombCell);

  Cell myCell;
  double sightCheckTimer = SIGHT_INTERVAL;
  bool canSeePobi = false;
  engine::Point myPos;
  engine::Point pobiPos;
  std::optional<Cell> targetCell;
  bool finishedMoving = true;
  UpdateState currentUpdateState = nullptr;
  double chaseRetargetTimer = RETARGET_INTERVAL;
  double wonderTimer = 0;
  double fleeTimer = 0;
  std::optional<Cell> bombPos;
  std::unique_ptr<PathFinder> pathFinder;
  double waitTimer = 0;
  std::shared_ptr<Upgrades> upgrades;

 private:
  // Drops the current path and follows the route (none gives a path that never runs).
  void walk(std::optional<std::vector<engine::Point>> route);
  std::optional<std::vector<engine::Point>> searchTo(engine::Point end);
  void dropBomb();
  void dropPath();
};

}  // namespace play
