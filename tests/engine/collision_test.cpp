#include "engine/collision.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/broad_phase.hpp"
#include "engine/group.hpp"
#include "engine/tilemap.hpp"

namespace {

using engine::Collision;
using engine::Object;
using engine::Point;
using engine::Rect;

// An object that moved from `from` to `to` this step.
std::unique_ptr<Object> moving(Point from, Point to, double w, double h, Point velocity = {}) {
  auto o = std::make_unique<Object>(to.x, to.y, w, h);
  o->last = from;
  o->velocity = velocity;
  return o;
}
std::unique_ptr<Object> still(double x, double y, double w, double h) {
  return moving({x, y}, {x, y}, w, h);
}

class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override { Collision::resetWorldBounds(); }
  void TearDown() override { Collision::resetWorldBounds(); }
};

struct OverlapCase {
  const char* name;
  Rect a;
  Point aLast;
  Rect b;
  bool overlaps;
};

TEST_F(CollisionTest, OverlapUsesStrictSweptBoxes) {
  const OverlapCase cases[] = {
      {"edges touching on x", {0, 0, 10, 10}, {0, 0}, {10, 0, 10, 10}, false},
      {"edges touching on y", {0, 0, 10, 10}, {0, 0}, {0, 10, 10, 10}, false},
      {"corners touching", {0, 0, 10, 10}, {0, 0}, {10, 10, 10, 10}, false},
      {"half a pixel in", {0, 0, 10, 10}, {0, 0}, {9.5, 0, 10, 10}, true},
      {"one inside the other", {0, 0, 30, 30}, {0, 0}, {10, 10, 5, 5}, true},
      {"apart", {0, 0, 10, 10}, {0, 0}, {50, 50, 10, 10}, false},
      // Jumped clean over a thin wall between two steps.
      {"fast object crossed a thin one", {100, 0, 10, 10}, {0, 0}, {50, 0, 2, 10}, true},
      {"fast object stopped short", {30, 0, 10, 10}, {0, 0}, {50, 0, 2, 10}, false},
      {"fast object ends touching", {40, 0, 10, 10}, {0, 0}, {50, 0, 2, 10}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = moving(c.aLast, {c.a.x, c.a.y}, c.a.width, c.a.height);
    auto b = still(c.b.x, c.b.y, c.b.width, c.b.height);
    int notified = 0;
    EXPECT_EQ(Collision::overlap(a.get(), b.get(), [&](Object*, Object*) { ++notified; }), c.overlaps);
    EXPECT_EQ(notified, c.overlaps ? 1 : 0);
    // Same answer with the sides swapped.
    EXPECT_EQ(Collision::overlap(b.get(), a.get()), c.overlaps);
  }
}

TEST_F(CollisionTest, ProcessDecidesBeforeNotifyAndArgumentsKeepTheirOrder) {
  auto a = still(0, 0, 10, 10);
  auto b = still(5, 5, 10, 10);
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    std::vector<std::pair<Object*, Object*>> processed, notified;
    const bool result = Collision::overlap(
        a.get(), b.get(), [&](Object* x, Object* y) { notified.emplace_back(x, y); },
        [&](Object* x, Object* y) {
          processed.emplace_back(x, y);
          return allow;
        });
    EXPECT_EQ(result, allow);
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0], std::make_pair(a.get(), b.get()));
    EXPECT_EQ(notified.size(), allow ? 1u : 0u);
  }
  // A process that lets the pair through counts even without a notify.
  EXPECT_TRUE(Collision::overlap(a.get(), b.get(), {}, [](Object*, Object*) { return true; }));
}

TEST_F(CollisionTest, PairThatStaysOverlappedIsReportedEveryTime) {
  auto a = still(0, 0, 10, 10);
  auto b = still(5, 5, 10, 10);
  int notified = 0;
  for (int step = 0; step < 3; ++step)
    Collision::overlap(a.get(), b.get(), [&](Object*, Object*) { ++notified; });
  EXPECT_EQ(notified, 3);
}

