/*
 * Checks how play::Explosion spreads over a tile grid, using BlastWorld to set off blasts at pixel
 * positions on 64-px cells and read back segment frames, tiles and dropped gems. A table of grid
 * cases covers power, direction, rock strength and dice. Further tests cover the frame chosen for
 * each direction and end, TileData strength rules, off-grid blasts, the fade-and-recycle life of a
 * segment, and that segments spawned during a spread match one built on its own. In segment rows
 * each digit is the frame of the segment on that cell, using the numbers getFrameForDir returns.
 */
#include "play/explosion.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "blast_fixture.hpp"

namespace {

namespace dir = engine::dir;
using Rows = std::vector<std::string>;

// One blast on a grid: it goes off at cell (col, row) with `power` cells of reach per arm and
// `spread` as a dir mask. `segments` and `after` are compared row by row with BlastWorld's output.
// `dice` holds the pixel positions of living gems, in the order the gem group visits them.
struct BlastCase {
  std::string name;
  Rows map;
  int col;
  int row;
  int power;
  int spread;
  Rows segments;  // frame per cell
  Rows after;     // tiles after the blast
  std::vector<engine::Point> dice;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const BlastCase& c, std::ostream* os) {
  *os << c.name;
}

class ExplosionBlastTest : public ::testing::TestWithParam<BlastCase> {};

// Traced cases: with power 1 on open floor, each arm ends one cell out (4 up, 0 left, 6 right, 5
// down) around centre 2. Rock 1 at (4, 3) under power 2 breaks, and the right arm ends on it with
// a 6. Hard rock 2 below takes one damage stage (2 to 3) at power 1, and three stages (to 5) at
// power 3. Dice rock at (2, 3) leaves a gem at (128, 192).
TEST_P(ExplosionBlastTest, SpreadsDamagesAndDrops) {
  const BlastCase& c = GetParam();
  BlastWorld world(c.map);
  world.blastAt(c.col * 64.0, c.row * 64.0, c.power, c.spread);
  EXPECT_EQ(world.blast(), c.segments);
  EXPECT_EQ(world.tiles(), c.after);
  std::vector<engine::Point> dice;
  world.gems.forEachAlive([&](play::Gem* g) { dice.push_back({g->x, g->y}); });
  // Stop on a count mismatch so the index loop below never reads past the shorter vector.
  ASSERT_EQ(dice.size(), c.dice.size());
  for (std::size_t i = 0; i < dice.size(); ++i) {
    EXPECT_EQ(dice[i].x, c.dice[i].x);
    EXPECT_EQ(dice[i].y, c.dice[i].y);
  }
}

// A 7x7 open map with the centre at (3, 3), so a power-3 arm just reaches the border in every
// direction.
const Rows OPEN = {".......", ".......", ".......", ".......", ".......", ".......", "......."};

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionBlastTest,
    ::testing::Values(BlastCase{"PowerOneOpenFloorMakesFive",
                                OPEN,
                                3,
                                3,
                                1,
                                dir::ANY,
                                {".......", ".......", "...4...", "..026..", "...5...", ".......", "......."},
                                OPEN,
                                {}},
                      BlastCase{"PowerTwoOpenFloorMakesNine",
                                OPEN,
                                3,
                                3,
                                2,
                                dir::ANY,
                                {".......", "...4...", "...3...", ".01216.", "...3...", "...5...", "......."},
                                OPEN,
                                {}},
                      BlastCase{"PowerOneBreaksRockOnTheRight",
                                {".......", ".......", ".......", "....1..", ".......", ".......", "......."},
                                3,
                                3,
                                1,
                                dir::ANY,
                                {".......", ".......", "...4...", "..026..", "...5...", ".......", "......."},
                                OPEN,
                                {}},
                      BlastCase{"PowerTwoStopsAtTheRockItBreaks",
                                {".......", ".......", ".......", "....1..", ".......", ".......", "......."},
                                3,
                                3,
                                2,
                                dir::ANY,
                                {".......", "...4...", "...3...", ".0126..", "...3...", "...5...", "......."},
                                OPEN,
                                {}},
                      BlastCase{"DiceRockLeavesADieOnItsCorner",
                                {".......", ".......", ".......", "..6....", ".......", ".......", "......."},
                                3,
                                3,
                                1,
                                dir::ANY,
                                {".......", ".......", "...4...", "..026..", "...5...", ".......", "......."},
                                OPEN,
                                {{128, 192}}},
                      BlastCase{"HardRockBelowTakesOneStage",
                                {".......", ".......", ".......", ".......", "...2...", ".......", "......."},
                                3,
                                3,
                                1,
                                dir::ANY,
                                {".......", ".......", "...4...", "..026..", "...5...", ".......", "......."},
                                {".......", ".......", ".......", ".......", "...3...", ".......", "......."},
                                {}},
                      BlastCase{"PowerThreeHitsAdjacentHardRockWithThree",
                                {".......", ".......", ".......", ".......", "...2...", ".......", "......."},
                                3,
                                3,
                                3,
                                dir::ANY,
                                {"...4...", "...3...", "...3...", "0112116", "...5...", ".......", "......."},
                                {".......", ".......", ".......", ".......", "...5...", ".......", "......."},
                                {}},
                      BlastCase{"ShapedChargeGoesOnlyItsWay",
                                OPEN,
                                3,
                                3,
                                2,
                                dir::RIGHT,
                                {".......", ".......", ".......", "...116.", ".......", ".......", "......."},
                                OPEN,
                                {}},
                      BlastCase{"ShapedChargeStoppedByHardRock",
                                {".......", ".......", ".......", "....2..", ".......", ".......", "......."},
                                3,
                                3,
                                2,
                                dir::RIGHT,
                                {".......", ".......", ".......", "...16..", ".......", ".......", "......."},
                                {".......", ".......", ".......", "....4..", ".......", ".......", "......."},
                                {}},
                      BlastCase{"BombOnRockDamagesItsOwnCellFirst",
                                {".......", ".......", ".......", "...1...", ".......", ".......", "......."},
                                3,
                                3,
                                1,
                                dir::ANY,
                                {".......", ".......", ".......", "...2...", ".......", ".......", "......."},
                                OPEN,
                                {}}),
    [](const auto& info) { return info.param.name; });

