/*
 * Checks a tile-rule table looked up by index: each index's strength, the index a tile becomes
 * after a given damage, which index yields dice, and which step sound plays. Indices outside 0 to
 * 6, negative ones included, fall back to plain values. The sound test seeds the global random
 * generator first, so its draws repeat from run to run.
 */
#include "play/cave_tile_data.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/random.hpp"

namespace {

using play::CaveTileData;

TEST(CaveTileDataTest, StrengthByIndex) {
  const CaveTileData rules;
  // Indices 2 to 5 are the hard-rock stages, and each stage's strength is one below the stage
  // before: 4, 3, 2, 1.
  const int expected[] = {0, 1, 4, 3, 2, 1, 1};
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(rules.getStrength(i).has_value()) << i;
    EXPECT_EQ(*rules.getStrength(i), expected[i]) << i;
  }
  // Unknown indices are plain: strength 0, never "indestructible".
  for (int i : {7, 8, 100, -1}) {
    ASSERT_TRUE(rules.getStrength(i).has_value()) << i;
    EXPECT_EQ(*rules.getStrength(i), 0) << i;
  }
}

TEST(CaveTileDataTest, NewIndexForDamageTable) {
  const CaveTileData rules;
  // Rows: index 0..6; columns: damage 1, 2, 3, 4, 5.
  const int table[7][5] = {
      {0, 0, 0, 0, 0},  // floor
      {0, 0, 0, 0, 0},  // rock
      {3, 4, 5, 0, 0},  // hard rock, whole
      {4, 5, 0, 0, 0},  // hit once
      {5, 0, 0, 0, 0},  // hit twice
      {0, 0, 0, 0, 0},  // nearly broken
      {0, 0, 0, 0, 0},  // dice rock
  };
  // Only the hard-rock stages 2 to 4 move, by the damage dealt; damage that would go past index 5
  // yields 0, floor. For example, index 3 with damage 2 gives 5, and with damage 3 it gives 0.
  for (int index = 0; index < 7; ++index)
    for (int damage = 1; damage <= 5; ++damage)
      EXPECT_EQ(rules.getNewIndexForDamage(index, damage), table[index][damage - 1])
          << "index " << index << " damage " << damage;
  // Indices above 6 or below 0 always become floor.
  EXPECT_EQ(rules.getNewIndexForDamage(7, 1), 0);
  EXPECT_EQ(rules.getNewIndexForDamage(-3, 2), 0);
}

TEST(CaveTileDataTest, HardRockNeedsFourDamageInAnySplit) {
  const CaveTileData rules;
  int tile = 2;
  // Four single hits walk the tile 2 → 3 → 4 → 5 → 0.
  for (int expected : {3, 4, 5, 0}) {
    tile = rules.getNewIndexForDamage(tile, 1);
    EXPECT_EQ(tile, expected);
  }
  // Two hits of 2 go 2 → 4 → 0, the same total damage as four single hits.
  tile = rules.getNewIndexForDamage(2, 2);
  EXPECT_EQ(tile, 4);
  EXPECT_EQ(rules.getNewIndexForDamage(tile, 2), 0);
}

TEST(CaveTileDataTest, OnlyDiceRockDropsDice) {
  const CaveTileData rules;
  // The range -1 to 8 covers both out-of-range sides of the table.
  for (int i = -1; i <= 8; ++i) EXPECT_EQ(rules.isDice(i), i == 6) << i;
}

TEST(CaveTileDataTest, StepSoundIsOneOfFiveOnAnyTile) {
  const CaveTileData rules;
  const std::set<std::string> allowed = {"assets/sounds/step_1.wav", "assets/sounds/step_2.wav",
                                         "assets/sounds/step_3.wav", "assets/sounds/step_4.wav",
                                         "assets/sounds/step_5.wav"};
  // With a fixed seed the 200 draws repeat exactly, so the check that all five sounds appear gives
  // the same result on every run.
  engine::Random::global().seed(7);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    // Using i % 8 includes index 7, which lies outside the table, so the sound is shown not to
    // depend on the tile.
    const std::string s = rules.getStepSound(i % 8);
    EXPECT_TRUE(allowed.count(s)) << s;
    seen.insert(s);
  }
  EXPECT_EQ(seen, allowed);
}

}  // namespace
