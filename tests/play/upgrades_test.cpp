#include "play/upgrades.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/record.hpp"
#include "shell/game.hpp"

namespace {

// A run's health comes from the saved lives; a save that has none (or nonsense) must not start a run
// with no hearts, where the first touch ends it.
TEST(UpgradesDefaultTest, HealthFollowsTheSavedLivesOrTheUsualTwo) {
  struct Case {
    const char* name;
    bool hasKey;
    engine::Value lives;
    double health;
  };
  const std::vector<Case> cases = {
      {"saved 3", true, engine::Value(3), 3.0},
      {"saved 4.0 after a purchase", true, engine::Value(4.0), 4.0},
      {"saved 1", true, engine::Value(1), 1.0},
      {"absent", false, engine::Value(), 2.0},
      {"null", true, engine::Value(), 2.0},
      {"text", true, engine::Value(std::string("many")), 2.0},
      {"infinite", true, engine::Value(std::numeric_limits<double>::infinity()), 2.0},
      {"not a number", true, engine::Value(std::nan("")), 2.0},
      // Beyond what a health figure converts from, held to the bound.
      {"2^31", true, engine::Value(2147483648.0), Game::LIVES_BOUND},
      {"1e300", true, engine::Value(1e300), Game::LIVES_BOUND},
      {"-1e300", true, engine::Value(-1e300), -Game::LIVES_BOUND},
      {"the bound itself", true, engine::Value(Game::LIVES_BOUND), Game::LIVES_BOUND},
  };
  const auto saved = Game::data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game::data = engine::Record::make({{"dice", engine::Value(3)}});
    if (c.hasKey) Game::data->set("lives", c.lives);
    EXPECT_EQ(play::Upgrades::makeDefault()->health, c.health);
  }
  Game::data = nullptr;
  EXPECT_EQ(play::Upgrades::makeDefault()->health, 2.0);
  Game::data = saved;
}

}  // namespace
