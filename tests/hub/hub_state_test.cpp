/*
 * Drives HubState through the test Harness. Each test builds a hub with an optional HubContext,
 * switches to it and steps frames, then checks Game::data, the save file at the game slot's path,
 * the tile map, music, Pobi's health, bombs, the level entrance, the camera and the settings menu.
 * The fixture's enter switches state and waits until the hub is current, and waitFadeIn then waits
 * for the fade-in sub-state to close. Checks on the hub's own update therefore come after both.
 * Tests that look at the disk remove the save file first, so any file found was written by the
 * code under test.
 */
#include "hub/hub_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/save_slot.hpp"
#include "engine/sound_system.hpp"
#include "engine/text.hpp"
#include "engine/tilemap.hpp"
#include "engine/types.hpp"
#include "hub/hub_tile_data.hpp"
#include "play/bomb.hpp"
#include "play/hole.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/button.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/settings_sub_state.hpp"
#include "support/harness.hpp"

namespace {

using engine::Value;
using hub::HubState;
using play::HubContext;

// Returns the whole file as bytes, or nullopt when it cannot be opened; the tests use nullopt to
// tell that no save was written.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HubStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game::load();
    savePath = engine::SaveSlot::game().path();
  }

  // Switches to the hub and runs until it is the current screen (its create has run).
  HubState* enter(std::optional<HubContext> context) {
    // The raw pointer is taken before ownership moves into the game, so the lambda can compare it
    // by identity with the current state.
    auto made = std::make_unique<HubState>(context);
    HubState* hub = made.get();
    h.game().switchState(std::move(made));
    // Gives up after 60 steps and returns nullptr, which each caller checks with ASSERT_NE before
    // touching the hub.
    return h.stepUntil([&] { return h.state() == hub; }, 60) ? hub : nullptr;
  }

  // Runs until the fade-in has ended, so the hub's own update runs from the next step on.
  void waitFadeIn(HubState* hub) {
    ASSERT_TRUE(h.stepUntil([&] { return hub->subState() == nullptr; }, 60));
  }

  Harness h;
  std::string savePath;
};

TEST_F(HubStateTest, ContextDecidesAttemptsSaveAndStartCell) {
  struct Case {
    const char* what;
    std::optional<HubContext> context;
    double attemptsAfter;
    bool saved;
    double x, y;
  };
  // Positions are pixels on 64-pixel tiles. 384 is 6 × 64, so a new game or no context starts on
  // cell (6, 6), and 2368, 640 is cell (37, 10) for a respawn; both cells are in the walkable list
  // of the map test. Only a respawn counts an attempt (3 → 4) and writes the file.
  const std::vector<Case> cases = {
      {"no context", std::nullopt, 3, false, 384, 384},
      {"new game", HubContext::NEW_GAME, 3, false, 384, 384},
      {"respawn", HubContext::RESPAWN, 4, true, 2368, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is removed for each case, so has_value below shows whether this case's constructor
    // wrote it.
    std::filesystem::remove(savePath);
    Game::data->set("attempts", Value(3));
    auto hub = std::make_unique<HubState>(c.context);
    // Counted and saved by the constructor, before the screen is shown.
    EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), c.attemptsAfter);
    // An empty context is stored as NEW_GAME.
    EXPECT_EQ(hub->context, c.context.value_or(HubContext::NEW_GAME));
    const std::optional<std::string> file = readFile(savePath);
    EXPECT_EQ(file.has_value(), c.saved);
    if (c.saved) {
      // After the respawn increment the count is stored as a float, not as the int the test set.
      EXPECT_TRUE(Game::data->get("attempts").isFloat());
      EXPECT_NE(file->find("attemptsi4"), std::string::npos) << *file;
    }
    // enter builds a second hub, so for the respawn case the constructor counts once more; only
    // position and context are checked here.
    HubState* shown = enter(c.context);
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(shown->pobi->x, c.x);
    EXPECT_DOUBLE_EQ(shown->pobi->y, c.y);
    EXPECT_EQ(shown->context, c.context.value_or(HubContext::NEW_GAME));
  }
}

TEST_F(HubStateTest, RespawnSavesOncePerHubAndCountsAnAbsentAttemptAsZero) {
  // With the key removed the constructor counts from zero, so the first respawn leaves 1.
  Game::data->remove("attempts");
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), 1.0);
  ASSERT_TRUE(readFile(savePath).has_value());

  // Nothing after the constructor writes again: not create, not the fade-in, not the steps.
  std::filesystem::remove(savePath);
  waitFadeIn(hub);
  // Sixty more frames after the fade-in cover the hub's own update, which must not save.
  h.step(60);
  EXPECT_FALSE(readFile(savePath).has_value());
  EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), 1.0);

  // A second hub is a second attempt.
  HubState* again = enter(HubContext::RESPAWN);
  ASSERT_NE(again, nullptr);
  EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), 2.0);
  EXPECT_TRUE(readFile(savePath).has_value());
}

