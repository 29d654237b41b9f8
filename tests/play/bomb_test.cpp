/*
 * Tests play::Bomb on small BlastWorld maps, with no screen. The cases cover how start turns an
 * upgrades record into power, spread, fuse and flight, and how the fuse and its animation run
 * down. They also cover where a launched bomb stops or goes off, and how a cluster bomb throws
 * bomblets that carry their own records. Bombs come from the world's recycling group, so a killed
 * bomb is handed out again. Time advances in 1/60 s updates, and results are read back as rows of
 * explosion frame numbers.
 */
#include "play/bomb.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "blast_fixture.hpp"

namespace {

namespace dir = engine::dir;
using Rows = std::vector<std::string>;

// Each call makes a separate Upgrades, so a test that changes one afterwards affects only the
// bombs started with it.
std::shared_ptr<play::Upgrades> record(int power, bool shaped = false, bool cluster = false,
                                       bool launch = false) {
  auto u = std::make_shared<play::Upgrades>();
  u->power = power;
  u->shaped = shaped;
  u->cluster = cluster;
  u->launch = launch;
  return u;
}

// The epsilon stops rounding in the sum from adding a step; run(b, 0.5) makes exactly 30 updates.
void run(play::Bomb* bomb, double seconds) {
  for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) bomb->update(1.0 / 60);
}

TEST(BombStartTest, PowerAndDirectionsFromTheRecord) {
  struct Case {
    int power;
    bool shaped;
    int given;
    int totalPower;
    int spread;
  };
  // Shaped doubles the power (3 → 6) and keeps the given direction; unshaped spreads everywhere,
  // whatever direction is given.
  const Case cases[] = {
      {1, false, dir::LEFT, 1, dir::ANY}, {1, false, dir::DOWN, 1, dir::ANY},
      {1, true, dir::LEFT, 2, dir::LEFT}, {3, true, dir::UP, 6, dir::UP},
      {3, false, dir::UP, 3, dir::ANY},
  };
  BlastWorld world({"..."});
  for (const Case& c : cases) {
    // After the first case, this recycles the bomb killed at the end of the previous case.
    play::Bomb* b = world.bombAt(1, 0);
    b->start(record(c.power, c.shaped), c.given, true);
    EXPECT_EQ(b->totalPower, c.totalPower) << c.power << " " << c.shaped;
    EXPECT_EQ(b->dir, c.spread) << c.power << " " << c.shaped;
    EXPECT_TRUE(b->immovable);
    b->kill();
  }
}

TEST(BombStartTest, LaunchFliesInTheGivenDirection) {
  struct Case {
    int given;
    double vx;
    double vy;
  };
  // A launched bomb moves at 512 px/s along the given axis and is not immovable.
  const Case cases[] = {{dir::LEFT, -512, 0}, {dir::RIGHT, 512, 0}, {dir::UP, 0, -512}, {dir::DOWN, 0, 512}};
  BlastWorld world({"..."});
  for (const Case& c : cases) {
    play::Bomb* b = world.bombAt(1, 0);
    b->start(record(1, false, false, true), c.given, true);
    EXPECT_FALSE(b->immovable);
    EXPECT_EQ(b->velocity.x, c.vx);
    EXPECT_EQ(b->velocity.y, c.vy);
    b->kill();
  }
}

TEST(BombletTest, PowerIsHalfRoundedUp) {
  // That is (p + 1) / 2 in integers: 5 gives 3, 6 gives 3.
  const int expected[] = {1, 1, 2, 2, 3, 3};
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(play::Bomb::bombletPower(p), expected[p - 1]) << p;
}

TEST(BombFuseTest, GoesOffWhenTheFuseRunsOutAndLeavesABlastOnItsSpot) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  play::Bomb* b = world.bombAt(2, 2);
  b->start(record(1), dir::DOWN, true);
  // 118 updates leave it just short of the 2 s fuse; three more carry it past.
  run(b, 2.0 - 2.0 / 60);
  EXPECT_TRUE(b->alive);
  EXPECT_EQ(world.explosions.countLiving(), 0);
  run(b, 3.0 / 60);
  EXPECT_FALSE(b->exists);
  // A power 1 blast covers its own cell and one cell on each side.
  EXPECT_EQ(world.blast(), (Rows{".....", "..4..", ".026.", "..5..", "....."}));
}

TEST(BombFuseTest, FuseAnimationSpansTheFuse) {
  BlastWorld world({"..."});
  play::Bomb* b = world.bombAt(1, 0);
  // The fourth argument sets the fuse; 131 updates bring the animation to frame 23 while the bomb
  // still lives.
  b->start(record(1), dir::DOWN, true, 2.2);
  run(b, 2.2 - 1.0 / 60);
  EXPECT_EQ(b->animation.frameIndex(), 23);
  EXPECT_TRUE(b->alive);
  // Rearmed with a shorter fuse, the same frames run faster.
  b->start(record(1), dir::DOWN, true, 1.0);
  EXPECT_EQ(b->animation.frameIndex(), 0);
  run(b, 0.5);
  EXPECT_EQ(b->animation.frameIndex(), 12);
}

