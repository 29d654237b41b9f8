/*
 * Tests the level state, from construction through level creation to the per-step rules of a
 * running level. The helpers switch the harness game to a new PlayState and step until it is the
 * current state, then until its fade-in sub-state clears, so the level's own update runs from the
 * next step. The tests check room sizes, where the player, hole, exit and chests are placed, the
 * shared group record and draw order, the HUD, the compass, the way out, chests and death. Several
 * tests set Game::data keys first, because the state reads them when it is built, created or
 * updated. walkInto sets the player one cell left of a target and moving right, so the next step
 * reaches it.
 */
#include "play/play_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"
#include "engine/tiled_sprite.hpp"
#include "engine/tilemap.hpp"
#include "play/chest.hpp"
#include "play/compass_pointer.hpp"
#include "play/hole.hpp"
#include "play/hud.hpp"
#include "play/pobi.hpp"
#include "play/upgrade_sub_state.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "support/harness.hpp"

namespace {

using play::PlayState;

// Every pixel-to-cell conversion below divides by this; the exit test pins areaWidth / CELL / 2 to
// 15, so a change of cell size shows up there first.
constexpr int CELL = PlayState::CELL_SIZE;

// Switches to a new level and runs its create; the fade-in is still open.
PlayState* enterLevel(Harness& h, int size, std::shared_ptr<play::Upgrades> upgrades = nullptr) {
  // The game takes ownership through switchState; the raw pointer kept here is only used while the
  // harness reports this level as current.
  auto made = std::make_unique<PlayState>(size, std::move(upgrades));
  PlayState* level = made.get();
  // Returns nullptr if the level has not become current within 60 steps, so every caller checks
  // the result with ASSERT_NE before using it.
  h.game().switchState(std::move(made));
  // The screen before may fade out first.
  return h.stepUntil([&] { return h.state() == level; }, 60) ? level : nullptr;
}

// Steps past the fade-in, so the level's own update runs from the next step on.
void waitFadeIn(Harness& h, PlayState* level) {
  // ASSERT_TRUE needs a void function; if it fails, it returns from this helper, and the calling
  // test carries on.
  ASSERT_TRUE(h.stepUntil([&] { return level->subState() == nullptr; }, 60));
}

// Checks columns x - radius up to but not including x + radius, and the same for rows, clamped to
// the map; for example, radius 3 at (10, 10) checks columns and rows 7 to 12. Floor means tile
// index 0, and a range clamped to nothing counts as floor.
bool squareIsFloor(const engine::Tilemap& map, int x, int y, int radius) {
  for (int r = std::max(0, y - radius); r < std::min(map.heightInTiles(), y + radius); ++r)
    for (int c = std::max(0, x - radius); c < std::min(map.widthInTiles(), x + radius); ++c)
      if (map.getTile(c, r) != 0) return false;
  return true;
}

// Moves the player one step's worth into the cell at (col, row) from its left neighbour.
void walkInto(PlayState* level, double targetX, double targetY) {
  // Clearing the path leaves the set velocity as the only motion: 224 pixels per second to the
  // right, toward the target cell.
  level->pobi->reset(targetX - CELL, targetY);
  level->pobi->path.reset();
  level->pobi->velocity = {224, 0};
}

// The constructor only stores its arguments: it builds no map (the walls are 0 wide) and no
// player. The default constructor gives level 1 and a fresh upgrade record.
TEST(PlayStateTest, ConstructorOnlyStores) {
  Harness h;
  auto carried = std::make_shared<play::Upgrades>();
  carried->power = 3;
  PlayState withRecord(4, carried);
  EXPECT_EQ(withRecord.size, 4);
  EXPECT_EQ(withRecord.upgrades, carried);
  EXPECT_FALSE(withRecord.gameOver);
  EXPECT_EQ(withRecord.enemyQty, 0);
  EXPECT_EQ(withRecord.pobi, nullptr);
  EXPECT_EQ(withRecord.walls->widthInTiles(), 0);

  // This must come before `fresh` is built, because the default upgrade record takes its health
  // from the "lives" key: 3 here, so health is 3.0.
  Game::load();
  Game::data->set("lives", engine::Value(3));
  PlayState fresh;
  EXPECT_EQ(fresh.size, 1);
  ASSERT_NE(fresh.upgrades, nullptr);
  EXPECT_EQ(fresh.upgrades->power, 1);
  EXPECT_FALSE(fresh.upgrades->cluster || fresh.upgrades->shaped || fresh.upgrades->launch);
  EXPECT_DOUBLE_EQ(fresh.upgrades->health, 3.0);
}

TEST(PlayStateTest, RoomSizesGrowWithTheLevel) {
  Harness h;
  struct Case {
    int size, low, high;
  };
  // Level 1 keeps both sides within 40 to 50 cells and level 10 allows up to 220. Each size runs
  // three times because the size is drawn at random, and there are always two enemies per level
  // size.
  for (const Case c : {Case{1, 40, 50}, Case{2, 50, 60}, Case{4, 50, 100}, Case{10, 50, 220}}) {
    for (int run = 0; run < 3; ++run) {
      PlayState* level = enterLevel(h, c.size);
      ASSERT_NE(level, nullptr);
      SCOPED_TRACE(testing::Message() << "level " << c.size << " run " << run);
      EXPECT_GE(level->roomWidth, c.low);
      EXPECT_LE(level->roomWidth, c.high);
      EXPECT_GE(level->roomHeight, c.low);
      EXPECT_LE(level->roomHeight, c.high);
      EXPECT_EQ(level->walls->widthInTiles(), level->roomWidth);
      EXPECT_EQ(level->walls->heightInTiles(), level->roomHeight);
      EXPECT_EQ(level->enemyQty, 2 * c.size);
    }
  }
}

TEST(PlayStateTest, PlayerExitAndChestsStandOnCarvedFloor) {
  Harness h;
  for (int size : {1, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "level " << size);
    PlayState* level = enterLevel(h, size);
    ASSERT_NE(level, nullptr);
    const auto& map = *level->walls;

    // Integer division gives the cell. The next check requires x to sit exactly on that cell's
    // corner, with no fractional offset.
    const int pc = static_cast<int>(level->pobi->x) / CELL;
    const int pr = static_cast<int>(level->pobi->y) / CELL;
    EXPECT_EQ(level->pobi->x, pc * CELL);
    EXPECT_GE(pc, 2);
    EXPECT_LE(pc, level->roomWidth - 2);
    EXPECT_GE(pr, 2);
    EXPECT_LE(pr, level->roomHeight - 2);
    EXPECT_TRUE(squareIsFloor(map, pc, pr, 3));

    ASSERT_NE(level->hole, nullptr);
    // Below level 5 the exit is the hole itself.
    EXPECT_EQ(level->exit, level->hole);
    const int hc = static_cast<int>(level->hole->x) / CELL;
    const int hr = static_cast<int>(level->hole->y) / CELL;
    EXPECT_GE(hc, 5);
    EXPECT_LE(hc, level->roomWidth - 5);
    EXPECT_GE(hr, 5);
    EXPECT_LE(hr, level->roomHeight - 5);
    EXPECT_TRUE(squareIsFloor(map, hc, hr, 3));
    EXPECT_TRUE(level->hole->immovable);
    EXPECT_TRUE(level->hole->alive);

    int chests = 0;
    // One chest per level size, each on floor of radius 2 around its cell.
    level->chestGroup->forEachAlive([&](play::Chest* chest) {
      ++chests;
      EXPECT_TRUE(
          squareIsFloor(map, static_cast<int>(chest->x) / CELL, static_cast<int>(chest->y) / CELL, 2));
    });
    EXPECT_EQ(chests, size);
  }
}

// The way out is drawn away from Pobi: more than half a screen's width, in cells, from his start.
TEST(PlayStateTest, ExitLiesFarFromPobisStartWhateverTheSeed) {
  Harness h;
  // Pinned to 15 so the distance check below measures against a known value. For example, an exit
  // 10 columns right and 12 rows down is about 15.6 cells away and passes.
  const double minCells = engine::Game::areaWidth() / CELL / 2.0;
  ASSERT_DOUBLE_EQ(minCells, 15.0);
  // Level 4 keeps the hole; from level 5 Velka stands in its place.
  for (const int size : {1, 4, 5}) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << size << " seed " << seed);
      // Reseeding before each level makes every run repeatable, and SCOPED_TRACE names the seed
      // that failed.
      engine::Random::global().seed(seed);
      PlayState* level = enterLevel(h, size);
      ASSERT_NE(level, nullptr);
      ASSERT_NE(level->exit, nullptr);
      // From level 5 the exit is another object, not the hole.
      EXPECT_EQ(level->exit == level->hole, size < 5);
      const double startCol = level->pobi->x / CELL, startRow = level->pobi->y / CELL;
      const double exitCol = level->exit->x / CELL, exitRow = level->exit->y / CELL;
      EXPECT_GT(std::hypot(exitCol - startCol, exitRow - startRow), minCells)
          << "start (" << startCol << "," << startRow << "), exit (" << exitCol << "," << exitRow << ")";
    }
  }
}

