/*
 * Checks enemy behaviour without the screen, in a Den built from text rows. An enemy runs one
 * update state at a time (wonder, chase or flee), chosen through currentUpdateState. A sight test
 * every 0.5 s sets canSeePobi. Chase aims at the nearest floor cell beside the player and drops a
 * bomb on arrival, and flee walks to a cell outside the bomb's nine-cell cross. Tests either drive
 * update in 1/60 s steps or set timers and state fields by hand to reach one branch.
 */
#include "play/enemy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/group.hpp"
#include "engine/random.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/collision_functions.hpp"
#include "play/explosion.hpp"
#include "play/node_path.hpp"
#include "play/pobi.hpp"

namespace {

using play::Enemy;
using Cell = Enemy::Cell;
// One frame at 60 steps per second; run advances time in steps of this size.
constexpr double STEP = 1.0 / 60;

// A cave without the screen: a map drawn as rows ('.' floor, '#' rock),
// Pobi, the bomb group and the enemy group.
struct Den {
  // Each '#' becomes 1 (rock) and any other character 0 (floor), loaded as 64-pixel tiles.
  explicit Den(const std::vector<std::string>& rows) {
    std::vector<std::vector<int>> matrix;
    for (const auto& r : rows) {
      std::vector<int> line;
      for (char c : r) line.push_back(c == '#' ? 1 : 0);
      matrix.push_back(line);
    }
    map.loadMapFrom2DArray(matrix, "assets/images/cave.png", 64, 64, 0, 0, 1);
    // Enemies find the map, bombs, other enemies, explosions and the player through groups, so
    // every pointer is set before any enemy is made.
    groups.wall = &map;
    groups.bomb = &bombs;
    groups.enemyGroup = &enemies;
    groups.explosion = &explosions;
    pobi = std::make_unique<play::Pobi>(groups, std::make_shared<play::Upgrades>());
    groups.pobi = pobi.get();
    // The player starts off the map at (-3, -3), so no enemy sees him until a test places him.
    placePobi(-3, -3);
  }
  Enemy* enemyAt(int col, int row) {
    Enemy* e = enemies.recycle([this] { return std::make_unique<Enemy>(groups); });
    e->reset(col * 64.0, row * 64.0);
    return e;
  }
  void placePobi(int col, int row) {
    // cellX and cellY are set by hand because no level loop updates them here.
    pobi->reset(col * 64.0, row * 64.0);
    pobi->cellX = col;
    pobi->cellY = row;
  }
  int enemyBombs() const {
    int n = 0;
    // Counts the living bombs that are not the player's.
    bombs.forEachAlive([&](play::Bomb* b) { n += !b->isPlayer; });
    return n;
  }
  void run(Enemy* e, double seconds) {
    // The 1e-9 margin keeps rounding in the running sum from adding an extra step: 0.5 s gives
    // exactly 30 updates.
    for (double t = 0; t < seconds - 1e-9; t += STEP) e->update(STEP);
  }

