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
  play::PlayState* lastLevel = nullptr;

  h.tapKey(engine::Key::SPACE);  // Play
  for (int step = 0; step < 3600; ++step) {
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
      ASSERT_NE(Game::data, nullptr);
      // The heads-up display shows the record's dice in the same step they change.
      ASSERT_NE(level->hud, nullptr);
      EXPECT_EQ(level->hud->diceQty->text(),
                std::to_string(static_cast<long long>(Game::data->get("dice").toFloat())));
    }
  }
  EXPECT_GE(levelsSeen, 1) << "Play never reached a cave";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