// Middle segments take 1 for a horizontal arm and 3 for a vertical one. Ends take 0, 6, 4 and 5
// for left, right, up and down. Both ANY and masks that are not a single direction fall back to
// the centre frame 2 as an end. As a middle segment, a mixed mask gives 1.
TEST(ExplosionFrameTest, FrameForEveryDirectionAndEnd) {
  struct Case {
    int spread;
    bool isEnd;
    int frame;
  };
  const Case cases[] = {
      {dir::ANY, false, 2},
      {dir::ANY, true, 2},
      {dir::LEFT, false, 1},
      {dir::RIGHT, false, 1},
      {dir::UP, false, 3},
      {dir::DOWN, false, 3},
      {dir::LEFT, true, 0},
      {dir::RIGHT, true, 6},
      {dir::UP, true, 4},
      {dir::DOWN, true, 5},
      {dir::NONE, true, 2},
      {dir::LEFT | dir::UP, true, 2},
      {dir::LEFT | dir::UP, false, 1},
  };
  // On failure the spread mask is printed in hex with the end flag.
  for (const Case& c : cases)
    EXPECT_EQ(play::Explosion::getFrameForDir(c.spread, c.isEnd), c.frame)
        << std::hex << c.spread << " " << c.isEnd;
}

// Rules with an unbreakable index 1 and a weightless index 2.
class OddTiles : public play::TileData {
 public:
  // Index 1 has no strength, which makes it unbreakable under these rules; every other index has
  // strength 0.
  std::optional<int> getStrength(int index) const override {
    if (index == 1) return std::nullopt;
    return 0;
  }
  // Any damage, whatever the tile and amount, turns the tile into 7, so a changed tile is easy to
  // spot.
  int getNewIndexForDamage(int, int) const override { return 7; }
  bool isDice(int) const override { return false; }
  std::string getStepSound(int) const override { return ""; }
};