TEST(PlayStateTest, RecordsDrawOrderAndCamera) {
  Harness h;
  PlayState* level = enterLevel(h, 2);
  ASSERT_NE(level, nullptr);

  const play::LevelGroups& g = level->groups;
  EXPECT_EQ(g.state, level);
  EXPECT_EQ(g.pobi, level->pobi);
  EXPECT_EQ(g.explosion, level->explosionGroup);
  EXPECT_EQ(g.gem, level->gemGroup);
  EXPECT_EQ(g.bomb, level->bombGroup);
  EXPECT_EQ(g.character, level->characterGroup);
  EXPECT_EQ(g.wall, level->walls);
  EXPECT_EQ(g.tileData, &PlayState::tileData);
  ASSERT_NE(level->enemyGroup, nullptr);
  EXPECT_EQ(g.enemyGroup, level->enemyGroup);
  // The player's own record was made before it existed.
  EXPECT_EQ(level->pobi->groups.pobi, nullptr);
  EXPECT_EQ(level->pobi->groups.wall, level->walls);
  EXPECT_EQ(level->pobi->groups.enemyGroup, level->enemyGroup);
  EXPECT_EQ(level->pobi->upgrades, level->upgrades);

  // The members' order is the draw order: walls first, HUD last, so the HUD is drawn over
  // everything.
  const std::vector<engine::Basic*> order = {level->walls,          level->hole,           level->gemGroup,
                                             level->chestGroup,     level->bombGroup,      level->enemyGroup,
                                             level->characterGroup, level->explosionGroup, level->hud};
  EXPECT_EQ(level->members(), order);
  EXPECT_TRUE(level->characterGroup->contains(level->pobi));

  auto& camera = h.game().camera();
  EXPECT_EQ(camera.target(), level->pobi);
}