TEST_F(CollisionTest, OnlyExistingSolidObjectsInsideTheWorldTakePart) {
  auto a = still(0, 0, 10, 10);
  auto b = still(5, 5, 10, 10);
  b->kill();
  EXPECT_FALSE(Collision::overlap(a.get(), b.get()));
  b->revive();
  b->setSolid(false);
  EXPECT_FALSE(Collision::overlap(a.get(), b.get()));
  b->setSolid(true);
  EXPECT_TRUE(Collision::overlap(a.get(), b.get()));

  Collision::setWorldBounds({100, 100, 500, 500});
  EXPECT_FALSE(Collision::overlap(a.get(), b.get()));
  auto c = still(200, 200, 10, 10);
  auto d = still(205, 205, 10, 10);
  EXPECT_TRUE(Collision::overlap(c.get(), d.get()));
}

TEST_F(CollisionTest, GroupAgainstGroupPairsEveryOverlappingMember) {
  engine::TypedGroup<Object> left, right;
  Object* l0 = left.add(still(0, 0, 10, 10));
  Object* l1 = left.add(still(100, 0, 10, 10));
  Object* l2 = left.add(still(300, 0, 10, 10));
  Object* r0 = right.add(still(5, 5, 10, 10));
  Object* r1 = right.add(still(105, 5, 10, 10));
  Object* r2 = right.add(still(8, 0, 10, 10));
  right.add(still(200, 0, 10, 10));
  l2->kill();
  right.add(still(300, 0, 10, 10));  // would meet l2, which no longer exists

  std::set<std::pair<Object*, Object*>> pairs;
  EXPECT_TRUE(Collision::overlap(left, right,
                                 [&](Object* x, Object* y) { EXPECT_TRUE(pairs.emplace(x, y).second); }));
  const std::set<std::pair<Object*, Object*>> expected{{l0, r0}, {l0, r2}, {l1, r1}};
  EXPECT_EQ(pairs, expected);
}

TEST_F(CollisionTest, WithinOneGroupEachPairOnceAndNeverItself) {
  engine::TypedGroup<Object> group;
  Object* a = group.add(still(0, 0, 10, 10));
  Object* b = group.add(still(5, 0, 10, 10));
  Object* c = group.add(still(12, 0, 10, 10));
  group.add(still(100, 0, 10, 10));
  const std::set<std::pair<Object*, Object*>> expected{{a, b}, {b, c}};
  for (bool sameArgument : {false, true}) {
    SCOPED_TRACE(sameArgument);
    std::vector<std::pair<Object*, Object*>> pairs;
    auto notify = [&](Object* x, Object* y) { pairs.emplace_back(x, y); };
    if (sameArgument)
      Collision::overlap(group, group, notify);
    else
      Collision::overlap(group, nullptr, notify);
    EXPECT_EQ(pairs.size(), expected.size());
    EXPECT_EQ(std::set(pairs.begin(), pairs.end()), expected);
  }
}

TEST_F(CollisionTest, MemberOfBothSidesIsNotTestedAgainstItselfAndNestedGroupsCount) {
  engine::Group characters;
  auto* inner = characters.add(std::make_unique<engine::TypedGroup<Object>>());
  Object* pobi = characters.add(still(0, 0, 10, 10));
  Object* nested = inner->add(still(5, 0, 10, 10));
  std::vector<Object*> met;
  Collision::overlap(pobi, &characters, [&](Object*, Object* y) { met.push_back(y); });
  EXPECT_EQ(met, std::vector<Object*>{nested});

  // The same, handed over as a plain Basic.
  met.clear();
  engine::Basic* asBasic = &characters;
  Collision::overlap(pobi, asBasic, [&](Object*, Object* y) { met.push_back(y); });
  EXPECT_EQ(met, std::vector<Object*>{nested});
}

