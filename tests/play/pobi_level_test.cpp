// Pobi, bombs, blasts and dice inside a running level.
#include <gtest/gtest.h>

#include <memory>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/chest.hpp"
#include "play/enemy.hpp"
#include "play/explosion.hpp"
#include "play/gem.hpp"
#include "play/level_fixture.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

namespace dir = engine::dir;

// Opens level 3 for each test with zero dice. setTile and tile take offsets from col and row.
class PobiLevelTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // Dice start at zero so that the final count of 1 can only come from this test's pickup.
    Game::data->set("dice", engine::Value(0));
    openLevel(3);
  }
  void setTile(int dc, int dr, int value) { level->walls->setTile(col + dc, row + dr, value); }
  int tile(int dc, int dr) const { return level->walls->getTile(col + dc, row + dr); }
  // Recycles a bomb from the bomb group, and the lambda builds a new one when none can be reused.
  // The bomb goes one cell right of (col, row), with its own upgrade record in which only launch
  // is set.
  play::Bomb* dropBomb(bool player, bool launch = false, int towards = dir::DOWN) {
    auto u = std::make_shared<play::Upgrades>();
    u->launch = launch;
    play::Bomb* b = level->bombGroup->recycleAs<play::Bomb>(
        [this] { return std::make_unique<play::Bomb>(level->groups); });
    b->reset((col + 1) * 64.0, row * 64.0);
    b->start(u, towards, player);
    return b;
  }
};

TEST_F(PobiLevelTest, RoadOfOneBomb) {
  setTile(-1, 0, 6);  // dice rock on the left
  setTile(0, -1, 2);  // hard rock above
  const double health = pobi->health;
  h.tapKey(engine::Key::SPACE);
  ASSERT_EQ(level->bombGroup->countLiving(), 1);
  play::Bomb* bomb = level->bombGroup->getFirstAlive();
  EXPECT_EQ(bomb->x, col * 64.0);
  EXPECT_TRUE(bomb->isPlayer);
  // The fuse runs out 2 s after the drop; the blast and its hit come in that step.
  ASSERT_TRUE(h.stepUntil([&] { return !bomb->alive; }, 130));
  // The blast has five pieces. It hurts Pobi standing in it, clears the dice rock to floor and
  // leaves a die on its cell, but only turns the hard rock into tile 3.
  EXPECT_EQ(level->explosionGroup->countLiving(), 5);
  EXPECT_EQ(pobi->health, health - 1);
  EXPECT_TRUE(pobi->iFrames);
  EXPECT_EQ(tile(-1, 0), 0);
  EXPECT_EQ(tile(0, -1), 3);
  ASSERT_EQ(level->gemGroup->countLiving(), 1);
  EXPECT_EQ(level->gemGroup->getFirstAlive()->x, (col - 1) * 64.0);

  // Walk onto the die: counted once.
  h.input().keyDown(engine::Key::LEFT);
  ASSERT_TRUE(h.stepUntil([&] { return level->gemGroup->countLiving() == 0; }, 60));
  h.input().keyUp(engine::Key::LEFT);
  // Thirty more steps after the pickup make sure the die is not counted a second time.
  h.step(30);
  EXPECT_EQ(Game::data->get("dice").toFloat(), 1.0);
}

TEST_F(PobiLevelTest, InvulnerableForOneSecondWhileFlickering) {
  const double health = pobi->health;
  pobi->hurt(1);
  // The second hit, half a second later, is ignored. After 61 more steps, more than a second after
  // the first hit, the invulnerability and the flicker have ended, so the third hit lands.
  h.step(30);
  pobi->hurt(1);
  EXPECT_EQ(pobi->health, health - 1);
  EXPECT_TRUE(pobi->isFlickering());
  h.step(31);
  EXPECT_FALSE(pobi->iFrames);
  EXPECT_FALSE(pobi->isFlickering());
  EXPECT_TRUE(pobi->visible);
  pobi->hurt(1);
  EXPECT_EQ(pobi->health, health - 2);
  EXPECT_TRUE(pobi->iFrames);
}

TEST_F(PobiLevelTest, WalksThroughItsOwnBombButNotAnother) {
  dropBomb(true);
  h.input().keyDown(engine::Key::RIGHT);
  h.step(12);
  h.input().keyUp(engine::Key::RIGHT);
  h.step(20);
  // Pobi ends on its own bomb's cell.
  EXPECT_EQ(pobi->cellX, col + 1);

  pobi->reset(col * 64.0, row * 64.0);
  pobi->path.reset();
  level->bombGroup->forEachAlive([](play::Bomb* b) { b->kill(); });
  // A bomb that is not the player's blocks Pobi: it turns right but stays in its cell, and the
  // bomb is not pushed.
  play::Bomb* other = dropBomb(false);
  h.input().keyDown(engine::Key::RIGHT);
  h.step(30);
  h.input().keyUp(engine::Key::RIGHT);
  h.step(5);
  EXPECT_EQ(pobi->cellX, col);
  EXPECT_EQ(pobi->facingDirection, dir::RIGHT);
  EXPECT_LE(pobi->x, col * 64.0 + 1);
  EXPECT_EQ(other->x, (col + 1) * 64.0);
}

TEST_F(PobiLevelTest, LaunchedBombLandsBelowTheFirstWall) {
  // Puts a wall three rows up in the bomb's column; the launched bomb stops in the row just below
  // it, immovable and still alive.
  setTile(1, -3, 1);
  play::Bomb* b = dropBomb(true, true, dir::UP);
  h.step(20);
  EXPECT_TRUE(b->immovable);
  EXPECT_EQ(b->velocity.y, 0);
  EXPECT_EQ(b->x, (col + 1) * 64.0);
  EXPECT_EQ(b->y, (row - 2) * 64.0);
  EXPECT_TRUE(b->alive);
}

}  // namespace
