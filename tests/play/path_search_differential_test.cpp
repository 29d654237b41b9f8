// The game's grid searches against the plain reference search in
// tests/support: random maps with walls, random occupants, every neighbour
// policy and simplifier, random start and end points. Whole results must match.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagonal_pathfinder.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/enemy.hpp"
#include "play/path_finder.hpp"
#include "play/pobi.hpp"
#include "support/reference_path_search.hpp"

namespace {

using engine::PathSimplifier;
using engine::Point;
using Route = std::optional<std::vector<Point>>;

// Two routes match only when both are absent, or when both have the same length and exactly equal
// coordinates at each position.
bool same(const Route& a, const Route& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i)
    if ((*a)[i].x != (*b)[i].x || (*a)[i].y != (*b)[i].y) return false;
  return true;
}

// Renders a route for failure messages; an absent route prints as "none".
std::string show(const Route& r) {
  if (!r) return "none";
  std::ostringstream out;
  for (const Point& p : *r) out << "(" << p.x << "," << p.y << ") ";
  return out.str();
}

// A level's worth of actors for the enemy path finder to look at.
struct World {
  // Created once and reused on every run; each run resets their cells and life.
  static constexpr int BOMBS = 5;
  static constexpr int ENEMIES = 6;

  // The group pointers are filled in before Pobi, the bombs, the enemies and the finder are built
  // with groups.
  World() {
    groups.wall = &map;
    groups.bomb = &bombs;
    groups.enemyGroup = &enemies;
    pobi = std::make_unique<play::Pobi>(groups, std::make_shared<play::Upgrades>());
    groups.pobi = pobi.get();
    for (int i = 0; i < BOMBS; ++i) bombs.make<play::Bomb>(groups);
    for (int i = 0; i < ENEMIES; ++i) enemies.make<play::Enemy>(groups);
    finder = std::make_unique<play::PathFinder>(groups);
  }

  engine::Tilemap map;
  engine::TypedGroup<play::Bomb> bombs;
  engine::TypedGroup<play::Enemy> enemies;
  std::unique_ptr<play::Pobi> pobi;
  play::LevelGroups groups;
  std::unique_ptr<play::PathFinder> finder;
};

struct Generator {
  explicit Generator(unsigned seed) : rng(seed) {}
  // Both ends are inclusive: between(1, 6) can return 1 and 6.
  int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

  // A point mostly on the map, sometimes on a cell centre, sometimes just off the map.
  Point point(int w, int h) {
    // One point in ten may land up to 70 px off any side of the map. Otherwise a cell is picked,
    // and half the time the point is its centre (c * 64 + 32). The rest of the time it is an
    // offset in tenths of a pixel from 0 to 63.9; for example, 255 gives 25.5.
    if (chance(0.1))
      return {static_cast<double>(between(-70, w * 64 + 70)), static_cast<double>(between(-70, h * 64 + 70))};
    const int c = between(0, w - 1), r = between(0, h - 1);
    if (chance(0.5)) return {c * 64 + 32.0, r * 64 + 32.0};
    return {c * 64 + between(0, 639) / 10.0, r * 64 + between(0, 639) / 10.0};
  }

  // Picks one of five simplifiers with equal chance, with random step (1–4) and box (8–64 per
  // side) parameters.
  PathSimplifier simplifier() {
    switch (between(0, 4)) {
      case 0:
        return PathSimplifier::NONE;
      case 1:
        return PathSimplifier::LINE;
      case 2:
        return PathSimplifier::RAY;
      case 3:
        return PathSimplifier::RAY_STEP(between(1, 4));
      default:
        return PathSimplifier::RAY_BOX(between(8, 64), between(8, 64));
    }
  }

  std::mt19937 rng;
};

void loadRandomMap(Generator& g, engine::Tilemap& map, int w, int h) {
  // Wall density varies from 0 to 55 % per map. Wall cells get a random index from 1 to 6, and
  // open cells get 0.
  const double walls = g.between(0, 55) / 100.0;
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(h),
                                     std::vector<int>(static_cast<std::size_t>(w)));
  for (auto& row : rows)
    for (int& v : row) v = g.chance(walls) ? g.between(1, 6) : 0;
  map.loadMapFrom2DArray(rows, "", 64, 64, 0, 0, 1);
}

