/*
 * Tests Pobi on its own, outside a running level. Static helpers choose a step from the held
 * directions, drop the parts of a step that leave the map, pick a walk animation from the velocity
 * and turn a saved speed factor into pixels per second. A fixture builds Pobi in a 7 x 7 all-floor
 * BlastWorld, sets the shared Ctrl actions' triggered flags directly and calls update at 1/60 s.
 * Movement goes cell by cell: a held direction starts a path to the next cell, a new direction
 * waits for it to end, and hitting a wall drops it. Several tests swap Game::data for a record
 * with a chosen "speed" and restore it afterwards.
 */
#include "play/pobi.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blast_fixture.hpp"
#include "engine/action_digital.hpp"
#include "engine/input.hpp"
#include "engine/record.hpp"
#include "shell/ctrl.hpp"
#include "shell/game.hpp"
#include "support/input_injector.hpp"

namespace {

namespace dir = engine::dir;

TEST(PobiStepChoiceTest, HorizontalBeatsVerticalRightBeatsLeftDownBeatsUp) {
  struct Case {
    bool up, down, left, right;
    int dx, dy, facing;
  };
  // Any horizontal direction beats any vertical one, right beats left and down beats up; no keys
  // give no step and no facing.
  const Case cases[] = {
      {false, false, false, false, 0, 0, dir::NONE}, {true, false, false, false, 0, -1, dir::UP},
      {false, true, false, false, 0, 1, dir::DOWN},  {false, false, true, false, -1, 0, dir::LEFT},
      {false, false, false, true, 1, 0, dir::RIGHT}, {true, false, true, false, -1, 0, dir::LEFT},
      {false, false, true, true, 1, 0, dir::RIGHT},  {true, true, false, false, 0, 1, dir::DOWN},
      {true, true, true, true, 1, 0, dir::RIGHT},    {false, true, true, false, -1, 0, dir::LEFT},
  };
  for (const Case& c : cases) {
    const auto s = play::Pobi::chooseStep(c.up, c.down, c.left, c.right);
    EXPECT_EQ(s.dx, c.dx) << c.up << c.down << c.left << c.right;
    EXPECT_EQ(s.dy, c.dy) << c.up << c.down << c.left << c.right;
    EXPECT_EQ(s.facing, c.facing) << c.up << c.down << c.left << c.right;
  }
}

TEST(PobiStepChoiceTest, BoundsDropComponentsThatLeaveTheMap) {
  struct Case {
    int dx, dy, col, row, outDx, outDy;
  };
  // A 5 x 4 map.
  const Case cases[] = {
      {-1, 0, 0, 2, 0, 0}, {1, 0, 4, 2, 0, 0},   {0, -1, 2, 0, 0, 0}, {0, 1, 2, 3, 0, 0},
      {1, 0, 3, 2, 1, 0},  {-1, 0, 1, 0, -1, 0}, {0, 1, 0, 2, 0, 1},
  };
  for (const Case& c : cases) {
    // A component is zeroed only when it would leave the 5 x 4 map: +1 from column 4 or down from
    // row 3 goes, but +1 from column 3 stays.
    const auto s = play::Pobi::clampToMap({c.dx, c.dy, dir::NONE}, c.col, c.row, 5, 4);
    EXPECT_EQ(s.dx, c.outDx) << c.col << "," << c.row;
    EXPECT_EQ(s.dy, c.outDy) << c.col << "," << c.row;
  }
}

TEST(PobiWalkAnimationTest, FollowsTheAxisPobiReallyWalks) {
  struct Case {
    double vx, vy;
    const char* walk;  // null: no walk chosen
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The larger axis wins, and horizontal wins a tie: (200, -210) walks up, but (-160, 160) walks
  // left. A crumb of 1e-13 never decides, a NaN component never wins, and 0.5 on both axes chooses
  // no walk, while 1 chooses one.
  const Case cases[] = {
      {224, 0, "walk_right"},     {-224, 0, "walk_left"},    {0, 224, "walk_down"},
      {0, -224, "walk_up"},       {1e-13, -224, "walk_up"},  {-1e-13, 224, "walk_down"},
      {224, 1e-13, "walk_right"}, {-224, -0.9, "walk_left"}, {200, -210, "walk_up"},
      {-160, 160, "walk_left"},   {0.5, 0.5, nullptr},       {0, 0, nullptr},
      {nan, -224, "walk_up"},     {1, 0, "walk_right"},
  };
  for (const Case& c : cases) {
    const char* walk = play::Pobi::walkAnimationFor(c.vx, c.vy);
    EXPECT_EQ(walk ? std::string(walk) : "none", c.walk ? std::string(c.walk) : "none")
        << c.vx << ", " << c.vy;
  }
}

TEST(PobiWalkAnimationTest, SpeedsThatAreNotFinitePositiveNumbersWalkNormallyAndTinyOnesSlowly) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double factor, speed;
  } cases[] = {{1, 224},    {1.5, 336},   {100, 22400},
               {0, 224},    {-1, 224},    {inf, 224},
               {-inf, 224}, {1e308, 224}, {std::numeric_limits<double>::quiet_NaN(), 224},
               {0.5, 112},  {0.25, 56},   {0.1, 56},
               {1e-320, 56}};
  for (const auto& c : cases) EXPECT_EQ(play::Pobi::stepSpeedFor(c.factor), c.speed) << c.factor;
}

class PobiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp and TearDown both reset Ctrl, so triggered flags left by one test never reach the
    // next. Pobi starts on the corner of cell (3, 3).
    ASSERT_TRUE(inject.ready());
    Ctrl::reset();
    Ctrl::init(input);
    upgrades = std::make_shared<play::Upgrades>();
    upgrades->health = 3.0;
    pobi = std::make_unique<play::Pobi>(world.groups, upgrades);
    pobi->x = 3 * 64;
    pobi->y = 3 * 64;
  }
  void TearDown() override { Ctrl::reset(); }

  // Sets the actions' triggered flags directly, without going through the keyboard.
  void hold(bool up, bool down, bool left, bool right) {
    Ctrl::up->triggered = up;
    Ctrl::down->triggered = down;
    Ctrl::left->triggered = left;
    Ctrl::right->triggered = right;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) pobi->update(1.0 / 60);
  }
  // Steps until Pobi stands still with no step running (or gives up).
  void settle() {
    for (int i = 0; i < 120 && (pobi->velocity.x != 0 || pobi->velocity.y != 0 || pobi->path); ++i) {
      step();
      if (pobi->path && !pobi->path->active()) break;
    }
  }

  InputInjector inject;  // owns SDL: must outlive the input
  engine::Input input;
  BlastWorld world{{".......", ".......", ".......", ".......", ".......", ".......", "......."}};
  std::shared_ptr<play::Upgrades> upgrades;
  std::unique_ptr<play::Pobi> pobi;
};

TEST_F(PobiTest, FreshPobiStandsFacingDown) {
  // The hitbox sits at offset (6, 14) inside the 64 × 64 frame. Standing still shows walk_down
  // paused on frame 0.
  EXPECT_EQ(pobi->width, 64);
  EXPECT_EQ(pobi->height, 64);
  EXPECT_EQ(pobi->offset.x, 6);
  EXPECT_EQ(pobi->offset.y, 14);
  EXPECT_EQ(pobi->health, 3.0);
  EXPECT_EQ(pobi->facingDirection, dir::DOWN);
  EXPECT_EQ(pobi->animation.name(), "walk_down");
  EXPECT_TRUE(pobi->animation.paused());
  EXPECT_EQ(pobi->animation.frameIndex(), 0);
  EXPECT_FALSE(pobi->iFrames);
  EXPECT_EQ(pobi->upgrades, upgrades);
}

TEST_F(PobiTest, OneStepTakesItToTheNextCorner) {
  hold(false, false, false, true);
  // A single update with right held is enough: the step started then runs to the next corner on
  // its own. A cell takes 64 / 224 s, about 17 updates, so 30 more updates are plenty.
  step();
  hold(false, false, false, false);
  for (int i = 0; i < 30; ++i) step();
  EXPECT_EQ(pobi->x, 4 * 64);
  EXPECT_EQ(pobi->y, 3 * 64);
  EXPECT_EQ(pobi->velocity.x, 0);
  EXPECT_EQ(pobi->facingDirection, dir::RIGHT);
  EXPECT_EQ(pobi->cellX, 4);
  // Stands on the first frame of the walk it made.
  EXPECT_EQ(pobi->animation.name(), "walk_right");
  EXPECT_TRUE(pobi->animation.paused());
  // Frame 8 is the standing frame that walk_right rests on here.
  EXPECT_EQ(pobi->animation.frameIndex(), 8);
}