TEST_F(HubStateTest, TheSavedRecordIsTheSlotsOwn) {
  // A brand-new record reaches the disk at the first respawn and stays the slot's data.
  Game::data->set("dice", Value(17));
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  // The record stored in the slot under Game::SLOT_KEY must be the very object Game::data holds,
  // not a copy.
  const auto slotData = engine::SaveSlot::game().data();
  ASSERT_NE(slotData, nullptr);
  EXPECT_EQ(slotData->get(Game::SLOT_KEY).asRecord(), Game::data);
  const std::optional<std::string> file = readFile(savePath);
  ASSERT_TRUE(file.has_value());
  // The dice value set before entering must reach the file, which shows the whole record is
  // written.
  EXPECT_NE(file->find("dicei17"), std::string::npos) << *file;
}

TEST_F(HubStateTest, MapFromThePictureWithWalkableFixedCells) {
  HubState* hub = enter(HubContext::NEW_GAME);
  ASSERT_NE(hub, nullptr);
  const engine::Tilemap& map = *hub->tileMap;
  // At least 45 × 11 tiles, enough for the cells checked below; the largest are column 44 and row
  // 10.
  EXPECT_GE(map.widthInTiles(), 45);
  EXPECT_GE(map.heightInTiles(), 11);
  const std::vector<std::pair<int, int>> cells = {{6, 6}, {37, 10}, {44, 10}, {27, 9}, {7, 6}, {38, 8}};
  for (auto [c, r] : cells) {
    // Values below COLLIDE_INDEX are floor. Each fixed cell must hold floor and collide on no
    // side; these cells include both start cells and the hole's cell.
    EXPECT_LT(map.getTile(c, r), hub::HubTileData::COLLIDE_INDEX) << c << "," << r;
    EXPECT_EQ(map.getTileCollisions(map.getTile(c, r)), engine::dir::NONE);
  }
  for (int value = 0; value <= 6; ++value)
    EXPECT_EQ(map.getTileCollisions(value) != engine::dir::NONE, value >= 3) << value;
  // 2816 is 44 × 64 and 640 is 10 × 64, which puts the hole on cell (44, 10) from the list above.
  EXPECT_DOUBLE_EQ(hub->hole->x, 2816);
  EXPECT_DOUBLE_EQ(hub->hole->y, 640);
  EXPECT_TRUE(hub->hole->immovable);
}

TEST_F(HubStateTest, MusicIsTheHubTuneFadingIn) {
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  auto& sound = h.game().sound();
  // Without an audio device the music checks cannot run, so the test is skipped rather than
  // failed.
  if (!sound.ready()) GTEST_SKIP() << "no audio device";
  EXPECT_EQ(sound.currentMusicPath(), HubState::MUSIC);
  // The volume starts below 0.2 and is back at exactly 1.0 within 70 steps.
  EXPECT_LT(sound.musicVolume(), 0.2);
  h.step(70);
  EXPECT_DOUBLE_EQ(sound.musicVolume(), 1.0);
}

TEST_F(HubStateTest, HealthNeverStaysBelowTwo) {
  struct Case {
    const char* what;
    std::optional<double> lives;
    double after;
  };
  // Absent lives or one life are raised to two at the first hub update; two is kept, and four
  // stays four.
  const std::vector<Case> cases = {
      {"absent lives", std::nullopt, 2.0}, {"one life", 1.0, 2.0}, {"two", 2.0, 2.0}, {"four", 4.0, 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lives)
      Game::data->set("lives", Value(*c.lives));
    else
      Game::data->remove("lives");
    HubState* hub = enter(HubContext::RESPAWN);
    ASSERT_NE(hub, nullptr);
    waitFadeIn(hub);
    // One step after the fade-in is the first run of the hub's own update, which applies the
    // floor.
    h.step();
    EXPECT_DOUBLE_EQ(hub->pobi->health, c.after);
  }

  // A hit never leaves Pobi below the floor at the end of a step.
  Game::data->set("lives", Value(2));
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  waitFadeIn(hub);
  h.step();
  // hurt(1) takes health from 2 to 1 at once; the next step lifts it back to 2, and Pobi is still
  // alive.
  hub->pobi->hurt(1);
  EXPECT_DOUBLE_EQ(hub->pobi->health, 1.0);
  h.step();
  EXPECT_DOUBLE_EQ(hub->pobi->health, 2.0);
  EXPECT_TRUE(hub->pobi->alive);
}