  engine::Tilemap map;
  engine::TypedGroup<play::Bomb> bombs;
  engine::TypedGroup<Enemy> enemies;
  engine::TypedGroup<play::Explosion> explosions;
  std::unique_ptr<play::Pobi> pobi;
  play::LevelGroups groups;
};

// Ten columns by eight rows of floor.
const std::vector<std::string> OPEN = {"..........", "..........", "..........", "..........",
                                       "..........", "..........", "..........", ".........."};

TEST(EnemyTest, ConstructionAndReset) {
  Den den(OPEN);
  auto made = std::make_unique<Enemy>(den.groups);
  Enemy& e = *made;
  EXPECT_EQ(e.width, 64);
  EXPECT_EQ(e.height, 64);
  EXPECT_EQ(e.animation.name(), "left");
  // The sight timer starts at 0.5 s and the retarget timer at 1 s; no state is chosen until reset.
  EXPECT_DOUBLE_EQ(e.sightCheckTimer, 0.5);
  EXPECT_DOUBLE_EQ(e.chaseRetargetTimer, 1.0);
  EXPECT_EQ(e.currentUpdateState, nullptr);
  EXPECT_EQ(e.upgrades->power, 1);
  EXPECT_FALSE(e.upgrades->cluster || e.upgrades->shaped || e.upgrades->launch);

  // Reset puts it on cell (3, 2) and starts wandering, with a random timer between 1 and 3 s.
  e.reset(3 * 64, 2 * 64);
  EXPECT_EQ(e.myCell, (Cell{3, 2}));
  EXPECT_EQ(e.currentUpdateState, &Enemy::updateWonder);
  EXPECT_GT(e.wonderTimer, 1.0);
  EXPECT_LT(e.wonderTimer, 3.0);
  EXPECT_FALSE(e.targetCell.has_value());
}

TEST(EnemyTest, SightIsTestedEveryHalfSecondAndResetKeepsTheTimers) {
  Den den(OPEN);
  den.placePobi(6, 2);
  Enemy* e = den.enemyAt(1, 2);
  // The first two 0.2 s updates reach only 0.4 s; the third passes 0.5 s, runs the test, and
  // reloads the timer to 0.5. pobiPos holds the player's centre: 6 * 64 + 32 = 416.
  e->update(0.2);
  e->update(0.2);
  EXPECT_FALSE(e->canSeePobi) << "the first test comes only after 0.5 s";
  e->update(0.2);
  EXPECT_TRUE(e->canSeePobi);
  EXPECT_DOUBLE_EQ(e->sightCheckTimer, 0.5);
  EXPECT_DOUBLE_EQ(e->pobiPos.x, 6 * 64 + 32);

  // Rock between them.
  e->update(0.2);
  e->update(0.2);
  den.map.setTile(4, 2, 1);
  e->chaseRetargetTimer = 0.7;
  // reset clears canSeePobi but leaves the retarget and sight timers as they were.
  e->reset(64, 128);
  EXPECT_FALSE(e->canSeePobi);
  EXPECT_DOUBLE_EQ(e->chaseRetargetTimer, 0.7);
  e->update(0.2);
  // The sight timer kept its 0.1 s and ran out.
  EXPECT_DOUBLE_EQ(e->sightCheckTimer, 0.5);
  EXPECT_FALSE(e->canSeePobi);
}

TEST(EnemyTest, ChaseTargetIsTheNearestFloorCellBesidePobi) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Cell enemy;
    Cell expected;
  };
  // Pobi stands on (4, 4) in every case.
  const std::vector<std::string> rocky = {"..........", "..........", "..........", "....#.....",
                                          "...#.#....", "....#.....", "..........", ".........."};
  // Ties go by order: right comes before down, and up before left. With rock on all four sides,
  // the target falls back to the player's own cell.
  const Case cases[] = {
      {"right beats the equally near down", OPEN, {5, 5}, {5, 4}},
      {"up beats the equally near left", OPEN, {3, 3}, {4, 3}},
      {"straight below", OPEN, {4, 7}, {4, 5}},
      {"standing on Pobi's cell", OPEN, {4, 4}, {4, 4}},
      {"rock all round", rocky, {5, 5}, {4, 4}},
      {"far to the left", OPEN, {0, 4}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Den den(c.rows);
    Enemy* e = den.enemyAt(c.enemy.x, c.enemy.y);
    EXPECT_EQ(e->getTargetCell({4, 4}), c.expected);
  }
}

TEST(EnemyTest, FleeTargetLeavesTheBlastCross) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Cell enemy, bomb, player;
    std::vector<Cell> allowed;  // empty: no cell at all
  };
  // A corridor running down column 2, rows 0 to 6.
  const std::vector<std::string> corridor = {"##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##"};
  // The cross reaches two cells each way, so with the bomb at (2, 3) only rows 0 and 6 of the
  // corridor are outside it. A player standing on a cell closes that cell and the path through it.
  // A five-row corridor with the bomb on row 2 has no cell outside the cross.
  const Case cases[] = {
      {"either end of a corridor", corridor, {2, 3}, {2, 3}, {-9, -9}, {{2, 0}, {2, 6}}},
      {"Pobi holds one end", corridor, {2, 3}, {2, 3}, {2, 6}, {{2, 0}}},
      {"Pobi in the corridor cuts it", corridor, {2, 3}, {2, 3}, {2, 2}, {{2, 6}}},
      {"both ends closed", {"##.##", "##.##", "##.##", "##.##", "##.##"}, {2, 2}, {2, 2}, {-9, -9}, {}},
      // Off the map is rock: no target above the top row or left of the first column.
      {"bomb in a corner", {"..##", "####"}, {0, 0}, {0, 0}, {-9, -9}, {}},
      {"out of the cross at once", OPEN, {5, 5}, {4, 4}, {-9, -9}, {{5, 4}, {6, 5}, {5, 6}, {4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs under five seeds, since the chosen cell may vary with the global random
    // generator; every result must be in the allowed list.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
      engine::Random::global().seed(seed);
      Den den(c.rows);
      Enemy* e = den.enemyAt(c.enemy.x, c.enemy.y);
      const auto cell = e->findNextSafeCell(c.enemy, c.player, c.bomb);
      if (c.allowed.empty()) {
        EXPECT_FALSE(cell.has_value());
        continue;
      }
      ASSERT_TRUE(cell.has_value());
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), *cell), c.allowed.end())
          << "(" << cell->x << "," << cell->y << ")";
      EXPECT_FALSE(Enemy::inBlast(*cell, c.bomb));
    }
  }
}