TEST_F(PobiTest, HeldDirectionWalksOnWithoutPause) {
  hold(false, false, false, true);
  // 64 / 224 s a cell: three cells in a little over 0.86 s.
  step(54);
  EXPECT_GT(pobi->x, 6 * 64 - 8);
  EXPECT_TRUE(pobi->animation.name() == "walk_right" && !pobi->animation.paused());
}

TEST_F(PobiTest, TwoKeysTogetherStepTheWinningWay) {
  struct Case {
    bool up, down, left, right;
    int col, row, facing;
  };
  const Case cases[] = {{true, false, true, false, 2, 3, dir::LEFT},
                        {false, false, true, true, 4, 3, dir::RIGHT},
                        {true, true, false, false, 3, 4, dir::DOWN}};
  for (const Case& c : cases) {
    pobi->reset(3 * 64, 3 * 64);
    hold(c.up, c.down, c.left, c.right);
    step();
    hold(false, false, false, false);
    step(30);
    EXPECT_EQ(pobi->x, c.col * 64.0);
    EXPECT_EQ(pobi->y, c.row * 64.0);
    EXPECT_EQ(pobi->facingDirection, c.facing);
  }
}

// Up is pressed mid-step: the step still finishes at column 4 facing right, and only the next step
// goes up.
TEST_F(PobiTest, DirectionDuringAStepWaitsForItsEnd) {
  hold(false, false, false, true);
  step();
  hold(true, false, false, false);
  step(5);
  // Still going right, still facing right.
  EXPECT_GT(pobi->velocity.x, 0);
  EXPECT_EQ(pobi->y, 3 * 64);
  EXPECT_EQ(pobi->facingDirection, dir::RIGHT);
  step(30);
  // Then up, from the corner it reached.
  EXPECT_EQ(pobi->x, 4 * 64);
  EXPECT_LT(pobi->y, 3 * 64);
  EXPECT_EQ(pobi->facingDirection, dir::UP);
}

TEST_F(PobiTest, HitWallDropsTheStepAndANewOneStartsWhileHeld) {
  hold(false, false, true, false);
  step(3);
  ASSERT_LT(pobi->velocity.x, 0);
  // hitWall drops the path and zeroes the velocity; the direction still held starts a new path on
  // the next update.
  pobi->hitWall(&world.walls);
  EXPECT_EQ(pobi->path, nullptr);
  EXPECT_EQ(pobi->velocity.x, 0);
  EXPECT_EQ(pobi->velocity.y, 0);
  step();
  EXPECT_NE(pobi->path, nullptr);
  EXPECT_EQ(pobi->facingDirection, dir::LEFT);
}

TEST_F(PobiTest, AtTheEdgePushingOutItFacesThatWayAndKeepsItsCell) {
  // Pushing left from x = 10, Pobi ends on column 0's corner facing left; the step that would
  // leave the map is dropped.
  pobi->reset(10, 3 * 64);  // a little off the corner of column 0
  hold(false, false, true, false);
  step(30);
  EXPECT_EQ(pobi->facingDirection, dir::LEFT);
  EXPECT_EQ(pobi->x, 0);
  EXPECT_EQ(pobi->y, 3 * 64);
}

TEST_F(PobiTest, ActionDropsAPlayerBombOnTheCellUnderItsCentre) {
  upgrades->shaped = true;
  hold(false, false, false, true);
  step();
  hold(false, false, false, false);
  // After 11 updates Pobi is more than 32 pixels into the step, so its centre (x + 32) lies in
  // column 4, and the bomb goes there.
  step(10);  // past the middle of the step: the centre is in column 4
  ASSERT_GT(pobi->x, 3 * 64 + 32);
  Ctrl::action->triggered = true;
  step();
  Ctrl::action->triggered = false;
  ASSERT_EQ(world.bombs.countLiving(), 1);
  play::Bomb* b = world.bombs.getFirstAlive();
  EXPECT_EQ(b->x, 4 * 64);
  EXPECT_EQ(b->y, 3 * 64);
  EXPECT_TRUE(b->isPlayer);
  EXPECT_EQ(b->dir, dir::RIGHT);
  // With shaped set, the bomb's total power is expected to be 2. It faces Pobi's way, shares
  // Pobi's upgrade record and has a 2 s fuse.
  EXPECT_EQ(b->totalPower, 2);
  EXPECT_EQ(b->upgrades, upgrades);
  EXPECT_DOUBLE_EQ(b->fuse, 2.0);
}

