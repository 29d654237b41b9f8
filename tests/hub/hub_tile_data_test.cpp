/*
 * Checks HubTileData as plain values: which tile indices break, what a break leaves behind and
 * which step sound each index plays. Nothing here needs the game or a harness, and the sound test
 * seeds the global random source so its draws repeat.
 */
#include "hub/hub_tile_data.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/random.hpp"

namespace {

using hub::HubTileData;

// The five plain step sounds; only index 2 draws from these.
const std::set<std::string> PLAIN = {"assets/sounds/step_1.wav", "assets/sounds/step_2.wav",
                                     "assets/sounds/step_3.wav", "assets/sounds/step_4.wav",
                                     "assets/sounds/step_5.wav"};
const std::set<std::string> FOREST = {"assets/sounds/step_forest_1.wav", "assets/sounds/step_forest_2.wav",
                                      "assets/sounds/step_forest_3.wav", "assets/sounds/step_forest_4.wav",
                                      "assets/sounds/step_forest_5.wav"};

TEST(HubTileDataTest, OnlyTheRockBreaksAndNothingHoldsDice) {
  struct Case {
    int index;
    std::optional<int> strength;
  };
  // Only index 6 has a strength, of 1. Indices 0 to 5, 7 and the out-of-range -1 have none.
  const std::vector<Case> cases = {{0, std::nullopt},
                                   {1, std::nullopt},
                                   {2, std::nullopt},
                                   {3, std::nullopt},
                                   {4, std::nullopt},
                                   {5, std::nullopt},
                                   {6, 1},
                                   {7, std::nullopt},
                                   {-1, std::nullopt}};
  const HubTileData rules;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(rules.getStrength(c.index), c.strength);
    EXPECT_FALSE(rules.isDice(c.index));
    // Every index checked maps to 0 for any damage, so any break leaves floor.
    for (int damage : {0, 1, 5}) EXPECT_EQ(rules.getNewIndexForDamage(c.index, damage), 0);
  }
}

TEST(HubTileDataTest, BoardsSoundPlainAndEverythingElseForest) {
  // Seed 7 fixes the sequence, so the 200 draws per index always give the same result, and that
  // result must cover all five sounds.
  engine::Random::global().seed(7);
  const HubTileData rules;
  // 9 is past every index above and still draws from the forest set.
  for (int index : {0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(index);
    const std::set<std::string>& expected = index == 2 ? PLAIN : FOREST;
    std::set<std::string> heard;
    for (int i = 0; i < 200; ++i) {
      const std::string s = rules.getStepSound(index);
      EXPECT_TRUE(expected.count(s)) << s;
      heard.insert(s);
    }
    // Each of the five comes up.
    EXPECT_EQ(heard, expected);
  }
}

}  // namespace