TEST(PlayStateTest, CompassOnlyWhenBought) {
  Harness h;
  Game::load();
  for (bool bought : {false, true}) {
    // The compass flag is read when the level is created, so it is set before each enterLevel.
    Game::data->set("compass", engine::Value(bought));
    PlayState* level = enterLevel(h, 1);
    ASSERT_NE(level, nullptr);
    play::CompassPointer* pointer = nullptr;
    for (engine::Basic* m : level->characterGroup->members())
      if (auto* p = dynamic_cast<play::CompassPointer*>(m)) pointer = p;
    if (!bought) {
      EXPECT_EQ(pointer, nullptr);
      continue;
    }
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->parent, level->pobi);
    EXPECT_EQ(pointer->target, level->exit);
    waitFadeIn(h, level);
    // Two steps let the character group sort its members after the fade-in.
    h.step(2);
    // The group is drawn from the smallest y up.
    const auto& members = level->characterGroup->members();
    // The dynamic_cast requires every member of the character group to be an Object.
    for (std::size_t i = 1; i < members.size(); ++i)
      EXPECT_LE(dynamic_cast<engine::Object*>(members[i - 1])->y,
                dynamic_cast<engine::Object*>(members[i])->y);
  }
}

TEST(PlayStateTest, HudShowsRoundedHealthAndWholeDice) {
  Harness h;
  Game::load();
  PlayState* level = enterLevel(h, 1);
  ASSERT_NE(level, nullptr);
  waitFadeIn(h, level);
  struct Case {
    double health;
    double dice;
    double barWidth;
    const char* count;
  };
  // A run from lives of 2^31 or more still shows its hearts; dice beyond 32 bits show in full.
  for (const Case c : {Case{1.5, 0, 280, "0"}, Case{1.49, 4.7, 140, "4"}, Case{3, 12, 420, "12"},
                       Case{2147483648.0, 4e9, 140e6, "4000000000"}}) {
    level->pobi->health = c.health;
    Game::data->set("dice", engine::Value(c.dice));
    // One step lets the HUD's update read the new health and dice values.
    h.step();
    EXPECT_EQ(level->hud->health->width, c.barWidth) << c.health;
    EXPECT_EQ(level->hud->diceQty->text(), c.count) << c.dice;
  }
}