TEST_F(PobiTest, BombsAreRecycledAndWithoutLimit) {
  for (int i = 0; i < 3; ++i) pobi->onActionTriggered();
  EXPECT_EQ(world.bombs.countLiving(), 3);
  world.bombs.getFirstAlive()->kill();
  pobi->onActionTriggered();
  // Bombs have no limit; after one dies, the next drop reuses it, so the group still holds three
  // objects.
  EXPECT_EQ(world.bombs.length(), 3u);
  EXPECT_EQ(world.bombs.countLiving(), 3);
}

TEST_F(PobiTest, OffItsCornerByAHairItStillWalksUpAnimated) {
  // After a push against a wall: a hair off the grid (too far to be snapped back onto the pixel).
  pobi->x = 3 * 64 + 1e-4;
  hold(true, false, false, false);
  step(2);  // the step starts, then its path sets the velocity
  EXPECT_EQ(pobi->animation.name(), "walk_up");
  // The hair off the corner must still produce a sideways velocity, yet walk_up is chosen, because
  // the vertical part dominates, and its frames advance.
  EXPECT_NE(pobi->velocity.x, 0) << "the hair no longer gives a sideways crumb; the case tests nothing";
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    step();
    EXPECT_EQ(pobi->animation.name(), "walk_up");
    frames.push_back(pobi->animation.frameIndex());
  }
  EXPECT_NE(frames.front(), frames.back()) << "the walk is frozen";
}

TEST_F(PobiTest, NoSavedSpeedTakesItPastItsTargetCell) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<engine::Value> speeds = {engine::Value(100.0),
                                             engine::Value(1e300),
                                             engine::Value(inf),
                                             engine::Value(-inf),
                                             engine::Value(0.0),
                                             engine::Value(-3.0),
                                             engine::Value(std::string("fast"))};
  const auto saved = Game::data;
  for (const auto& speed : speeds) {
    SCOPED_TRACE(speed.toFloat());
    // Each speed gets a fresh Game::data and a fresh Pobi, because the speed is read when Pobi is
    // built.
    Game::data = engine::Record::make({{"speed", speed}});
    pobi = std::make_unique<play::Pobi>(world.groups, upgrades);
    pobi->x = 3 * 64;
    pobi->y = 3 * 64;
    hold(false, false, false, true);
    // The map is 7 cells wide: Pobi walks from column 3 to the last one and pushes on.
    double lastX = pobi->x;
    for (int i = 0; i < 120; ++i) {
      step();
      ASSERT_TRUE(std::isfinite(pobi->x) && std::isfinite(pobi->y));
      ASSERT_LE(pobi->x + pobi->width, 7 * 64);
      ASSERT_EQ(pobi->y, 3 * 64);
      // Never further in one update than the cell the step aims at.
      ASSERT_LE(pobi->x, std::floor(lastX / 64) * 64 + 64);
      lastX = pobi->x;
    }
    // After 120 updates at any speed, Pobi rests on column 6, the last one.
    EXPECT_EQ(pobi->x, 6 * 64);
    hold(false, false, false, false);
  }
  Game::data = saved;
}

TEST_F(PobiTest, AStepTakesAsLongAsTheSavedSpeedSays) {
  struct Case {
    const char* what;
    std::shared_ptr<engine::Record> record;
    int updates;  // from the one that starts the step to the one that ends it on the next cell
  };
  const std::vector<Case> cases = {
      // 64 / 448 s: a little over eight updates.
      {"2.0", engine::Record::make({{"speed", engine::Value(2.0)}}), 10},
      {"1.0", engine::Record::make({{"speed", engine::Value(1.0)}}), 19},
      // An old save migrated from before speed existed has no such key.
      {"absent", engine::Record::make({{"dice", engine::Value(12)}}), 19},
      {"null", engine::Record::make({{"speed", engine::Value()}}), 19},
      {"text", engine::Record::make({{"speed", engine::Value("fast")}}), 19},
      // Far too small to be a speed: Pobi must still get somewhere, at the slowest speed.
      {"1e-320", engine::Record::make({{"speed", engine::Value(1e-320)}}), 70},
  };
  const auto saved = Game::data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game::data = c.record;
    pobi = std::make_unique<play::Pobi>(world.groups, upgrades);
    pobi->x = 3 * 64;
    pobi->y = 3 * 64;
    hold(false, false, false, true);
    step();
    hold(false, false, false, false);
    int updates = 1;
    for (; updates < 200 && (pobi->x != 4 * 64 || pobi->velocity.x != 0); ++updates) step();
    EXPECT_EQ(updates, c.updates);
    EXPECT_EQ(pobi->x, 4 * 64);
  }
  Game::data = saved;
}

