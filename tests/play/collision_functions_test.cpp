/*
 * Checks the collision callbacks between the player, bombs, walls, explosions and gems in a small
 * open blast world. Each test gets a fresh Game::data record, restored afterwards, and a player at
 * (64, 64) with 3 health. Process functions decide whether a contact counts, and notify functions
 * apply its effects. Some tests call these functions directly; others pass them through
 * engine::Collision::overlap.
 */
#include "play/collision_functions.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "blast_fixture.hpp"
#include "engine/collision.hpp"
#include "engine/record.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"

namespace {

namespace dir = engine::dir;
using CF = play::CollisionFunctions;

class CollisionFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Game::data is global: saving it here and restoring it in TearDown keeps the dice count
    // written in these tests from reaching other tests.
    saved = Game::data;
    Game::data = engine::Record::make();
    upgrades = std::make_shared<play::Upgrades>();
    upgrades->health = 3;
    pobi = std::make_unique<play::Pobi>(world.groups, upgrades);
    pobi->reset(64, 64);
  }
  void TearDown() override { Game::data = saved; }

  // Starts a bomb on cell (2, 1), pixel (128, 64), just right of the player; player marks it as
  // the player's own, and flying sets the launch upgrade.
  play::Bomb* bombRightOfPobi(bool player, bool flying) {
    auto u = std::make_shared<play::Upgrades>();
    u->launch = flying;
    play::Bomb* b = world.bombAt(2, 1);
    b->start(u, dir::LEFT, player);
    return b;
  }

  std::shared_ptr<engine::Record> saved;
  BlastWorld world{{".....", ".....", ".....", "....."}};
  std::shared_ptr<play::Upgrades> upgrades;
  std::unique_ptr<play::Pobi> pobi;
};

TEST_F(CollisionFunctionsTest, OwnBombsNeverBlockThePlayerOthersDo) {
  play::Bomb* own = bombRightOfPobi(true, false);
  pobi->x = 100;  // pushed into the bomb's cell
  // The player's own bomb is rejected, so no separation happens and x stays at 100.
  EXPECT_FALSE(CF::pobiBombCollisionProcess(pobi.get(), own));
  EXPECT_EQ(pobi->x, 100);
  own->isPlayer = false;
  // When another's bomb blocks him, the player is sent back to last, (64, 64), and the bomb stays
  // on its cell corner at 128.
  pobi->last = {64, 64};
  EXPECT_TRUE(CF::pobiBombCollisionProcess(pobi.get(), own));
  EXPECT_EQ(pobi->x, 64);
  EXPECT_EQ(own->x, 128);
}

TEST_F(CollisionFunctionsTest, BlockedPlayerStopsAndAFlyingBombLands) {
  play::Bomb* b = bombRightOfPobi(false, true);
  b->x = 140;
  pobi->velocity = {224, 0};
  // The notify snaps a flying bomb back from 140 to its cell corner at 128 and makes it immovable;
  // the player's horizontal speed and path are dropped.
  CF::pobiBombCollisionNotify(pobi.get(), b);
  EXPECT_TRUE(b->immovable);
  EXPECT_EQ(b->velocity.x, 0);
  EXPECT_EQ(b->x, 128);
  EXPECT_EQ(pobi->velocity.x, 0);
  EXPECT_EQ(pobi->path, nullptr);
}

TEST_F(CollisionFunctionsTest, WallLandsOnlyFlyingBombs) {
  play::Bomb* resting = bombRightOfPobi(true, false);
  resting->x = 140;  // off its corner, but at rest: the wall does not touch it
  CF::bombWallCollisionNotify(resting, &world.walls);
  EXPECT_EQ(resting->x, 140);
  // A flying bomb at x 100 snaps to its cell corner at 128 and stops moving.
  play::Bomb* flying = bombRightOfPobi(true, true);
  flying->x = 100;
  CF::bombWallCollisionNotify(flying, &world.walls);
  EXPECT_EQ(flying->x, 128);
  EXPECT_TRUE(flying->immovable);
}