TEST(PlayStateTest, HoleLeadsToTheNextLevelWithTheHealthAtThatMoment) {
  Harness h;
  auto carried = std::make_shared<play::Upgrades>();
  carried->power = 2;
  PlayState* level = enterLevel(h, 3, carried);
  ASSERT_NE(level, nullptr);
  waitFadeIn(h, level);
  level->pobi->health = 1.5;
  // Health is set before walking in, so the value carried out must be the one held at the moment
  // of touching the hole.
  walkInto(level, level->hole->x, level->hole->y);
  h.step();
  EXPECT_DOUBLE_EQ(carried->health, 1.5);
  EXPECT_TRUE(level->exiting());

  // Up to 60 steps for the level to fade out; the next state gets level number size + 1 and the
  // same upgrade object.
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<LevelTransitionState>() != nullptr; }, 60));
  auto* next = h.stateAs<LevelTransitionState>();
  EXPECT_EQ(next->levelNumber, 4);
  EXPECT_EQ(next->size, 4);
  EXPECT_EQ(next->upgrades, carried);
}

TEST(PlayStateTest, ChestOpensTheUpgradeOverlayOnTheSharedRecord) {
  Harness h;
  Game::load();
  PlayState* level = enterLevel(h, 1);
  ASSERT_NE(level, nullptr);
  waitFadeIn(h, level);
  play::Chest* chest = level->chestGroup->getFirstAlive();
  ASSERT_NE(chest, nullptr);
  // A copy taken before the chest is opened, so the changes made on opening it can be compared
  // field by field.
  const auto before = *level->upgrades;
  const double diceBefore = Game::data->get("dice").toFloat();
  walkInto(level, chest->x, chest->y);
  h.step();
  EXPECT_FALSE(chest->alive);
  auto* overlay = dynamic_cast<play::UpgradeSubState*>(level->subState());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getUpgrades(), level->upgrades);
  EXPECT_EQ(level->pobi->upgrades, level->upgrades);
  const auto& after = *level->upgrades;
  // An opened chest either changes an upgrade or adds dice, so at least one of these must differ.
  const bool changed = after.power != before.power || after.cluster != before.cluster ||
                       after.shaped != before.shaped || after.launch != before.launch ||
                       Game::data->get("dice").toFloat() > diceBefore;
  EXPECT_TRUE(changed);
}

TEST(PlayStateTest, DeathIsHandledOnce) {
  Harness h;
  PlayState* level = enterLevel(h, 1);
  ASSERT_NE(level, nullptr);
  waitFadeIn(h, level);
  h.step();
  EXPECT_FALSE(level->gameOver);
  engine::SoundSystem& sound = h.game().sound();
  // Music must already be playing and audible, or the fade checks below would prove nothing.
  ASSERT_TRUE(sound.musicPlaying());
  const std::string music = sound.currentMusicPath();
  const double before = sound.musicVolume();
  ASSERT_GT(before, 0);
  level->pobi->kill();
  h.step();
  EXPECT_TRUE(level->gameOver);
  EXPECT_TRUE(sound.musicFading());
  // One fade of a second: half way down after half a second. Handling the death again in every step
  // would restart the fade from where it stands, leaving the music well above half.
  h.step(30);
  EXPECT_NEAR(sound.musicVolume(), before * 0.5, before * 0.02);
  // 30 + 31 = 61 steps, just past one second at 60 steps per second, so the fade must be over.
  h.step(31);
  EXPECT_FALSE(sound.musicFading());
  EXPECT_EQ(sound.musicVolume(), 0);
  EXPECT_EQ(sound.currentMusicPath(), music);  // faded, not stopped
  EXPECT_TRUE(level->gameOver);
  // The level stays current after death; no state switch has happened yet.
  EXPECT_EQ(h.stateAs<PlayState>(), level);
}

}  // namespace