// Tile rules that note the tile of every footstep.
class FootstepRules : public play::TileData {
 public:
  // Every tile has strength 1, breaks to 0 and is never dice. getStepSound records each index it
  // is asked for, through the mutable vector, since the method is const.
  std::optional<int> getStrength(int) const override { return 1; }
  int getNewIndexForDamage(int, int) const override { return 0; }
  bool isDice(int) const override { return false; }
  std::string getStepSound(int index) const override {
    asked.push_back(index);
    return "assets/sounds/step_" + std::to_string(index) + ".wav";
  }
  mutable std::vector<int> asked;
};

TEST(PobiFootstepTest, EveryThirdOfASecondOnTheTileUnderItsCentre) {
  InputInjector inject;
  ASSERT_TRUE(inject.ready());
  engine::Input input;
  Ctrl::reset();
  Ctrl::init(input);
  // Locals are destroyed in reverse order, so this guard resets Ctrl before input and inject go.
  struct CtrlReset {
    ~CtrlReset() { Ctrl::reset(); }
  } resetBeforeInputGoes;
  FootstepRules rules;
  // Two rows: Pobi walks along the first, whose tiles alternate 1 and 2; the second row alternates
  // 3 and 4 by column.
  BlastWorld world({"1212121", "3434343"}, &rules);
  play::Pobi pobi(world.groups, std::make_shared<play::Upgrades>());
  Ctrl::right->triggered = true;
  int firstAt = 0;
  for (int i = 1; i <= 100; ++i) {
    const std::size_t before = rules.asked.size();
    pobi.update(1.0 / 60);
    if (rules.asked.size() == before) continue;
    if (!firstAt) firstAt = i;
    EXPECT_EQ(rules.asked.back(), world.walls.getTile(pobi.cellX, pobi.cellY)) << i;
  }
  // The first one when 0.3 s of moving have run out (the update that ends a cell and
  // starts the next is not moving); then one per 0.3 s.
  EXPECT_GE(firstAt, 19);
  EXPECT_LE(firstAt, 22);
  // 100 updates are about 1.67 s of walking, which allows four or five footsteps at one per 0.3 s.
  EXPECT_GE(rules.asked.size(), 4u);
  EXPECT_LE(rules.asked.size(), 5u);

  // Stopping keeps what is left of the timer: the next walk's first step sounds early.
  Ctrl::right->triggered = false;
  // Waits up to 30 updates for the last step to end and Pobi to stand still.
  for (int i = 0; i < 30 && (pobi.velocity.x != 0 || !pobi.path || pobi.path->active()); ++i)
    pobi.update(1.0 / 60);
  ASSERT_EQ(pobi.velocity.x, 0);
  const double left = pobi.stepTimer;
  for (int i = 0; i < 30; ++i) pobi.update(1.0 / 60);
  // The footstep timer does not run while Pobi stands still.
  EXPECT_EQ(pobi.stepTimer, left);
  const std::size_t heard = rules.asked.size();
  Ctrl::down->triggered = true;
  int steps = 0;
  while (rules.asked.size() == heard && steps < 60) {
    pobi.update(1.0 / 60);
    ++steps;
  }
  EXPECT_LE(steps, static_cast<int>(left * 60) + 3) << left;
  // Stepping down lands on the second row, where an even column gives tile 3 and an odd column
  // gives tile 4.
  EXPECT_EQ(rules.asked.back(), 3 + (pobi.cellX % 2));
}

TEST_F(PobiTest, HitsWhileInvulnerableAreIgnored) {
  pobi->hurt(1);
  EXPECT_TRUE(pobi->iFrames);
  EXPECT_EQ(pobi->health, 2.0);
  // A hit during invulnerability changes nothing, and Pobi stays alive.
  pobi->hurt(1);
  EXPECT_EQ(pobi->health, 2.0);
  EXPECT_TRUE(pobi->alive);
}

TEST_F(PobiTest, LastHealthKillsInTheSameCall) {
  pobi->health = 1;
  // The last point of health kills Pobi within hurt itself, and invulnerability is still set.
  pobi->hurt(1);
  EXPECT_TRUE(pobi->iFrames);
  EXPECT_FALSE(pobi->alive);
}

}  // namespace