TEST_F(CollisionTest, ObjectKilledInNotifyIsNotMetAgain) {
  engine::TypedGroup<Object> players, dice;
  players.add(still(0, 0, 10, 10));
  players.add(still(2, 0, 10, 10));
  dice.add(still(4, 0, 4, 4));
  int collected = 0;
  Collision::overlap(players, dice, [&](Object*, Object* die) {
    ++collected;
    die->kill();
  });
  EXPECT_EQ(collected, 1);
}

struct SeparateCase {
  const char* name;
  Point aFrom, aTo;
  bool aImmovable;
  Point bFrom, bTo;
  bool bImmovable;
  double bHeight;
  bool separated;
  Point aEnd, bEnd;
  int aTouching, bTouching;
};

TEST_F(CollisionTest, SeparationPushesApartByRelativeMotion) {
  using namespace engine::dir;
  // Boxes 10 wide; all but b 10 high.
  // clang-format off
  const SeparateCase cases[] = {
      // name                                a from   a to     a imm  b from     b to       b imm  b h  result a end    b end      a touch b touch
      {"movable runs right into immovable",  {0, 0},  {4, 0},  false, {12, 0},   {12, 0},   true,  10, true,  {2, 0},  {12, 0},   RIGHT, LEFT},
      {"movable runs left into immovable",   {14, 0}, {8, 0},  false, {0, 0},    {0, 0},    true,  10, true,  {10, 0}, {0, 0},    LEFT,  RIGHT},
      {"movable falls onto immovable",       {0, 0},  {0, 3},  false, {0, 12},   {0, 12},   true,  10, true,  {0, 2},  {0, 12},   DOWN,  UP},
      {"immovable first, movable pushed",    {0, 0},  {0, 0},  true,  {14, 0},   {8, 0},    false, 10, true,  {0, 0},  {10, 0},   RIGHT, LEFT},
      {"two movables meet halfway",          {0, 0},  {4, 0},  false, {12, 0},   {12, 0},   false, 10, true,  {3, 0},  {13, 0},   RIGHT, LEFT},
      {"two immovables stay",                {0, 0},  {4, 0},  true,  {12, 0},   {12, 0},   true,  10, false, {4, 0},  {12, 0},   NONE,  NONE},
      // Moving together: no relative motion, nothing to resolve.
      {"same motion",                        {0, 0},  {4, 0},  false, {8, 0},    {12, 0},   false, 10, false, {4, 0},  {12, 0},   NONE,  NONE},
      // Deeper than this step's travel: left alone rather than thrown out.
      {"too deep",                           {0, 0},  {1, 0},  false, {3, 0},    {3, 0},    true,  10, false, {1, 0},  {3, 0},    NONE,  NONE},
      {"touching only",                      {0, 0},  {2, 0},  false, {12, 0},   {12, 0},   true,  10, false, {2, 0},  {12, 0},   NONE,  NONE},
      {"diagonal into a side wall",          {0, 0},  {4, 4},  false, {12, -20}, {12, -20}, true,  40, true,  {2, 4},  {12, -20}, RIGHT, LEFT},
      // x goes first: the corner stops the x motion and y keeps its travel
      // (y first would have pushed the object up instead).
      {"diagonal onto a corner",             {0, 4},  {4, 8},  false, {12, 12},  {12, 12},  true,  10, true,  {2, 8},  {12, 12},  RIGHT, LEFT},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = moving(c.aFrom, c.aTo, 10, 10, {c.aTo.x - c.aFrom.x, c.aTo.y - c.aFrom.y});
    auto b = moving(c.bFrom, c.bTo, 10, c.bHeight, {c.bTo.x - c.bFrom.x, c.bTo.y - c.bFrom.y});
    a->immovable = c.aImmovable;
    b->immovable = c.bImmovable;
    EXPECT_EQ(Collision::separate(*a, *b), c.separated);
    EXPECT_DOUBLE_EQ(a->x, c.aEnd.x);
    EXPECT_DOUBLE_EQ(a->y, c.aEnd.y);
    EXPECT_DOUBLE_EQ(b->x, c.bEnd.x);
    EXPECT_DOUBLE_EQ(b->y, c.bEnd.y);
    EXPECT_EQ(a->touching, c.aTouching);
    EXPECT_EQ(b->touching, c.bTouching);
  }
}