TEST(BombFlightTest, LandsOnTheCornerOfTheCellUnderItsCentre) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  play::Bomb* b = world.bombAt(2, 4);
  b->start(record(1, false, false, true), dir::UP, true);
  run(b, 0.2);  // about 102 px up: centre in row 2
  EXPECT_LT(b->y, 3 * 64.0);
  EXPECT_GT(b->y, 2 * 64.0);
  // A hit snaps the bomb to the top-left corner of the cell holding its centre: column 2 and row 2
  // give 128, 128.
  b->hitObject(nullptr);
  EXPECT_TRUE(b->immovable);
  EXPECT_EQ(b->velocity.y, 0);
  EXPECT_EQ(b->x, 128);
  EXPECT_EQ(b->y, 128);
  EXPECT_EQ(b->cellY, 2);
}

TEST(BombFlightTest, GoesOffInFlightOffTheGrid) {
  // Forty rows leave 39 × 64 = 2496 px above the start, more than the 1024 px flown in 2 s.
  BlastWorld world(Rows(40, std::string(5, '.')));
  play::Bomb* b = world.bombAt(2, 39);
  b->start(record(1, false, false, true), dir::UP, true);
  run(b, 2.0 + 1.0 / 60);
  EXPECT_FALSE(b->exists);
  const play::Explosion* centre = nullptr;
  world.explosions.forEachAlive([&](play::Explosion* e) {
    // The centre segment is found by its frame, since the arms use other frames.
    if (e->animation.frameIndex() == play::Explosion::FRAME_CENTRE) centre = e;
  });
  ASSERT_NE(centre, nullptr);
  // About 1024 px up, where the flight ended rather than on a cell corner.
  EXPECT_NEAR(39 * 64.0 - centre->y, 1024.0, 10.0);
  EXPECT_EQ(centre->x, 128);
}

struct ClusterCase {
  std::string name;
  Rows map;
  int power;
  bool shaped;
  std::vector<int> directions;  // in order of throwing
};

// Shown in test names in place of the case's bytes.
void PrintTo(const ClusterCase& c, std::ostream* os) {
  *os << c.name;
}

class BombClusterTest : public ::testing::TestWithParam<ClusterCase> {};

// After detonate, every living bomb in the group is a bomblet; its direction is read back from the
// sign of its velocity.
TEST_P(BombClusterTest, OneBombletTowardEachFloorNeighbour) {
  const ClusterCase& c = GetParam();
  BlastWorld world(c.map);
  play::Bomb* parent = world.bombAt(2, 2);
  parent->start(record(c.power, c.shaped, true, false), dir::LEFT, true);
  // Power 5 gives bomblets of power 3; shaped doubles their total to 6.
  const int bombletPower = play::Bomb::bombletPower(c.power);
  parent->detonate();
  std::vector<int> thrown;
  world.bombs.forEachAlive([&](play::Bomb* b) {
    thrown.push_back(b->velocity.x < 0   ? dir::LEFT
                     : b->velocity.x > 0 ? dir::RIGHT
                     : b->velocity.y < 0 ? dir::UP
                                         : dir::DOWN);
    // Every bomblet starts on the parent's cell corner and holds its own record, not the parent's.
    EXPECT_EQ(b->x, 128);
    EXPECT_EQ(b->y, 128);
    EXPECT_NE(b->upgrades, parent->upgrades);
    EXPECT_EQ(b->upgrades->power, bombletPower);
    EXPECT_FALSE(b->upgrades->cluster);
    EXPECT_EQ(b->upgrades->shaped, c.shaped);
    EXPECT_TRUE(b->upgrades->launch);
    EXPECT_EQ(b->upgrades->health, 0.0);
    EXPECT_EQ(b->totalPower, c.shaped ? 2 * bombletPower : bombletPower);
    EXPECT_TRUE(b->isPlayer);
    // The fuse only has to lie near 2 s, not exactly on it.
    EXPECT_GT(b->fuse, 1.8);
    EXPECT_LT(b->fuse, 2.2);
  });
  EXPECT_EQ(thrown, c.directions);
  // Dead parent was not reused for its own bomblets.
  EXPECT_FALSE(parent->exists);
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BombClusterTest,
    ::testing::Values(ClusterCase{"OpenFloorAllFour",
                                  {".....", ".....", ".....", ".....", "....."},
                                  5,
                                  true,
                                  {dir::RIGHT, dir::DOWN, dir::LEFT, dir::UP}},
                      ClusterCase{"WallsRightAndBelowLeaveLeftAndUp",
                                  {".....", ".....", "...1.", "..2..", "....."},
                                  2,
                                  true,
                                  {dir::LEFT, dir::UP}},
                      // A plain power 1 blast leaves whole hard rock at its second stage.
                      ClusterCase{
                          "EnclosedThrowsNone", {".....", "..2..", ".2.2.", "..2..", "....."}, 1, false, {}},
                      // The bomb's own blast goes first and may open a way for a bomblet.
                      ClusterCase{"OwnBlastClearsTheWayFirst",
                                  {".....", "..2..", ".1.2.", "..2..", "....."},
                                  1,
                                  true,
                                  {dir::LEFT}}),
    [](const auto& info) { return info.param.name; });