// A tile without a strength stops the line and stays; one of strength 0 is
// damaged and lets the blast on at full power.
TEST(ExplosionTileRulesTest, StrengthDecidesWhetherTheLineGoesOn) {
  // Traced: a blast from col 2 with power 3 meets tile 1 at col 3, ends there with frame 6 and
  // leaves the tile as 1. A blast from col 0 with power 2 crosses tile 2 at col 2 and damages it
  // to 7.
  struct Case {
    const char* name;
    Rows tiles;
    double x;
    int power;
    Rows blast;
    int tileAfter;  // at (col, 2)
    int col;
  };
  const Case cases[] = {
      {"no strength",
       {".....", ".....", "...1.", ".....", "....."},
       2 * 64.0,
       3,
       {".....", ".....", "..16.", ".....", "....."},
       1,
       3},
      {"strength zero",
       {".....", ".....", "..2..", ".....", "....."},
       0,
       2,
       {".....", ".....", "116..", ".....", "....."},
       7,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OddTiles rules;
    // The world takes the custom rules in place of its default tile data.
    BlastWorld world(c.tiles, &rules);
    world.blastAt(c.x, 2 * 64.0, c.power, dir::RIGHT);
    EXPECT_EQ(world.blast(), c.blast);
    EXPECT_EQ(world.walls.getTile(c.col, 2), c.tileAfter);
  }
}

// Each power-1 blast, from the left and then from the right, reaches cell (2, 2) with one arm, so
// the hard rock moves one stage each time: 2, 3, 4.
TEST(ExplosionTileRulesTest, TwoBlastsOverOneCellEachDamageIt) {
  BlastWorld world({".....", ".....", "..2..", ".....", "....."});
  world.blastAt(64.0, 2 * 64.0, 1, dir::ANY);
  EXPECT_EQ(world.walls.getTile(2, 2), 3);
  world.blastAt(3 * 64.0, 2 * 64.0, 1, dir::ANY);
  EXPECT_EQ(world.walls.getTile(2, 2), 4);
}

TEST(ExplosionTileRulesTest, OffGridBlastHitsTheTileUnderEachCorner) {
  // Gone off in flight 20 px right of cell (1, 2): the right end lies at x = 212,
  // its corner in cell (3, 2), which breaks; cell (4, 2) is untouched.
  BlastWorld world({".....", ".....", "...11", ".....", "....."});
  // The returned segment is the centre one, placed at the blast position itself.
  play::Explosion* first = world.blastAt(84.0, 128.0, 2, dir::ANY);
  EXPECT_EQ(first->animation.frameIndex(), play::Explosion::FRAME_CENTRE);
  EXPECT_EQ(world.tiles(), (Rows{".....", ".....", "....1", ".....", "....."}));
  int ends = 0;
  world.explosions.forEachAlive([&](play::Explosion* e) {
    // Every segment keeps the blast's 20-px offset within its cell. Adding 64 before the second
    // modulo keeps the check right for negative x.
    EXPECT_EQ((static_cast<int>(e->x) % 64 + 64) % 64, 20) << e->x;
    if (e->animation.frameIndex() == play::Explosion::FRAME_END_RIGHT) {
      EXPECT_EQ(e->x, 84.0 + 128);
      ++ends;
    }
  });
  EXPECT_EQ(ends, 1);
}

// Power 0 makes a lone centre segment. Alpha is 0.5 after 15 steps at 60 per second, and the
// segment no longer exists after 30, so it fades out over half a second.
TEST(ExplosionLifeTest, FadesAndIsRecycled) {
  BlastWorld world({"...", "...", "..."});
  play::Explosion* e = world.blastAt(64, 64, 0, dir::ANY);
  ASSERT_EQ(world.explosions.length(), 1u);
  for (int i = 0; i < 15; ++i) e->update(1.0 / 60);
  EXPECT_NEAR(e->alpha, 0.5, 1e-9);
  EXPECT_TRUE(e->alive);
  for (int i = 0; i < 15; ++i) e->update(1.0 / 60);
  EXPECT_FALSE(e->exists);
  // The next blast reuses the dead segment and starts it opaque.
  play::Explosion* again = world.blastAt(0, 0, 0, dir::ANY);
  // Recycling hands back the same object instead of growing the group, so the length stays 1.
  EXPECT_EQ(again, e);
  EXPECT_EQ(again->alpha, 1.0);
  EXPECT_EQ(world.explosions.length(), 1u);
}

// A power-2 blast on open floor gives 9 segments: the centre plus two per arm. Each must share its
// graphic, frame size, hitbox and origin with a directly constructed Explosion.
TEST(ExplosionLifeTest, SegmentsBuiltDuringASpreadMatchAPlainOne) {
  BlastWorld world(OPEN);
  world.blastAt(3 * 64.0, 3 * 64.0, 2, dir::ANY);
  const play::Explosion plain(world.groups);
  ASSERT_EQ(world.explosions.length(), 9u);
  world.explosions.forEachExists([&](play::Explosion* e) {
    EXPECT_EQ(e->graphic(), plain.graphic());
    EXPECT_EQ(e->frameWidth, plain.frameWidth);
    EXPECT_EQ(e->frameHeight, plain.frameHeight);
    EXPECT_EQ(e->width, plain.width);
    EXPECT_EQ(e->height, plain.height);
    EXPECT_EQ(e->origin.x, plain.origin.x);
    EXPECT_EQ(e->origin.y, plain.origin.y);
    EXPECT_EQ(e->alpha, 1.0);
  });
}

}  // namespace