// The centre plus two cells in each of four directions makes 9; diagonals and distance 3 are
// outside.
TEST(EnemyTest, BlastCrossIsNineCells) {
  int inside = 0;
  for (int y = -4; y <= 4; ++y)
    for (int x = -4; x <= 4; ++x) inside += Enemy::inBlast({x, y}, {0, 0});
  EXPECT_EQ(inside, 9);
  EXPECT_TRUE(Enemy::inBlast({0, -2}, {0, 0}));
  EXPECT_FALSE(Enemy::inBlast({0, 3}, {0, 0}));
  EXPECT_FALSE(Enemy::inBlast({1, 1}, {0, 0}));
}

TEST(EnemyTest, SeesChasesBombsAndFlees) {
  Den den(OPEN);
  den.placePobi(6, 3);
  Enemy* e = den.enemyAt(1, 3);
  // A short retarget time, so the chase picks its target soon after it starts.
  e->chaseRetargetTimer = 0.1;
  // Sight at 0.5 s, chase from then on; the re-target follows 0.1 s of chase.
  den.run(e, 0.55);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateChase);
  // The target is (5, 3), the cell beside the player at (6, 3) on the side the enemy comes from.
  den.run(e, 0.2);
  ASSERT_TRUE(e->targetCell.has_value());
  EXPECT_EQ(*e->targetCell, (Cell{5, 3}));
  EXPECT_EQ(den.enemyBombs(), 0) << "no bomb while walking";
  // 4 cells at 192 px/s take 1.33 s; the bomb falls on arrival.
  double walked = 0;
  // Capped at 3 s, so a bomb that never drops makes the test fail rather than loop forever.
  while (den.enemyBombs() == 0 && walked < 3) {
    e->update(STEP);
    walked += STEP;
  }
  EXPECT_LT(walked, 1.5);
  EXPECT_EQ(e->myCell, (Cell{5, 3}));
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  play::Bomb* bomb = den.bombs.getFirstAlive();
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->x, 5 * 64);
  EXPECT_EQ(bomb->y, 3 * 64);
  EXPECT_FALSE(bomb->isPlayer);
  // The flight starts from the bomb's cell and ends out of the cross, never on Pobi.
  e->update(STEP);
  ASSERT_TRUE(e->bombPos.has_value());
  EXPECT_EQ(*e->bombPos, (Cell{5, 3}));
  // After 2 s the enemy is outside the cross and off the player's cell, still fleeing; one more
  // second ends the 3 s flight and clears bombPos.
  den.run(e, 2.0);
  EXPECT_FALSE(Enemy::inBlast(e->myCell, {5, 3}));
  EXPECT_NE(e->myCell, (Cell{6, 3}));
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  den.run(e, 1.0);
  EXPECT_NE(e->currentUpdateState, &Enemy::updateFlee);
  EXPECT_FALSE(e->bombPos.has_value());
}

TEST(EnemyTest, NoBombWhileItsWalkIsUnderWay) {
  Den den(OPEN);
  den.placePobi(6, 3);
  Enemy* e = den.enemyAt(5, 3);
  // Put straight into chase on its target, with the sight and retarget timers set to 10 s so
  // neither runs out.
  e->canSeePobi = true;
  e->sightCheckTimer = 10;
  e->currentUpdateState = &Enemy::updateChase;
  e->targetCell = Cell{5, 3};
  e->chaseRetargetTimer = 10;
  // A walk away is running: standing on the target is not enough.
  auto walk = std::make_unique<play::NodePath>();
  // A walk from the centre of (5, 3) down to the centre of (5, 7) at 192 px/s, attached as the
  // enemy's path.
  walk->start(std::vector<engine::Point>{{5 * 64 + 32, 3 * 64 + 32}, {5 * 64 + 32, 7 * 64 + 32}}, 192);
  play::NodePath::attach(*e, std::move(walk));
  e->update(STEP);
  EXPECT_EQ(den.enemyBombs(), 0);
  // With no path at all (after bumping into Pobi) and back on the target, it drops one.
  e->hitPobi();
  e->reset(5 * 64, 3 * 64);
  e->canSeePobi = true;
  e->currentUpdateState = &Enemy::updateChase;
  e->targetCell = Cell{5, 3};
  e->update(STEP);
  EXPECT_EQ(den.enemyBombs(), 1);
}

