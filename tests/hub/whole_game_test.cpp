// A whole first game through the real game loop and the real inputs: the title, the opening scene,
// Lirrel's greeting, Tavren, the shop, the cave, death, Restart, the hub again with the record on disk,
// and then, from a prepared record with the ring, Velka, the ending and the title screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "chat/chat_sub_state.hpp"
#include "chat/ending_cutscene.hpp"
#include "chat/opening_cutscene.hpp"
#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/record.hpp"
#include "engine/save_slot.hpp"
#include "engine/text.hpp"
#include "engine/unserializer.hpp"
#include "hub/hub_state.hpp"
#include "hub/shop_line.hpp"
#include "hub/shop_sub_state.hpp"
#include "play/game_over_sub_state.hpp"
#include "play/hub_context.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "play/velka.hpp"
#include "shell/game.hpp"
#include "shell/level_transition_state.hpp"
#include "shell/title_state.hpp"
#include "support/harness.hpp"

namespace {

namespace Key = engine::Key;

constexpr int CELL = 64;

// The record as the save file on disk holds it, or null.
std::shared_ptr<engine::Record> recordOnDisk() {
  std::ifstream in(engine::SaveSlot::game().path(), std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<engine::Value> parsed = engine::Unserializer::parse(text.str());
  if (!parsed || !parsed->isRecord()) return nullptr;
  return parsed->asRecord()->get(Game::SLOT_KEY).asRecord();
}

class WholeGameTest : public ::testing::Test {
 protected:
  // Holds skip until the predicate holds; talks run through at a line per couple of steps.
  bool skipUntil(const std::function<bool()>& done, int maxSteps = 600) {
    h.input().keyDown(Key::CONTROL);
    const bool ok = h.stepUntil(done, maxSteps);
    h.input().keyUp(Key::CONTROL);
    h.step();
    return ok;
  }

  // Walks cell by cell with taps of the arrow key, each step finished before the next tap.
  void walk(hub::HubState* home, int key, int cells) {
    const int dx = key == Key::RIGHT ? 1 : key == Key::LEFT ? -1 : 0;
    const int dy = key == Key::DOWN ? 1 : key == Key::UP ? -1 : 0;
    for (int i = 0; i < cells; ++i) {
      play::Pobi* pobi = home->pobi;
      const double tx = std::round(pobi->x / CELL + dx) * CELL;
      const double ty = std::round(pobi->y / CELL + dy) * CELL;
      h.tapKey(key);
      ASSERT_TRUE(h.stepUntil(
          [&] { return pobi->x == tx && pobi->y == ty && pobi->velocity.x == 0 && pobi->velocity.y == 0; },
          60))
          << "stuck at " << pobi->x / CELL << "," << pobi->y / CELL;
    }
  }

  template <class T>
  T* overlayOf(engine::State* screen) {
    return screen ? dynamic_cast<T*>(screen->subState()) : nullptr;
  }

  Harness h;
};

TEST_F(WholeGameTest, AFirstGameFromTheTitleToTheHubAgainAndOnToTheEnding) {
  // Title: Play with a fresh save folder leads to the opening scene.
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<TitleState>() != nullptr; }, 120));
  h.step(5);
  h.tapKey(Key::SPACE);
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<chat::OpeningCutscene>() != nullptr; }, 60));
  ASSERT_NE(Game::data, nullptr);
  EXPECT_EQ(recordOnDisk(), nullptr) << "a new record is not written before the first respawn";

  // The scene closes into the hub; Lirrel's greeting opens by itself when the fade-in ends.
  ASSERT_TRUE(skipUntil([&] { return h.stateAs<hub::HubState>() != nullptr; }, 120));
  auto* home = h.stateAs<hub::HubState>();
  EXPECT_EQ(home->context, play::HubContext::NEW_GAME);
  EXPECT_DOUBLE_EQ(home->pobi->x, 6 * CELL);
  chat::ChatSubState* greeting = nullptr;
  ASSERT_TRUE(h.stepUntil([&] { return (greeting = overlayOf<chat::ChatSubState>(home)) != nullptr; }, 60));
  EXPECT_EQ(greeting->lines.size(), 11u);
  EXPECT_DOUBLE_EQ(Game::data->get("lirrelTalk").toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(Game::data->get("attempts").toFloat(), 0.0);
  ASSERT_TRUE(skipUntil([&] { return home->subState() == nullptr; }));

  // Out of the house and along the path, up to the cell below Tavren.
  walk(home, Key::DOWN, 1);
  walk(home, Key::RIGHT, 16);
  walk(home, Key::DOWN, 3);
  walk(home, Key::RIGHT, 15);
  walk(home, Key::UP, 1);
  walk(home, Key::RIGHT, 1);
  ASSERT_EQ(home->pobi->cellX, 38);
  ASSERT_EQ(home->pobi->cellY, 9);
  h.tapKey(Key::SPACE);
  auto* tavrenTalk = overlayOf<chat::ChatSubState>(home);
  ASSERT_NE(tavrenTalk, nullptr);
  EXPECT_EQ(tavrenTalk->lines.front().what, "Hello!");
  ASSERT_TRUE(skipUntil([&] { return home->subState() == nullptr; }));
  EXPECT_DOUBLE_EQ(Game::data->get("tavrenTalk").toFloat(), 1.0);

  // Dice found on the way; then west along the grass to Shoon's right.
  Game::data->set("dice", engine::Value(25));
  walk(home, Key::LEFT, 10);
  h.tapKey(Key::SPACE);
  auto* intro = overlayOf<chat::ChatSubState>(home);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->lines.size(), 8u);
  hub::ShopSubState* shop = nullptr;
  ASSERT_TRUE(skipUntil([&] { return (shop = overlayOf<hub::ShopSubState>(home)) != nullptr; }));
  h.step(2);
  // Extra Life is focused first; Move Speed is one down.
  h.tapKey(Key::SPACE);
  EXPECT_EQ(Game::data->get("dice").toInt(), 20);
  EXPECT_DOUBLE_EQ(Game::data->get("lives").toFloat(), 3.0);
  h.tapKey(Key::DOWN);
  h.tapKey(Key::SPACE);
  EXPECT_EQ(Game::data->get("dice").toInt(), 0);
  EXPECT_DOUBLE_EQ(Game::data->get("speed").toFloat(), 1.5);
  EXPECT_EQ(shop->diceQty->text(), "0");
  for (int i = 0; i < 3; ++i) h.tapKey(Key::DOWN);
  h.tapKey(Key::SPACE);
  h.step(2);
  ASSERT_EQ(home->subState(), nullptr);

  // Down to the path and east into the cave entrance.
  walk(home, Key::DOWN, 1);
  h.input().keyDown(Key::RIGHT);
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<LevelTransitionState>() != nullptr; }, 600));
  h.input().keyUp(Key::RIGHT);
  EXPECT_EQ(h.stateAs<LevelTransitionState>()->levelNumber, 1);
  play::PlayState* level = nullptr;
  ASSERT_TRUE(h.stepUntil([&] { return (level = h.stateAs<play::PlayState>()) != nullptr; }, 600));
  EXPECT_EQ(level->size, 1);
  EXPECT_DOUBLE_EQ(level->pobi->health, 3.0);
  h.stepUntil([&] { return level->subState() == nullptr; }, 60);

  // Standing on its own bombs until the last life is gone.
  for (int bomb = 0; bomb < 6 && level->pobi->alive; ++bomb) {
    h.tapKey(Key::SPACE);
    const double before = level->pobi->health;
    h.stepUntil([&] { return level->pobi->health < before; }, 200);
    h.step(70);
  }
  ASSERT_FALSE(level->pobi->alive);
  play::GameOverSubState* over = nullptr;
  ASSERT_TRUE(h.stepUntil([&] { return (over = overlayOf<play::GameOverSubState>(level)) != nullptr; }, 30));
  ASSERT_TRUE(h.stepUntil([&] { return over->canContinue; }, 120));
  h.tapKey(Key::SPACE);

  // Back in the hub to respawn: one attempt counted and the record on disk.
  ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<hub::HubState>() != nullptr; }, 120));
  home = h.stateAs<hub::HubState>();
  EXPECT_EQ(home->context, play::HubContext::RESPAWN);
  EXPECT_DOUBLE_EQ(home->pobi->x, 37 * CELL);
  EXPECT_DOUBLE_EQ(home->pobi->y, 10 * CELL);
  const std::shared_ptr<engine::Record> saved = recordOnDisk();
  ASSERT_NE(saved, nullptr);
  EXPECT_DOUBLE_EQ(saved->get("attempts").toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(saved->get("lives").toFloat(), 3.0);
  EXPECT_DOUBLE_EQ(saved->get("speed").toFloat(), 1.5);
  EXPECT_EQ(saved->get("dice").toInt(), 0);
  EXPECT_DOUBLE_EQ(saved->get("lirrelTalk").toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(saved->get("tavrenTalk").toFloat(), 1.0);
  EXPECT_DOUBLE_EQ(saved->get("shoonTalk").toFloat(), 1.0);
  h.step(60);
  EXPECT_EQ(home->subState(), nullptr) << "no talk opens by itself on a return";

  // A prepared record that reaches Velka with the ring.
  Game::data->set("ring", engine::Value(true));
  auto upgrades = std::make_shared<play::Upgrades>();
  h.game().switchState(std::make_unique<LevelTransitionState>(5, 5, upgrades));
  ASSERT_TRUE(h.stepUntil([&] { return (level = h.stateAs<play::PlayState>()) != nullptr; }, 600));
  h.stepUntil([&] { return level->subState() == nullptr; }, 60);
  auto* velka = dynamic_cast<play::Velka*>(level->exit);
  ASSERT_NE(velka, nullptr);
  level->pobi->reset(velka->x - CELL, velka->y);
  h.step(3);
  h.tapKey(Key::SPACE);
  auto* ringTalk = overlayOf<chat::ChatSubState>(level);
  ASSERT_NE(ringTalk, nullptr);
  EXPECT_FALSE(Game::data->get("ring").toBool());
  EXPECT_TRUE(Game::data->get("ringGiven").toBool());
  ASSERT_TRUE(skipUntil([&] { return h.stateAs<chat::EndingCutscene>() != nullptr; }, 900));
  ASSERT_TRUE(skipUntil([&] { return h.stateAs<TitleState>() != nullptr; }, 300));
}

}  // namespace