TEST_F(CollisionTest, SeparationStopsThePushIntoTheOther) {
  auto mover = moving({0, 0}, {4, 0}, 10, 10, {240, 0});
  auto wall = still(12, 0, 10, 10);
  wall->immovable = true;
  ASSERT_TRUE(Collision::separate(*mover, *wall));
  EXPECT_EQ(mover->velocity.x, 0);

  auto a = moving({0, 0}, {4, 0}, 10, 10, {240, 0});
  auto b = still(12, 0, 10, 10);
  ASSERT_TRUE(Collision::separate(*a, *b));
  EXPECT_DOUBLE_EQ(a->velocity.x, 120);
  EXPECT_DOUBLE_EQ(b->velocity.x, 120);
}

TEST_F(CollisionTest, FastObjectIsStoppedAtAThinWall) {
  auto bullet = moving({0, 0}, {100, 0}, 10, 10, {6000, 0});
  auto wall = still(50, 0, 2, 10);
  wall->immovable = true;
  int hits = 0;
  EXPECT_TRUE(Collision::collide(bullet.get(), wall.get(), [&](Object*, Object*) { ++hits; }));
  EXPECT_EQ(hits, 1);
  EXPECT_DOUBLE_EQ(bullet->x, 40);
}

class TilemapCollisionTest : public CollisionTest {
 protected:
  // 10-pixel tiles; 1 is rock, 0 floor.
  //   0 0 1
  //   0 0 1
  //   1 1 1
  void SetUp() override {
    CollisionTest::SetUp();
    map.loadMapFromArray({0, 0, 1, 0, 0, 1, 1, 1, 1}, 3, 3, "", 10, 10, 0, 1, 1);
  }
  engine::Tilemap map;
};

TEST_F(TilemapCollisionTest, ObjectIsPushedOutOfTheCornerOnXThenY) {
  auto o = moving({8, 8}, {14, 14}, 8, 8, {360, 360});
  int notified = 0;
  EXPECT_TRUE(Collision::collide(o.get(), &map, [&](Object* x, Object* y) {
    EXPECT_EQ(x, o.get());
    EXPECT_EQ(y, &map);
    ++notified;
  }));
  EXPECT_EQ(notified, 1);
  EXPECT_DOUBLE_EQ(o->x, 12);
  EXPECT_DOUBLE_EQ(o->y, 12);
  EXPECT_EQ(o->velocity.x, 0);
  EXPECT_EQ(o->velocity.y, 0);
  EXPECT_EQ(o->touching, engine::dir::RIGHT | engine::dir::DOWN);
  EXPECT_DOUBLE_EQ(map.x, 0);
  EXPECT_DOUBLE_EQ(map.y, 0);
}

TEST_F(TilemapCollisionTest, MapAsFirstArgumentSeparatesTheSameWay) {
  auto o = moving({8, 8}, {14, 14}, 8, 8);
  EXPECT_TRUE(Collision::collide(&map, o.get()));
  EXPECT_DOUBLE_EQ(o->x, 12);
  EXPECT_DOUBLE_EQ(o->y, 12);
}

TEST_F(TilemapCollisionTest, FloorDoesNotBlockButTheMapStillOverlapsAsOneObject) {
  auto o = moving({2, 2}, {5, 5}, 8, 8);
  int notified = 0;
  EXPECT_FALSE(Collision::collide(o.get(), &map, [&](Object*, Object*) { ++notified; }));
  EXPECT_EQ(notified, 0);
  EXPECT_DOUBLE_EQ(o->x, 5);
  EXPECT_TRUE(Collision::overlap(o.get(), &map));
}