TEST(EnemyTest, WaitStopsTheFlightWalk) {
  Den den(OPEN);
  Enemy* e = den.enemyAt(4, 4);
  // A sight timer of 100 s keeps the sight test from running during the test.
  e->sightCheckTimer = 100;
  // The flight starts from (4, 4); the first step gives the enemy a nonzero speed.
  e->initFlee(4, 4);
  e->currentUpdateState = &Enemy::updateFlee;
  e->update(STEP);
  EXPECT_GT(std::hypot(e->velocity.x, e->velocity.y), 0);
  // A 1 s wait freezes the enemy, so 0.5 s later it has not moved.
  e->wait(1.0);
  const double x = e->x, y = e->y;
  den.run(e, 0.5);
  EXPECT_EQ(e->x, x);
  EXPECT_EQ(e->y, y);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  // After the wait the flight goes on standing still: its walk was dropped.
  den.run(e, 0.6);
  EXPECT_EQ(e->x, x);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  // The wait held the flight's clock too.
  den.run(e, 1.8);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  den.run(e, 1.3);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateWonder);
}

TEST(EnemyTest, BumpingPobisBombStartsAFlight) {
  Den den(OPEN);
  Enemy* e = den.enemyAt(3, 3);
  e->sightCheckTimer = 100;
  // The player's bomb on (4, 3); updateCellPos gives it the cell that the notify reads.
  play::Bomb* bomb = den.bombs.make<play::Bomb>(den.groups);
  bomb->reset(4 * 64, 3 * 64);
  bomb->start(std::make_shared<play::Upgrades>(), engine::dir::DOWN, true);
  bomb->updateCellPos();
  // The enemy moves right, 10 pixels into its cell, toward the bomb.
  e->velocity = {192, 0};
  e->x = 3 * 64 + 10;
  // The notify starts a flight from the bomb's cell with the full 3 s timer.
  play::CollisionFunctions::enemyBombCollisionNotify(e, bomb);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  ASSERT_TRUE(e->bombPos.has_value());
  EXPECT_EQ(*e->bombPos, (Cell{4, 3}));
  EXPECT_DOUBLE_EQ(e->fleeTimer, 3.0);
  // Only Pobi's bombs block an enemy.
  EXPECT_TRUE(play::CollisionFunctions::enemyBombCollisionProcess(e, bomb));
  bomb->isPlayer = false;
  EXPECT_FALSE(play::CollisionFunctions::enemyBombCollisionProcess(e, bomb));
}

TEST(EnemyTest, KilledInFlightKeepsItsFlightAfterReset) {
  Den den(OPEN);
  Enemy* e = den.enemyAt(4, 4);
  e->sightCheckTimer = 100;
  e->initFlee(4, 4);
  e->currentUpdateState = &Enemy::updateFlee;
  den.run(e, 1.0);
  // hurt(1) kills it; the reset after that keeps bombPos and a fleeTimer above 1.5 s (3 s minus
  // the 1 s already run).
  e->hurt(1);
  EXPECT_FALSE(e->alive);
  e->reset(2 * 64, 2 * 64);
  ASSERT_TRUE(e->bombPos.has_value());
  EXPECT_GT(e->fleeTimer, 1.5);
  // Its next flight step finds bombPos set: no walk, it stays put.
  e->currentUpdateState = &Enemy::updateFlee;
  den.run(e, 1.0);
  EXPECT_EQ(e->x, 2 * 64);
  EXPECT_EQ(e->y, 2 * 64);
}

TEST(EnemyTest, AnimationFollowsTheVelocityAndTheClampHoldsTheMap) {
  // A 4 × 2 map, 256 × 128 pixels.
  Den den({"....", "...."});
  Enemy* e = den.enemyAt(1, 0);
  e->sightCheckTimer = 100;
  e->currentUpdateState = nullptr;
  // Moving right plays the "right" animation, flipped on x.
  e->velocity = {100, 0};
  e->update(STEP);
  EXPECT_EQ(e->animation.name(), "right");
  EXPECT_FALSE(e->animation.paused());
  EXPECT_TRUE(e->animation.flipX());
  e->velocity = {0, -100};
  e->update(STEP);
  EXPECT_EQ(e->animation.name(), "right") << "straight up keeps the last side";
  // A speed of 2 px/s pauses the animation.
  e->velocity = {-2, 0};
  e->update(STEP);
  EXPECT_TRUE(e->animation.paused());
  // Placed past the right edge and above the top, it is clamped to x 192 (4 * 64 - 64) and y 0.
  e->x = 400;
  e->y = -30;
  e->velocity = {0, 0};
  e->update(STEP);
  EXPECT_EQ(e->x, 4 * 64 - 64);
  EXPECT_EQ(e->y, 0);
}

}  // namespace