TEST_F(HubStateTest, BlastBreaksOnlyTheRockAndDropsNoDie) {
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  waitFadeIn(hub);
  h.step();
  play::Pobi* pobi = hub->pobi;
  // The three tiles are set around the cell Pobi occupies after the first update, so the blast
  // centred there reaches all three.
  const int c = pobi->cellX, r = pobi->cellY;
  engine::Tilemap& map = *hub->tileMap;
  // Rock to the left, a boulder above, a tree below; the blast reaches one cell each way.
  map.setTile(c - 1, r, 6);
  map.setTile(c, r - 1, 5);
  map.setTile(c, r + 1, 3);
  // SPACE drops one bomb, seen as one living member of bombGroup.
  h.tapKey(engine::Key::SPACE);
  ASSERT_EQ(hub->bombGroup->countLiving(), 1);
  // 180 steps leave time for the bomb to go off.
  h.step(3 * 60);
  // Only the rock breaks, and it breaks to floor 0, since it is the one index with a strength in
  // HubTileData. The hub drops no gem, and Pobi keeps at least the floor of two.
  EXPECT_EQ(map.getTile(c - 1, r), 0);
  EXPECT_EQ(map.getTile(c, r - 1), 5);
  EXPECT_EQ(map.getTile(c, r + 1), 3);
  EXPECT_EQ(hub->gemGroup->length(), 0u);
  EXPECT_GE(pobi->health, 2.0);
}

TEST_F(HubStateTest, TheEntranceStartsLevelOneWithFreshUpgrades) {
  Game::data->set("lives", Value(3));
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  waitFadeIn(hub);
  hub->pobi->upgrades->power = 4;
  hub->pobi->upgrades->cluster = true;
  hub->pobi->health = 2.5;
  // The path runs straight east from the respawn cell into the entrance.
  h.input().keyDown(engine::Key::RIGHT);
  // Starts as a null of the target type; the lambda fills it in once the transition becomes
  // current.
  auto* transition = static_cast<LevelTransitionState*>(nullptr);
  ASSERT_TRUE(h.stepUntil(
      [&] {
        transition = h.stateAs<LevelTransitionState>();
        return transition != nullptr;
      },
      600));
  h.input().keyUp(engine::Key::RIGHT);
  // The entrance leads to level 1 at size 1 and passes no upgrades, so the level builds its own.
  EXPECT_EQ(transition->levelNumber, 1);
  EXPECT_EQ(transition->size, 1);
  EXPECT_EQ(transition->upgrades, nullptr);

  play::PlayState* level = nullptr;
  ASSERT_TRUE(h.stepUntil(
      [&] {
        level = h.stateAs<play::PlayState>();
        return level != nullptr;
      },
      600));
  // The power, cluster and health set on Pobi are not carried over. The level starts with power 1,
  // no cluster and health taken from lives, 3.
  EXPECT_EQ(level->upgrades->power, 1);
  EXPECT_FALSE(level->upgrades->cluster);
  EXPECT_DOUBLE_EQ(level->upgrades->health, 3.0);
}

TEST_F(HubStateTest, CameraIsBoundToTheMap) {
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  waitFadeIn(hub);
  h.step(2);
  const engine::Camera& cam = h.game().camera();
  // Map size in pixels from the 64-pixel tiles; the 1e-9 allows for rounding at the edge.
  const double mapW = hub->tileMap->widthInTiles() * 64.0;
  const double mapH = hub->tileMap->heightInTiles() * 64.0;
  EXPECT_GE(cam.scroll.x, 0);
  EXPECT_LE(cam.scroll.x + cam.width, mapW + 1e-9);
  EXPECT_GE(cam.scroll.y, 0);
  EXPECT_LE(cam.scroll.y + cam.height, mapH + 1e-9);
  // Pobi at the respawn cell is in view.
  EXPECT_GE(hub->pobi->x, cam.scroll.x);
  // Pobi's right edge, 64 pixels on from x, must be in view too.
  EXPECT_LE(hub->pobi->x + 64, cam.scroll.x + cam.width);
}

TEST_F(HubStateTest, MenuOpensTheSettingsWithoutRestart) {
  HubState* hub = enter(HubContext::RESPAWN);
  ASSERT_NE(hub, nullptr);
  waitFadeIn(hub);
  h.step();
  h.tapKey(engine::Key::ESCAPE);
  auto* settings = dynamic_cast<SettingsSubState*>(hub->subState());
  ASSERT_NE(settings, nullptr);
  // inCave false is the hub's variant of the menu, which lists exactly these four buttons.
  EXPECT_FALSE(settings->inCave);
  std::vector<std::string> labels;
  for (const Button* b : settings->buttons) labels.push_back(b->label->text());
  EXPECT_EQ(labels, (std::vector<std::string>{"Continue", "Fullscreen", "Credits", "Quit"}));
  // The hub is frozen underneath.
  const double x = hub->pobi->x;
  h.input().keyDown(engine::Key::LEFT);
  h.step(30);
  h.input().keyUp(engine::Key::LEFT);
  EXPECT_DOUBLE_EQ(hub->pobi->x, x);
}

}  // namespace