TEST_F(TilemapCollisionTest, TilesWithoutCollisionDirectionsAreFloor) {
  map.setTileProperties(1, engine::dir::NONE);
  auto o = moving({8, 8}, {14, 14}, 8, 8);
  EXPECT_FALSE(Collision::collide(o.get(), &map));
  EXPECT_DOUBLE_EQ(o->x, 14);
  EXPECT_DOUBLE_EQ(o->y, 14);
}

TEST_F(TilemapCollisionTest, ImmovableObjectIsNotSeparatedFromTheMap) {
  auto o = moving({8, 8}, {14, 14}, 8, 8);
  o->immovable = true;
  EXPECT_FALSE(Collision::separate(*o, map));
  EXPECT_DOUBLE_EQ(o->x, 14);
}

// The grid must find every box a full comparison finds, in both of its forms.
TEST(BroadPhaseTest, FindsEveryOverlapThatBruteForceFinds) {
  struct Layout {
    const char* name;
    double spread;
    bool dense;
  } layouts[] = {{"a level", 3000, true}, {"scattered far apart", 3e6, false}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-500, layout.spread), size(1, 90);
    std::vector<Rect> boxes;
    for (int i = 0; i < 400; ++i) boxes.push_back({pos(rng), pos(rng), size(rng), size(rng)});
    // Crowd part of them so queries meet several.
    for (int i = 0; i < 100; ++i)
      boxes.push_back({pos(rng) / layout.spread * 600, pos(rng) / layout.spread * 600, 60, 60});
    boxes.push_back({-100, -100, 5000, 5000});  // a map-sized box
    boxes.push_back({300, 300, 0, 0});          // an empty one
    engine::BroadPhase grid;
    grid.build(boxes);
    EXPECT_EQ(grid.dense(), layout.dense);
    std::vector<int> found;
    int hits = 0;
    for (int q = 0; q < 300; ++q) {
      const double qx = q % 2 ? pos(rng) : pos(rng) / layout.spread * 600;
      const double qy = q % 2 ? pos(rng) : pos(rng) / layout.spread * 600;
      const Rect query{qx, qy, size(rng) * (q % 10 == 0 ? 30 : 1), size(rng)};
      grid.query(query, found);
      // A single question asked without a grid gets the same answer.
      engine::BroadPhase once;
      std::vector<int> single;
      once.queryOnce(boxes, query, single);
      ASSERT_EQ(single, found) << "query " << q;
      ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
      ASSERT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].overlaps(query)) {
          ++hits;
          ASSERT_TRUE(std::binary_search(found.begin(), found.end(), static_cast<int>(i))) << "box " << i;
        }
      }
    }
    EXPECT_GT(hits, 300);  // the queries really met boxes besides the map-sized one
  }
}

// One grid built again and again, over lists of other sizes and spreads, as
// the overlap tests reuse theirs: every answer is a fresh grid's.
TEST(BroadPhaseTest, RebuiltGridAnswersAsAFreshOne) {
  std::mt19937 rng(11);
  const struct {
    int count;
    double spread;
  } passes[] = {{300, 3000}, {40, 3e6}, {500, 2000}, {0, 1}, {3, 100}, {200, 3e6}, {120, 1500}};
  engine::BroadPhase reused;
  std::vector<int> got, wanted;
  for (const auto& pass : passes) {
    SCOPED_TRACE(testing::Message() << pass.count << " boxes over " << pass.spread);
    std::uniform_real_distribution<double> pos(0, pass.spread), size(1, 90);
    std::vector<Rect> boxes;
    for (int i = 0; i < pass.count; ++i) boxes.push_back({pos(rng), pos(rng), size(rng), size(rng)});
    if (pass.count % 2 == 0 && pass.count > 0) boxes.push_back({-50, -50, 4000, 4000});
    reused.build(boxes);
    engine::BroadPhase fresh;
    fresh.build(boxes);
    EXPECT_EQ(reused.dense(), fresh.dense());
    for (int q = 0; q < 100; ++q) {
      const Rect query{pos(rng), pos(rng), size(rng) * 3, size(rng)};
      reused.query(query, got);
      fresh.query(query, wanted);
      ASSERT_EQ(got, wanted) << "query " << q;
      ASSERT_EQ(reused.nearAny(query), fresh.nearAny(query)) << "query " << q;
    }
  }
}