// Cell coordinates, now and then just off the map.
std::pair<int, int> actorCell(Generator& g, int w, int h) {
  // -1 and w or h are the cells one step off the map on each side.
  return {g.between(-1, w), g.between(-1, h)};
}

TEST(PathSearchDifferentialTest, PlainFinderMatchesTheReference) {
  // A fixed seed, so a failure can be replayed by the run number in its message.
  Generator g(20240611);
  engine::Tilemap map;
  engine::DiagonalPathfinder finder;
  int found = 0;
  for (int run = 0; run < 4000; ++run) {
    // Every 20th map is 20–45 cells a side; the others are 1–12.
    const bool big = run % 20 == 0;
    const int w = big ? g.between(20, 45) : g.between(1, 12);
    const int h = big ? g.between(20, 45) : g.between(1, 12);
    loadRandomMap(g, map, w, h);
    finder.diagonalPolicy = g.between(0, 2);
    const Point start = g.point(w, h), end = g.point(w, h);
    const PathSimplifier s = g.simplifier();
    const Route ours = finder.findPath(map, start, end, s);
    // The reference search receives the same map, points, diagonal policy and simplifier, so any
    // difference comes from the searches.
    const Route theirs = reference::findPath(map, start, end, finder.diagonalPolicy, s);
    found += ours.has_value();
    ASSERT_TRUE(same(ours, theirs)) << "run " << run << " map " << w << "x" << h << " policy "
                                    << finder.diagonalPolicy << " simplifier " << s.index() << "\nours   "
                                    << show(ours) << "\ntheirs " << show(theirs);
  }
  // The cases must exercise routes as well as refusals.
  EXPECT_GT(found, 1000);
  // Out of 4000 runs, the bounds require both many found routes and many refusals.
  EXPECT_LT(found, 3500);
}

TEST(PathSearchDifferentialTest, EnemyFinderMatchesTheReference) {
  Generator g(77031);
  World world;
  int found = 0;
  for (int run = 0; run < 4000; ++run) {
    const bool big = run % 20 == 0;
    const int w = big ? g.between(20, 45) : g.between(2, 12);
    const int h = big ? g.between(20, 45) : g.between(2, 12);
    loadRandomMap(g, world.map, w, h);
    // Diagonal moves are random on every third run only; the rest use NO_DIAGONALS.
    world.finder->diagonalPolicy = run % 3 == 0 ? g.between(0, 2) : engine::NO_DIAGONALS;

    // Mirrors each actor's cell, life and ownership for the reference search, in the same order as
    // the group members.
    reference::Occupants occupants;
    occupants.hasPobi = true;
    std::tie(world.pobi->cellX, world.pobi->cellY) = actorCell(g, w, h);
    occupants.pobiX = world.pobi->cellX;
    occupants.pobiY = world.pobi->cellY;
    for (play::Bomb* b : world.bombs.members()) {
      reference::Occupants::Actor a;
      std::tie(a.x, a.y) = actorCell(g, w, h);
      a.isPlayer = g.chance(0.6);
      a.alive = g.chance(0.7);
      // Revives the bomb before the optional kill, so a kill from an earlier run does not carry
      // over.
      b->revive();
      if (!a.alive) b->kill();
      b->cellX = a.x;
      b->cellY = a.y;
      b->isPlayer = a.isPlayer;
      occupants.bombs.push_back(a);
    }
    for (play::Enemy* e : world.enemies.members()) {
      reference::Occupants::Actor a;
      std::tie(a.x, a.y) = actorCell(g, w, h);
      a.alive = g.chance(0.7);
      e->revive();
      if (!a.alive) e->kill();
      e->myCell = {a.x, a.y};
      occupants.enemies.push_back(a);
    }

    const Point start = g.point(w, h), end = g.point(w, h);
    const PathSimplifier s = g.simplifier();
    const Route ours = world.finder->findPath(world.map, start, end, s);
    const Route theirs =
        reference::findPath(world.map, start, end, world.finder->diagonalPolicy, s, &occupants);
    found += ours.has_value();
    ASSERT_TRUE(same(ours, theirs)) << "run " << run << " map " << w << "x" << h << " policy "
                                    << world.finder->diagonalPolicy << " simplifier " << s.index()
                                    << "\nours   " << show(ours) << "\ntheirs " << show(theirs);
  }
  // A lower bound than the plain search's, since occupants block cells the plain search could use.
  EXPECT_GT(found, 800);
  EXPECT_LT(found, 3500);
}

}  // namespace
