#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/game.hpp"
#include "engine/tilemap.hpp"
#include "play/chest.hpp"
#include "play/enemy.hpp"
#include "play/play_state.hpp"
#include "play/pobi.hpp"
#include "shell/game.hpp"
#include "support/harness.hpp"

// The first cave, running, with its chests and enemies gone and a square of floor `clear` cells around
// Pobi in every direction, so each test places what it needs. Game::data is loaded before the level
// starts so a test can set values the level reads on the way in.
class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override { Game::load(); }

  void openLevel(int clear) {
    h.game().switchState(std::make_unique<play::PlayState>(1, nullptr));
    ASSERT_TRUE(h.stepUntil([&] { return h.stateAs<play::PlayState>() != nullptr; }, 60));
    level = h.stateAs<play::PlayState>();
    ASSERT_TRUE(h.stepUntil([&] { return level->subState() == nullptr; }, 60));
    pobi = level->pobi;
    col = pobi->cellX;
    row = pobi->cellY;
    level->chestGroup->forEachAlive([](play::Chest* c) { c->kill(); });
    level->enemyGroup->forEachAlive([](play::Enemy* e) { e->kill(); });
    // Only the enemies a test places, unless it asks for more.
    level->enemyQty = 0;
    for (int r = row - clear; r <= row + clear; ++r)
      for (int c = col - clear; c <= col + clear; ++c) level->walls->setTile(c, r, 0);
  }

  Harness h;
  play::PlayState* level = nullptr;
  play::Pobi* pobi = nullptr;
  int col = 0;
  int row = 0;
};