// Frames of a level too big for the flat grid: the objects move and some die between rebuilds, and the
// grid kept between overlap tests answers as a fresh one, where things are now and where they were.
TEST(BroadPhaseTest, AKeptSparseGridForgetsTheLastFramesCells) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(0, 40000), move(-150, 150);
  std::vector<Rect> boxes;
  for (int i = 0; i < 120; ++i) boxes.push_back({pos(rng), pos(rng), 48, 48});
  engine::BroadPhase kept;
  std::vector<int> got, wanted;
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const std::vector<Rect> before = boxes;
    for (Rect& b : boxes) {
      b.x += move(rng);
      b.y += move(rng);
    }
    if (frame % 5 == 4) boxes.resize(boxes.size() - 10);
    kept.build(boxes);
    ASSERT_FALSE(kept.dense());
    engine::BroadPhase fresh;
    fresh.build(boxes);
    const std::vector<Rect>* now = &boxes;
    for (const std::vector<Rect>* places : {&before, now}) {
      for (const Rect& b : *places) {
        kept.query(b, got);
        fresh.query(b, wanted);
        ASSERT_EQ(got, wanted);
        ASSERT_EQ(kept.nearAny(b), fresh.nearAny(b));
      }
    }
  }
}

// A group against one object (bombs against the map) gives each member the
// pair it would get on its own, in order, including one pushed out of a tile.
TEST_F(TilemapCollisionTest, GroupAgainstTheMapSeparatesEachMemberAsAlone) {
  engine::TypedGroup<Object> group;
  Object* intoRock = group.add(moving({8, 8}, {14, 14}, 8, 8, {360, 360}));
  Object* onFloor = group.add(still(1, 1, 5, 5));
  Object* resting = group.add(still(12, 2, 5, 5));
  resting->immovable = true;
  Object* outside = group.add(still(100, 100, 5, 5));
  std::vector<Object*> notified;
  EXPECT_TRUE(Collision::collide(&group, &map, [&](Object* a, Object* b) {
    EXPECT_EQ(b, &map);
    notified.push_back(a);
  }));
  EXPECT_EQ(notified, std::vector<Object*>{intoRock});
  EXPECT_DOUBLE_EQ(intoRock->x, 12);
  EXPECT_DOUBLE_EQ(intoRock->y, 12);
  EXPECT_DOUBLE_EQ(resting->x, 12);

  // Plain overlap still pairs every member touching the map's box, even on floor.
  notified.clear();
  EXPECT_TRUE(Collision::overlap(&group, &map, [&](Object* a, Object*) { notified.push_back(a); }));
  EXPECT_EQ(notified, (std::vector<Object*>{intoRock, onFloor, resting}));
  (void)outside;
}