TEST_F(CollisionFunctionsTest, ExplosionHurtsThePlayerOnlyWhileMoreThanHalfOpaque) {
  play::Explosion* e = world.blastAt(64, 64, 0, dir::ANY);
  struct Case {
    double alpha;
    bool hurts;
  };
  // The cutoff is strict: alpha 0.51 hurts, while exactly 0.5 does not.
  for (const Case& c : {Case{1.0, true}, Case{0.51, true}, Case{0.5, false}, Case{0.2, false}}) {
    e->alpha = c.alpha;
    EXPECT_EQ(CF::pobiExplosionOverlapProcess(pobi.get(), e), c.hurts) << c.alpha;
  }
}

TEST_F(CollisionFunctionsTest, FadingSegmentStopsHurtingAfterAQuarterSecond) {
  play::Explosion* e = world.blastAt(64, 64, 0, dir::ANY);
  // After fourteen 1/60 s steps the segment is still above half opacity, so it hurts.
  for (int i = 0; i < 14; ++i) e->update(1.0 / 60);
  EXPECT_TRUE(CF::pobiExplosionOverlapProcess(pobi.get(), e)) << e->alpha;
  // Fifteen 1/60 s steps: exactly half opaque, whatever the rounding left over.
  e->update(1.0 / 60);
  EXPECT_FALSE(CF::pobiExplosionOverlapProcess(pobi.get(), e)) << e->alpha;
}

TEST_F(CollisionFunctionsTest, ExplosionOverlapHurtsByOne) {
  play::Explosion* e = world.blastAt(64, 64, 0, dir::ANY);
  // Called directly, the notify skips the alpha test: health goes from 3 to 2 and invincibility
  // frames start.
  CF::objExplosionOverlapNotify(pobi.get(), e);
  EXPECT_EQ(pobi->health, 2);
  EXPECT_TRUE(pobi->iFrames);
  // Through the overlap test, with the fade deciding.
  pobi->iFrames = false;
  e->alpha = 0.4;
  EXPECT_FALSE(engine::Collision::overlap(pobi.get(), &world.explosions, CF::objExplosionOverlapNotify,
                                          CF::pobiExplosionOverlapProcess));
  EXPECT_EQ(pobi->health, 2);
}

TEST_F(CollisionFunctionsTest, DieIsCollectedOnce) {
  // recycleAs reuses a dead gem from the group or builds a new one with the factory.
  play::Gem* die = world.gems.recycleAs<play::Gem>([] { return std::make_unique<play::Gem>(); });
  die->reset(64, 64);
  // The count is stored as an int; afterwards it reads as the Float 5, so the notify rewrites the
  // value's type as well as adding one.
  Game::data->set("dice", engine::Value(4));
  engine::Collision::overlap(pobi.get(), &world.gems, CF::pobiGemOverlapNotify);
  // The second overlap finds the gem gone, so the count rises only once.
  engine::Collision::overlap(pobi.get(), &world.gems, CF::pobiGemOverlapNotify);
  EXPECT_FALSE(die->exists);
  EXPECT_EQ(Game::data->get("dice").type(), engine::Value::Type::Float);
  EXPECT_EQ(Game::data->get("dice").toFloat(), 5.0);
}

TEST_F(CollisionFunctionsTest, AbsentDiceCountsAsNone) {
  play::Gem die;
  // With no "dice" key in the record, the count starts from nothing and becomes 1.
  CF::pobiGemOverlapNotify(pobi.get(), &die);
  EXPECT_EQ(Game::data->get("dice").toFloat(), 1.0);
}

TEST_F(CollisionFunctionsTest, WallStopsThePlayer) {
  // Moving up into the wall; the notify sets the vertical speed to zero.
  pobi->velocity = {0, -224};
  CF::pobiWallCollideNotify(pobi.get(), &world.walls);
  EXPECT_EQ(pobi->velocity.y, 0);
}

}  // namespace