TEST(BombClusterRecordTest, ClusterRewardWhileBurningMakesItSplit) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  auto shared = record(1);
  play::Bomb* b = world.bombAt(2, 2);
  b->start(shared, dir::DOWN, true);
  // The bomb keeps the shared record, so cluster switched on while the fuse burns still splits it
  // four ways on open floor.
  shared->cluster = true;
  run(b, 2.0 + 1.0 / 60);
  EXPECT_EQ(world.bombs.countLiving(), 4);
}

TEST(BombClusterRecordTest, EnemyBombletsStayEnemyBombs) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  play::Bomb* b = world.bombAt(2, 2);
  // The false argument makes an enemy bomb, and its four bomblets stay enemy bombs with power 1.
  b->start(record(1, false, true), dir::DOWN, false);
  b->detonate();
  world.bombs.forEachAlive([](play::Bomb* m) {
    EXPECT_FALSE(m->isPlayer);
    EXPECT_EQ(m->totalPower, 1);
  });
  EXPECT_EQ(world.bombs.countLiving(), 4);
}

TEST(BombClusterRecordTest, AReusedBombThrowsBombletsOfItsNewPower) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  play::Bomb* first = world.bombAt(2, 2);
  first->start(record(5, true, true), dir::DOWN, true);
  first->detonate();
  // Killing and reviving the group frees the first bomb again for bombAt.
  world.bombs.kill();
  world.bombs.revive();
  // The first dead member again: the same bomb, now weaker and not shaped.
  play::Bomb* again = world.bombAt(2, 2);
  ASSERT_EQ(again, first);
  again->start(record(1, false, true), dir::DOWN, true);
  again->detonate();
  int bomblets = 0;
  world.bombs.forEachAlive([&](play::Bomb* b) {
    ++bomblets;
    EXPECT_EQ(b->upgrades->power, 1);
    EXPECT_FALSE(b->upgrades->shaped);
    // Left over from the first start, the bomblets would have power 3 and total 6.
    EXPECT_EQ(b->totalPower, 1);
  });
  EXPECT_EQ(bomblets, 4);
}

TEST(BombResetTest, ResetRestoresARestingBombWithAFullFuse) {
  BlastWorld world({"....."});
  play::Bomb* b = world.bombAt(0, 0);
  // Started as a launch with a 1.9 s fuse, then flown for six updates.
  b->start(record(1, false, false, true), dir::RIGHT, true, 1.9);
  run(b, 0.1);
  b->reset(128, 0);
  EXPECT_TRUE(b->immovable);
  EXPECT_EQ(b->velocity.x, 0);
  // Reset gives the 2.0 s fuse, not the 1.9 s passed to start.
  EXPECT_EQ(b->fuse, 2.0);
  EXPECT_EQ(b->x, 128);
}

}  // namespace

namespace {

// Blasts and bomblets share their maker's groups record: it must stay the one
// taken when the first bomb was made, and outlive the bomb that handed it on.
TEST(BombGroupsRecordTest, BombletsAndBlastsKeepTheRecordAfterTheirMakerIsGone) {
  BlastWorld world({".....", ".....", ".....", ".....", "....."});
  play::Bomb* parent = world.bombAt(2, 2);
  parent->start(record(2, false, true, false), dir::LEFT, true);
  // The screen's record changing later reaches no sprite made before.
  world.groups.gem = nullptr;
  parent->detonate();
  // The parent leaves the group, so its bomblets outlive it.
  world.bombs.remove(parent);
  ASSERT_EQ(world.bombs.countLiving(), 4);
  // Up to 180 updates, three seconds, for all four bomblets to go off.
  for (int i = 0; i < 180 && world.bombs.countLiving() > 0; ++i) world.bombs.update(1.0 / 60);
  EXPECT_EQ(world.bombs.countLiving(), 0);
  int segments = 0;
  world.explosions.forEachExists([&](play::Explosion* e) {
    ++segments;
    EXPECT_EQ(e->groups.gem, &world.gems);
    EXPECT_EQ(e->groups.explosion, &world.explosions);
    EXPECT_EQ(e->groups.wall, &world.walls);
  });
  // More than five segments shows that the bomblets' blasts ran as well as the parent's.
  EXPECT_GT(segments, 5);
}

}  // namespace