// The outermost columns and rows are tiles like any other: rock there stops an
// object moving into it, in the map's first and last column and row and in the corners.
TEST_F(CollisionTest, RockOnTheMapsEdgesStopsAnObject) {
  struct Case {
    const char* name;
    std::vector<int> tiles;  // 4 x 4, 10-pixel tiles
    Point from, to, stop;
  };
  // An 8-pixel box starting in the inner cell beside the rock, moving 4 pixels into it.
  const Case cases[] = {
      {"first column", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {11, 11}, {7, 11}, {10, 11}},
      {"last column", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {21, 21}, {25, 21}, {22, 21}},
      {"first row", {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {11, 11}, {11, 7}, {11, 10}},
      {"last row", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {21, 21}, {21, 25}, {21, 22}},
      {"top-left corner", {1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {10, 10}, {6, 6}, {10, 10}},
      {"bottom-right corner", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1}, {22, 22}, {26, 26}, {22, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Tilemap map;
    map.loadMapFromArray(c.tiles, 4, 4, "", 10, 10, 0, 1, 1);
    auto o = moving(c.from, c.to, 8, 8);
    EXPECT_TRUE(Collision::collide(o.get(), &map));
    EXPECT_DOUBLE_EQ(o->x, c.stop.x);
    EXPECT_DOUBLE_EQ(o->y, c.stop.y);
  }
}

// Separation keeps telling tile maps from other objects when they alternate.
TEST_F(TilemapCollisionTest, SeparationTellsEachMapAndObjectApart) {
  engine::Tilemap open;
  open.loadMapFromArray({0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 3, "", 10, 10, 0, 1, 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto o = moving({8, 8}, {14, 14}, 8, 8, {360, 360});
    EXPECT_FALSE(Collision::separate(*o, open));  // all floor
    EXPECT_DOUBLE_EQ(o->x, 14);
    EXPECT_TRUE(Collision::separate(*o, map));  // rock on the right and below
    EXPECT_DOUBLE_EQ(o->x, 12);
    EXPECT_DOUBLE_EQ(o->y, 12);
    // Another object is a box, not a map: both move halfway.
    auto a = moving({0, 0}, {6, 0}, 10, 10);
    auto b = still(14, 0, 10, 10);
    EXPECT_TRUE(Collision::separate(*a, *b));
    EXPECT_DOUBLE_EQ(a->x, 5);
    EXPECT_DOUBLE_EQ(b->x, 15);
    EXPECT_FALSE(Collision::separate(map, open));  // two maps never push each other
  }
}

// A callback may run another overlap test; the outer one still meets every pair.
TEST_F(CollisionTest, OverlapInsideACallbackLeavesTheOuterTestWhole) {
  engine::TypedGroup<Object> left, right, other;
  for (int i = 0; i < 6; ++i) {
    left.add(still(i * 20.0, 0, 10, 10));
    right.add(still(i * 20.0 + 5, 5, 10, 10));
    other.add(still(i * 20.0 + 500, 0, 10, 10));
  }
  std::vector<std::pair<Object*, Object*>> seen;
  int inner = 0;
  Collision::overlap(&left, &right, [&](Object* a, Object* b) {
    seen.emplace_back(a, b);
    Collision::overlap(&other, &other, [&](Object*, Object*) { ++inner; });
    Collision::overlap(b, &other, [&](Object*, Object*) { ++inner; });
  });
  ASSERT_EQ(seen.size(), 6u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, left.members()[i]);
    EXPECT_EQ(seen[i].second, right.members()[i]);
  }
  EXPECT_EQ(inner, 0);
}

// A single question over boxes of one size laid out like a blast, asked just
// inside and just outside the reach of each box, answers as the grid does;
// so do layouts the shortcut must leave to the full answer.
TEST(BroadPhaseTest, SingleQueryMatchesTheGridOnBlastsAndOddBoxes) {
  std::vector<Rect> blast;
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c)
      if ((r * 7 + c * 3) % 5 != 0) blast.push_back({c * 64.0, r * 64.0, 64, 64});
  struct Layout {
    const char* name;
    std::vector<Rect> extra;
  } layouts[] = {
      {"a blast", {}},
      {"with a moving box", {{640, 640, 72.5, 64}}},
      {"with a map-sized box", {{0, 0, 7680, 7680}}},
      {"with a box of no size", {{300, 300, 0, 0}}},
      {"with a box far away", {{4e9, 4e9, 64, 64}}},
      {"with a broken box", {{std::nan(""), 0, 64, 64}}},
  };
  const double edges[] = {-192.5, -128, -127.5, -64.5, -64, -1,    0,  0.5,
                          63.5,   64,   64.5,   127.5, 128, 128.5, 192};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::vector<Rect> boxes = blast;
    boxes.insert(boxes.begin() + 100, layout.extra.begin(), layout.extra.end());
    engine::BroadPhase grid;
    grid.build(boxes);
    std::vector<int> found, single;
    for (double dx : edges) {
      for (double dy : edges) {
        for (const Rect& query : {Rect{640 + dx, 640 + dy, 64, 64}, Rect{dx, 1200 + dy, 30, 90},
                                  Rect{640 + dx, 640 + dy, 5000, 64}}) {
          grid.query(query, found);
          engine::BroadPhase once;
          once.queryOnce(boxes, query, single);
          ASSERT_EQ(single, found) << query.x << ", " << query.y << " x " << query.width;
          ASSERT_EQ(grid.nearAny(query), !found.empty());
        }
      }
    }
  }
}

// Whether anything is near, asked of grids of every kind, agrees with the full list.
TEST(BroadPhaseTest, NearAnyAgreesWithTheQuery) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(-300, 3000), far(-3e6, 3e6), size(1, 90);
  struct Layout {
    const char* name;
    int count;
    bool spread;
    bool large;
  } layouts[] = {{"one box", 1, false, false},
                 {"one large box", 1, false, true},
                 {"a level", 200, false, false},
                 {"scattered far apart", 200, true, false},
                 {"with a large box", 50, true, true}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::vector<Rect> boxes;
    for (int i = 0; i < layout.count; ++i) {
      const double x = layout.spread ? far(rng) : pos(rng), y = layout.spread ? far(rng) : pos(rng);
      boxes.push_back({x, y, size(rng), size(rng)});
    }
    if (layout.large) boxes.push_back({-100, -100, std::nan(""), 5000});
    engine::BroadPhase grid;
    grid.build(boxes);
    std::vector<int> found;
    int near = 0;
    for (int q = 0; q < 400; ++q) {
      // Half the questions are asked beside a box, so some find one.
      const Rect& beside = boxes[static_cast<std::size_t>(q) % boxes.size()];
      const double qx = q % 2 ? beside.x + size(rng) - 45 : layout.spread ? far(rng) : pos(rng);
      const double qy = q % 2 ? beside.y + size(rng) - 45 : layout.spread ? far(rng) : pos(rng);
      const Rect query{qx, qy, size(rng), size(rng) * (q % 7 == 0 ? 50 : 1)};
      grid.query(query, found);
      ASSERT_EQ(grid.nearAny(query), !found.empty()) << "query " << q;
      near += !found.empty();
    }
    EXPECT_GT(near, 0);
  }
}

}  // namespace

