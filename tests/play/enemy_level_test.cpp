// Enemies inside a running level: seeing, chasing, bombing, fleeing, dying,
// coming back, and bumping into Pobi.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/tilemap.hpp"
#include "play/bomb.hpp"
#include "play/chest.hpp"
#include "play/enemy.hpp"
#include "play/explosion.hpp"
#include "play/level_fixture.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

using play::Enemy;

// Enemies in a real level built by LevelFixture; col and row are the player's cell, and placeEnemy
// puts an enemy dc columns and dr rows away from it.
class EnemyLevelTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Game::data->set("lives", engine::Value(9));
    openLevel(5);
  }

  Enemy* placeEnemy(int dc, int dr) {
    play::LevelGroups& g = level->groups;
    // recycle reuses a dead enemy from the group or builds one tied to the level's groups.
    Enemy* e = level->enemyGroup->recycle([&g] { return std::make_unique<Enemy>(g); });
    e->reset((col + dc) * 64.0, (row + dr) * 64.0);
    return e;
  }
  // Returns the first living bomb that is not the player's, or null when there is none.
  play::Bomb* firstEnemyBomb() {
    play::Bomb* found = nullptr;
    level->bombGroup->forEachAlive([&](play::Bomb* b) {
      if (!b->isPlayer && !found) found = b;
    });
    return found;
  }
};

TEST_F(EnemyLevelTest, SpotsPobiWalksBesideHimBombsAndRuns) {
  Enemy* e = placeEnemy(4, 0);
  // The enemy starts four cells right of the player; 300 steps at 60 per second is the 5 s limit.
  ASSERT_TRUE(h.stepUntil([&] { return firstEnemyBomb() != nullptr; }, 300)) << "no bomb within 5 s";
  play::Bomb* bomb = firstEnemyBomb();
  // Dropped on the floor cell beside Pobi that is nearest to where it came from.
  EXPECT_EQ(bomb->x, (col + 1) * 64.0);
  EXPECT_EQ(bomb->y, row * 64.0);
  EXPECT_EQ(e->currentUpdateState, &Enemy::updateFlee);
  // After 90 more steps, 1.5 s, the enemy is outside its bomb's cross and still alive.
  h.step(90);
  EXPECT_FALSE(Enemy::inBlast(e->myCell, {col + 1, row}));
  EXPECT_TRUE(e->alive) << "it ran before its own bomb went off";
}

TEST_F(EnemyLevelTest, ABlastKillsAnEnemy) {
  Enemy* e = placeEnemy(3, 0);
  // wait keeps the enemy on the cell three to the right, where the blast is started.
  e->wait(10);
  auto* blast = level->explosionGroup->recycleAs<play::Explosion>(
      [this] { return std::make_unique<play::Explosion>(level->groups); });
  blast->reset((col + 3) * 64.0, row * 64.0);
  // A blast of power 1 in every direction; one step is enough for its overlap to kill.
  blast->start(1, engine::dir::ANY);
  h.step();
  EXPECT_FALSE(e->alive);
  EXPECT_FALSE(e->exists);
}

TEST_F(EnemyLevelTest, GroupIsToppedUpOneASecondOutOfViewOnFloor) {
  level->enemyQty = 6;
  std::set<Enemy*> alive;
  int lastArrival = -1000;
  int arrivals = 0;
  // Runs for at most 3600 steps and stops once six enemies have arrived.
  for (int step = 0; step < 60 * 60 && arrivals < 6; ++step) {
    // The respawn timer runs before the level moves the camera: judge by the view it saw.
    const engine::Rect view = h.game().camera().viewRect();
    h.step();
    level->enemyGroup->forEachAlive([&](Enemy* e) {
      if (!alive.insert(e).second) return;
      ++arrivals;
      SCOPED_TRACE(testing::Message() << "arrival at step " << step);
      // Arrivals must be at least 59 steps apart, which is close to one second at 60 steps per
      // second.
      EXPECT_GE(step - lastArrival, 59) << "two arrivals within a second";
      lastArrival = step;
      // Each newcomer sits on a cell corner, on floor, and fully outside the view the camera had
      // before that step.
      const int c = static_cast<int>(e->x) / 64, r = static_cast<int>(e->y) / 64;
      EXPECT_EQ(e->x, c * 64.0);
      EXPECT_EQ(level->walls->getTile(c, r), 0) << "in rock";
      EXPECT_FALSE((engine::Rect{e->x, e->y, 64, 64}.overlaps(view))) << "in view";
    });
  }
  EXPECT_EQ(level->enemyGroup->countLiving(), 6);
  // Two more seconds of play must not push the group above enemyQty.
  h.step(120);
  EXPECT_LE(level->enemyGroup->countLiving(), 6);
}

TEST_F(EnemyLevelTest, BumpingAnEnemyStopsPobiWithoutHurtingHim) {
  // The enemy is right beside the player, held still by wait.
  Enemy* e = placeEnemy(1, 0);
  e->wait(100);
  const double health = pobi->health;
  // Pressing right walks the player into the enemy.
  h.tapKey(engine::Key::RIGHT);
  h.step(30);
  // Both were pushed apart a little; Pobi's step was dropped, the enemy's walk too.
  EXPECT_EQ(pobi->cellX, col);
  EXPECT_LT(pobi->x, col * 64.0 + 8);
  EXPECT_EQ(pobi->velocity.x, 0);
  EXPECT_EQ(pobi->health, health);
  EXPECT_EQ(e->path, nullptr);
  EXPECT_GE(e->x, (col + 1) * 64.0);
}

}  // namespace
