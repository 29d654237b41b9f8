#include "play/path_finder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/diagonal_pathfinder.hpp"
#include "engine/group.hpp"
#include "engine/pathfinder_data.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/pobi.hpp"

namespace {

// A cave (6 x 4 and open unless given) with Pobi, one bomb and two enemies, all parked off the map.
struct Cave {
  explicit Cave(
      const std::vector<std::vector<int>>& tiles = std::vector<std::vector<int>>(4, std::vector<int>(6, 0))) {
    map.loadMapFrom2DArray(tiles, "", 64, 64, 0, 0, 1);
    groups.wall = &map;
    groups.bomb = &bombs;
    groups.enemyGroup = &enemies;
    pobi = std::make_unique<play::Pobi>(groups, std::make_shared<play::Upgrades>());
    groups.pobi = pobi.get();
    pobi->cellX = pobi->cellY = -5;
    bomb = bombs.make<play::Bomb>(groups);
    bomb->cellX = bomb->cellY = -5;
    enemy = enemies.make<play::Enemy>(groups);
    other = enemies.make<play::Enemy>(groups);
    enemy->myCell = other->myCell = {-5, -5};
    finder = std::make_unique<play::PathFinder>(groups);
  }

  engine::Tilemap map;
  engine::TypedGroup<play::Bomb> bombs;
  engine::TypedGroup<play::Enemy> enemies;
  std::unique_ptr<play::Pobi> pobi;
  play::Bomb* bomb = nullptr;
  play::Enemy* enemy = nullptr;
  play::Enemy* other = nullptr;
  play::LevelGroups groups;
  std::unique_ptr<play::PathFinder> finder;
};

TEST(PathFinderTest, WhoBlocksACell) {
  struct Case {
    const char* what;
    void (*place)(Cave&);
    bool blocked;
  };
  const Case cases[] = {
      {"nobody", [](Cave&) {}, false},
      {"Pobi", [](Cave& c) { c.pobi->cellX = 2, c.pobi->cellY = 1; }, true},
      {"Pobi's bomb",
       [](Cave& c) {
         c.bomb->isPlayer = true;
         c.bomb->cellX = 2, c.bomb->cellY = 1;
       },
       true},
      {"an enemy's bomb",
       [](Cave& c) {
         c.bomb->isPlayer = false;
         c.bomb->cellX = 2, c.bomb->cellY = 1;
       },
       false},
      {"Pobi's bomb, gone off",
       [](Cave& c) {
         c.bomb->isPlayer = true;
         c.bomb->cellX = 2, c.bomb->cellY = 1;
         c.bomb->kill();
       },
       false},
      {"an enemy",
       [](Cave& c) {
         c.other->myCell = {2, 1};
       },
       true},
      {"a killed enemy",
       [](Cave& c) {
         c.other->myCell = {2, 1};
         c.other->kill();
       },
       false},
      // Another row's cell with the same index difference does not count.
      {"an enemy a row below",
       [](Cave& c) {
         c.other->myCell = {2, 2};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cave cave;
    c.place(cave);
    EXPECT_EQ(cave.finder->isFree(2, 1), !c.blocked);
    engine::PathfinderData data(&cave.map, 0, 23);
    // Refused by the enemy's finder; the plain tile test lets it in.
    EXPECT_EQ(cave.finder->canGo(data, 1 * 6 + 2), !c.blocked);
    engine::DiagonalPathfinder plain;
    EXPECT_TRUE(plain.canGo(data, 1 * 6 + 2, engine::dir::ANY));
    // And a search for that cell finds it only when it is free.
    const auto route = cave.finder->findPath(cave.map, {32, 32}, {2 * 64 + 32, 64 + 32});
    EXPECT_EQ(route.has_value(), !c.blocked);
  }
}

TEST(PathFinderTest, RoutesGoAroundOccupantsButNotAroundTheSearchersOwnCell) {
  Cave cave;
  // The searching enemy stands on the start cell and its own bomb lies there.
  cave.enemy->myCell = {0, 1};
  cave.bomb->isPlayer = false;
  cave.bomb->cellX = 1, cave.bomb->cellY = 1;
  // Pobi stands in the way on the straight line.
  cave.pobi->cellX = 2, cave.pobi->cellY = 1;
  const auto route =
      cave.finder->findPath(cave.map, {32, 96}, {4 * 64 + 32, 96}, engine::PathSimplifier::NONE);
  ASSERT_TRUE(route.has_value());
  std::vector<std::pair<int, int>> cells;
  for (const auto& p : *route) cells.push_back({static_cast<int>(p.x) / 64, static_cast<int>(p.y) / 64});
  // Up first, over the top row, and down as soon as Pobi is passed (down ranks
  // before right): Pobi's cell is skipped, the enemy bomb's is not.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 1}};
  EXPECT_EQ(cells, expected);
}

TEST(PathFinderTest, EndOnAnotherEnemyFindsNothingOnAnOpenMap) {
  Cave cave;
  cave.other->myCell = {5, 3};
  EXPECT_FALSE(cave.finder->findPath(cave.map, {32, 32}, {5 * 64 + 32, 3 * 64 + 32}).has_value());
  cave.other->myCell = {5, 2};
  EXPECT_TRUE(cave.finder->findPath(cave.map, {32, 32}, {5 * 64 + 32, 3 * 64 + 32}).has_value());
}

// The end sits in a 3 x 3 room of a big open cave whose one door someone
// stands in: the search gives up after about as many cells as the room holds.
TEST(PathFinderTest, RoomWhoseOnlyDoorIsTakenStopsTheSearchEarly) {
  constexpr int SIDE = 200;
  std::vector<std::vector<int>> tiles(SIDE, std::vector<int>(SIDE, 0));
  // Room inside (20..22, 10..12), walls round it, the door in the left wall at (19, 11).
  for (int r = 9; r <= 13; ++r)
    for (int c = 19; c <= 23; ++c) tiles[r][c] = (r == 9 || r == 13 || c == 19 || c == 23) ? 1 : 0;
  tiles[11][19] = 0;
  struct Case {
    const char* what;
    void (*stand)(Cave&, int x, int y);
    bool found;
  };
  const Case cases[] = {
      {"an enemy",
       [](Cave& c, int x, int y) {
         c.other->myCell = {x, y};
       },
       false},
      {"Pobi",
       [](Cave& c, int x, int y) {
         c.pobi->cellX = x;
         c.pobi->cellY = y;
       },
       false},
      {"Pobi's bomb",
       [](Cave& c, int x, int y) {
         c.bomb->isPlayer = true;
         c.bomb->cellX = x;
         c.bomb->cellY = y;
       },
       false},
      {"nobody", [](Cave&, int, int) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cave cave(tiles);
    c.stand(cave, 19, 11);
    engine::PathfinderData data(&cave.map, 5 * SIDE + 5, 12 * SIDE + 22);
    ASSERT_NE(cave.finder->compute(data), nullptr);
    EXPECT_EQ(data.foundEnd, c.found);
    if (!c.found) {
      EXPECT_LE(data.excluded().size(), 4u * 9u + 20u) << "the search flooded the cave";
    }
  }
}

}  // namespace
