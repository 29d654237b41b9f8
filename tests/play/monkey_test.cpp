// A seeded monkey plays the real game from the title screen: random presses
// of every game key for a minute of game time. Nothing may crash, and the
// game's own invariants must hold throughout.
#include <gtest/gtest.h>

#include <string>

#include "engine/game.hpp"
#include "engine/keyboard.hpp"
#include "engine/random.hpp"
#include "engine/text.hpp"
#include "engine/tilemap.hpp"
#include "hub/hub_state.hpp"
#include "play/enemy.hpp"
#include "play/hud.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

namespace {

class MonkeyTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MonkeyTest, RandomPlayNeverBreaksTheGame) {
  Harness::Options options;
  options.seed = GetParam();
  Harness h(options);
  // The monkey has its own dice, so the game's seeded sequence stays the game's.
  engine::Random monkey(GetParam() * 7919 + 1);
  const int keys[] = {engine::Key::UP,    engine::Key::DOWN,  engine::Key::LEFT,   engine::Key::RIGHT,
                      engine::Key::SPACE, engine::Key::ENTER, engine::Key::ESCAPE, engine::Key::CONTROL};
  bool down[std::size(keys)] = {};
  int levelsSeen = 0;
  int hubsSeen = 0;
  int enemyStepsInView = 0;
  play::PlayState* lastLevel = nullptr;
  hub::HubState* lastHub = nullptr;

  h.tapKey(engine::Key::SPACE);  // Play
  for (int step = 0; step < 3600; ++step) {
    // A new player wakes in the hub, far from the cave: after twenty seconds the monkey is carried down.
    if (step == 1200 && levelsSeen == 0) h.game().switchState(std::make_unique<play::PlayState>(1));
    const int k = monkey.intBetween(0, static_cast<int>(std::size(keys)) - 1);
    if (monkey.chance(30)) {
      if (down[k])
        h.input().keyUp(keys[k]);
      else
        h.input().keyDown(keys[k]);
      down[k] = !down[k];
    }
    h.step();
    if (step % 97 == 0) h.draw();

    ASSERT_NE(h.state(), nullptr);
    if (auto* level = h.stateAs<play::PlayState>()) {
      if (level != lastLevel) {
        lastLevel = level;
        ++levelsSeen;
      }
      const play::Pobi* pobi = level->pobi;
      ASSERT_NE(pobi, nullptr);
      // Pobi never leaves the map.
      EXPECT_GE(pobi->x, 0);
      EXPECT_GE(pobi->y, 0);
      EXPECT_LE(pobi->x + pobi->width, level->walls->width);
      EXPECT_LE(pobi->y + pobi->height, level->walls->height);
      // Enemies stay on the map, never more than the level keeps.
      EXPECT_LE(level->enemyGroup->countLiving(), level->enemyQty);
      level->enemyGroup->forEachAlive([&](const play::Enemy* e) {
        EXPECT_GE(e->x, 0);
        EXPECT_GE(e->y, 0);
        EXPECT_LE(e->x + e->width, level->walls->width);
        EXPECT_LE(e->y + e->height, level->walls->height);
        if (e->canSeePobi) ++enemyStepsInView;
      });
      ASSERT_NE(Game::data, nullptr);
      // The heads-up display shows the record's dice in the same step they change.
      ASSERT_NE(level->hud, nullptr);
      EXPECT_EQ(level->hud->diceQty->text(),
                std::to_string(static_cast<long long>(Game::data->get("dice").toFloat())));
    }
    if (auto* home = h.stateAs<hub::HubState>()) {
      if (home != lastHub) {
        lastHub = home;
        ++hubsSeen;
      }
      const play::Pobi* pobi = home->pobi;
      ASSERT_NE(pobi, nullptr);
      EXPECT_GE(pobi->x, 0);
      EXPECT_GE(pobi->y, 0);
      EXPECT_LE(pobi->x + pobi->width, home->tileMap->width);
      EXPECT_LE(pobi->y + pobi->height, home->tileMap->height);
      // Nobody dies at home.
      EXPECT_TRUE(pobi->alive);
      EXPECT_GE(pobi->health, 1.0);
    }
  }
  EXPECT_GE(hubsSeen, 1) << "Play never reached the hub";
  EXPECT_GE(levelsSeen, 1) << "the monkey never reached a cave";
  RecordProperty("enemyStepsInView", enemyStepsInView);
  // The first seed's run walks into enemies that see Pobi, so it tests them too.
  if (GetParam() == 1u) {
    EXPECT_GT(enemyStepsInView, 0) << "this seed no longer meets an enemy; pick one that does";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