namespace {

// A lone object is tested only against the members near its box; when a
// callback pushes it away (out of a bomb, say), the members it was pushed
// into are still met, but only those after the one that pushed it.
TEST_F(CollisionTest, LoneObjectPushedByOneMemberMeetsTheMembersAfterIt) {
  struct Case {
    const char* name;
    bool wallFirst;
    int wallHits;
    double endX;
  };
  const Case cases[] = {
      // a runs right 2 px, the crate left 24 px into it: they meet halfway, which
      // takes a back to x 97, into the wall standing 2 px clear of where it was.
      {"wall after the crate", false, 1, 101},
      // The wall is met first, while a is still clear of it: it is not met again.
      {"wall before the crate", true, 0, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = moving({103, 0}, {105, 0}, 10, 10, {120, 0});
    engine::TypedGroup<Object> things;
    auto crate = moving({123, 0}, {99, 0}, 10, 10, {-1440, 0});
    auto wall = still(91, 0, 10, 10);
    wall->immovable = true;
    Object* wallSeen = wall.get();
    if (c.wallFirst) things.add(std::move(wall));
    things.add(std::move(crate));
    if (!c.wallFirst) things.add(std::move(wall));
    // Far away, and sizing the group's grid cells like the wall.
    for (int i = 0; i < 40; ++i) things.add(still(400 + i * 20.0, 0, 10, 10));
    int wallHits = 0;
    EXPECT_TRUE(Collision::collide(a.get(), &things, [&](Object*, Object* b) { wallHits += b == wallSeen; }));
    EXPECT_EQ(wallHits, c.wallHits);
    EXPECT_DOUBLE_EQ(a->x, c.endX);
  }
}

}  // namespace
