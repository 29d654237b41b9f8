#include "engine/tilemap.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/texture.hpp"
#include "support/grid_map.hpp"
#include "support/harness.hpp"

namespace {

using engine::Point;
using engine::Tilemap;

// 4 x 3 map of 64 px cells:   row 0: 0 1 2 3
//                             row 1: 4 5 6 7
//                             row 2: 8 9 0 0
std::unique_ptr<Tilemap> numbered(double x = 0, double y = 0) {
  auto map = std::make_unique<Tilemap>();
  map->loadMapFromArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}, 4, 3, "", 64, 64, 0, 0, 1);
  map->x = x;
  map->y = y;
  return map;
}

TEST(TilemapTest, GetTileReadsRowTimesWidthPlusColumnWithoutColumnTest) {
  const auto map = numbered();
  struct Case {
    int column, row, value;
  } cases[] = {
      {0, 0, 0},  {3, 0, 3}, {1, 2, 9}, {-1, 1, 3},  // wraps to the end of row 0: index 3
      {4, 0, 4},                                     // wraps to the start of row 1: index 4
      {0, 3, 0},                                     // index 12, past the data
      {-1, 0, 0},                                    // index -1
      {2, -5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(map->getTile(c.column, c.row), c.value) << c.column << "," << c.row;
}

TEST(TilemapTest, SetTileWritesTheEntryGetTileReads) {
  auto map = numbered();
  // A blast next to the map's left edge reads (-1, 1) and writes back there:
  // the write must land on the tile that was read.
  ASSERT_EQ(map->getTile(-1, 1), 3);
  EXPECT_TRUE(map->setTile(-1, 1, 0));
  EXPECT_EQ(map->getTile(-1, 1), 0);
  EXPECT_EQ(map->getTile(3, 0), 0);
  EXPECT_TRUE(map->setTile(2, 1, 1));
  EXPECT_EQ(map->getTileByIndex(6), 1);
  // Outside the data nothing changes.
  EXPECT_FALSE(map->setTile(0, 3, 5));
  EXPECT_FALSE(map->setTile(-1, 0, 5));
  EXPECT_EQ(map->data(), (std::vector<int>{0, 1, 2, 0, 4, 5, 1, 7, 8, 9, 0, 0}));
}

TEST(TilemapTest, SetTileIsSeenByCollisionAtOnce) {
  auto map = mapFromRows({"..", ".#"});
  EXPECT_TRUE(map->isSolidIndex(3));
  map->setTile(1, 1, 0);
  EXPECT_FALSE(map->isSolidIndex(3));
  EXPECT_TRUE(map->ray({32, 32}, {96, 96}));
}

TEST(TilemapTest, WorldPointToIndexIsMinusOneOutsideTheMap) {
  const auto map = numbered(100, 50);  // 256 x 192 pixels from (100, 50)
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, y;
    int index;
  } cases[] = {
      {100, 50, 0},
      {163.9, 113.9, 0},
      {164, 50, 1},
      {355.9, 241.9, 11},
      {100 + 64 * 2 + 1, 50 + 64 + 1, 6},
      {99.9, 60, -1},
      {120, 49.9, -1},
      {356, 60, -1},  // right edge belongs to no cell
      {120, 242, -1},
      {nan, 60, -1},
      {120, nan, -1},
      {-1e300, 1e300, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(map->getTileIndexByCoords(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(TilemapTest, TileCentreAndCornerFromIndex) {
  const auto map = numbered(100, 50);
  const Point centre = map->getTileCoordsByIndex(6);
  EXPECT_DOUBLE_EQ(centre.x, 100 + 2 * 64 + 32);
  EXPECT_DOUBLE_EQ(centre.y, 50 + 64 + 32);
  const Point corner = map->getTileCoordsByIndex(6, false);
  EXPECT_DOUBLE_EQ(corner.x, 228);
  EXPECT_DOUBLE_EQ(corner.y, 114);
}

TEST(TilemapTest, CollideIndexAndTileProperties) {
  Tilemap map;
  map.loadMapFromArray({0, 1, 2, 3}, 2, 2, "", 64, 64, 0, 0, 2);
  EXPECT_EQ(map.getTileCollisions(0), engine::dir::NONE);
  EXPECT_EQ(map.getTileCollisions(1), engine::dir::NONE);
  EXPECT_EQ(map.getTileCollisions(2), engine::dir::ANY);
  EXPECT_EQ(map.getTileCollisions(3), engine::dir::ANY);
  map.setTileProperties(3, engine::dir::NONE);
  EXPECT_FALSE(map.isSolidIndex(3));
  EXPECT_TRUE(map.isSolidIndex(2));
}

TEST(TilemapTest, RockSetOnAnAllFloorMapBlocks) {
  // Loaded with floor only and no tile sheet: a wall set later must still collide.
  Tilemap map;
  map.loadMapFromArray(std::vector<int>(9, 0), 3, 3, "", 64, 64, 0, 0, 1);
  map.setTile(1, 1, 1);
  EXPECT_TRUE(map.isSolidIndex(4));
  EXPECT_FALSE(map.ray({32, 96}, {160, 96}));
  EXPECT_EQ(map.getTileCollisions(0), engine::dir::NONE);
}

TEST(TilemapTest, BadSizesLeaveAnEmptyMap) {
  Tilemap map;
  map.loadMapFromArray({1, 1, 1}, -3, 5, "", 64, 64);
  EXPECT_EQ(map.widthInTiles(), 0);
  EXPECT_EQ(map.totalTiles(), 0);
  EXPECT_EQ(map.getTile(0, 0), 0);
  EXPECT_EQ(map.getTileIndexByCoords(0, 0), -1);
}

struct RayCase {
  const char* name;
  Point from, to;
  bool clear;
  Point hit;  // where the segment enters the first wall (clear: the end point)
};

// Shown in test names in place of the case's bytes.
void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.name;
}

class TilemapRayTest : public ::testing::TestWithParam<RayCase> {};

// . . # .
// . . . .
// # . . .
TEST_P(TilemapRayTest, RayIsClearUnlessTheSegmentCrossesAWall) {
  const auto map = mapFromRows({"..#.", "....", "#..."});
  const RayCase& c = GetParam();
  Point hit{-1, -1};
  EXPECT_EQ(map->ray(c.from, c.to, &hit), c.clear);
  EXPECT_NEAR(hit.x, c.hit.x, 1e-9);
  EXPECT_NEAR(hit.y, c.hit.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TilemapRayTest,
    ::testing::Values(RayCase{"alongOpenRow", {32, 96}, {224, 96}, true, {224, 96}},
                      RayCase{"intoWallOnTheRight", {32, 32}, {224, 32}, false, {128, 32}},
                      RayCase{"intoWallOnTheLeft", {224, 160}, {10, 160}, false, {64, 160}},
                      RayCase{"diagonalPastTheWalls", {100, 40}, {224, 160}, true, {224, 160}},
                      RayCase{"diagonalThroughAWall", {32, 96}, {160, 32}, false, {128, 48}},
                      RayCase{"startsInAWall", {150, 10}, {150, 100}, false, {150, 10}},
                      RayCase{"noLength", {32, 32}, {32, 32}, true, {32, 32}},
                      RayCase{"outsideTheMapIsOpen", {-100, -30}, {300, -30}, true, {300, -30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TilemapTest, RayStepLooksAtCeilLengthOverStepPointsFromTheStart) {
  const auto map = mapFromRows({".#.."});
  // Two cells apart with the wall between: points at x 32 and 96; 96 is in the wall.
  Point hit;
  EXPECT_FALSE(map->rayStep({32, 32}, {160, 32}, &hit));
  EXPECT_DOUBLE_EQ(hit.x, 96);
  // 38 px at a 64 px step is one point, the start: the end inside the wall is not looked at.
  EXPECT_TRUE(map->rayStep({32, 32}, {70, 32}, &hit));
  EXPECT_DOUBLE_EQ(hit.x, 70);
  // A finer resolution: 16 px step, three points at 32, 44.67 and 57.33.
  EXPECT_TRUE(map->rayStep({32, 32}, {70, 32}, nullptr, 4));
  // 200 px at 32 px: seven points, 28.57 px apart; the third (x 89.1) is in the wall.
  EXPECT_FALSE(map->rayStep({32, 32}, {232, 32}, &hit, 2));
  EXPECT_NEAR(hit.x, 32 + 2 * 200.0 / 7, 1e-9);
  EXPECT_TRUE(mapFromRows({"...."})->rayStep({10, 10}, {250, 50}, nullptr, 0));  // bad resolution: 1
}

// Drawing goes through the real renderer.
class TilemapDrawTest : public ::testing::Test {
 protected:
  std::unique_ptr<Tilemap> sized(int cells) {
    auto map = std::make_unique<Tilemap>();
    map->loadMapFromArray(std::vector<int>(static_cast<std::size_t>(cells) * cells, 1), cells, cells,
                          "assets/images/cave.png", 64, 64, 0, 0, 1);
    return map;
  }
  int drawnAt(Tilemap& map, Point scroll, Point shake = {}) {
    engine::Renderer& r = h.game().renderer();
    engine::Camera& camera = h.game().camera();
    camera.reset();
    camera.scroll = scroll;
    r.setCamera(&camera);
    r.setShake(shake.x, shake.y);
    map.draw(r);
    r.setShake(0, 0);
    return map.lastDrawnTiles();
  }
  Harness h;
};

TEST_F(TilemapDrawTest, DrawsOnlyTheCellsInViewWhateverTheMapSize) {
  auto small = sized(60), big = sized(420);
  for (Tilemap* map : {small.get(), big.get()}) {
    EXPECT_EQ(drawnAt(*map, {640, 640}), 30 * 17);  // 1080 / 64 = 16.9 rows
    EXPECT_EQ(drawnAt(*map, {672, 680}), 31 * 18);
  }
  EXPECT_EQ(drawnAt(*big, {19840, 19840}), 30 * 17);
  EXPECT_EQ(drawnAt(*small, {-5000, 0}), 0);
}

TEST_F(TilemapDrawTest, ShakeBringsTheNextCellsIntoView) {
  auto map = sized(60);
  // Shaken right and down: the column left of the view and the row above show.
  EXPECT_EQ(drawnAt(*map, {640, 640}, {10, 6}), 31 * 18);
  // Shaken left and up: one more column on the right; the last row still covers the bottom.
  EXPECT_EQ(drawnAt(*map, {640, 640}, {-10, -6}), 31 * 17);
}

// The tile map's own copy into the frame leaves the pixels SDL leaves when
// every visible cell is copied through it one by one.
class TilemapPixelTest : public TilemapDrawTest {
 protected:
  void SetUp() override {
    sheet = engine::Assets::instance().framedImage("assets/images/cave.png", 64, 64);
    ASSERT_TRUE(sheet);
    frames = (sheet->width() / 64) * (sheet->height() / 64);
    ASSERT_GT(frames, 2);
    // Opaque, in the frame's layout and readable: the copy that skips SDL applies.
    Uint32 format = 0;
    int access = 0;
    ASSERT_EQ(SDL_QueryTexture(sheet->raw(), &format, &access, nullptr, nullptr), 0);
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(format));
    EXPECT_EQ(access, SDL_TEXTUREACCESS_STREAMING);
    // Every frame of the sheet, and empty cells between.
    std::vector<int> values(static_cast<std::size_t>(COLUMNS * ROWS));
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = i % 7 == 3 ? 0 : 1 + static_cast<int>(i % (frames - 1));
    map.loadMapFromArray(values, COLUMNS, ROWS, "assets/images/cave.png", 64, 64, 1, 1, 1);
  }
  std::vector<std::uint32_t> frame() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(1920) * 1080);
    EXPECT_TRUE(h.game().renderer().readPixels(1920, 1080, px.data()));
    return px;
  }
  // Pixels that differ between the map's draw and SDL copying each cell.
  std::size_t differingFromSdl(Point scroll, Point shake) {
    engine::Renderer& r = h.game().renderer();
    // Whatever the last frame left must not show through where no cell is drawn.
    r.fillRect({0, 0, 1920, 1080}, 0xFFFF00FFu);
    r.clear(0xFF336699u);
    drawnAt(map, scroll, shake);
    r.flush();
    const auto got = frame();
    copyCellsBySdl(scroll, shake);
    return differing(got, frame());
  }
  // The frame cleared, then every cell of the map copied by SDL in turn.
  void copyCellsBySdl(Point scroll, Point shake) {
    engine::Renderer& r = h.game().renderer();
    r.clear(0xFF336699u);
    r.flush();
    SDL_SetTextureBlendMode(sheet->raw(), SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(sheet->raw(), 255);
    SDL_SetTextureColorMod(sheet->raw(), 255, 255, 255);
    for (int row = 0; row < ROWS; ++row)
      for (int column = 0; column < COLUMNS; ++column) {
        const int value = map.getTile(column, row);
        if (value < 1) continue;
        const engine::Rect source = sheet->frameRect(value - 1, 64, 64);
        const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), 64, 64};
        const SDL_FRect dst{static_cast<float>(-scroll.x + column * 64.0 + shake.x),
                            static_cast<float>(-scroll.y + row * 64.0 + shake.y), 64, 64};
        SDL_RenderCopyF(r.raw(), sheet->raw(), &src, &dst);
      }
    SDL_RenderFlush(r.raw());
  }
  static std::size_t differing(const std::vector<std::uint32_t>& got,
                               const std::vector<std::uint32_t>& wanted) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < got.size(); ++i) count += got[i] != wanted[i];
    return count;
  }
  static constexpr int COLUMNS = 40, ROWS = 25;
  std::shared_ptr<engine::Texture> sheet;
  int frames = 0;
  Tilemap map;
};

TEST_F(TilemapPixelTest, CopiesTheCellsAsSdlDoesAtAnyOffset) {
  const struct {
    Point scroll, shake;
  } cases[] = {
      {{0, 0}, {0, 0}},
      {{32.5, 32.5}, {0, 0}},         // corners cut toward zero: neighbours overlap by a pixel
      {{-32.5, -17.25}, {0, 0}},      // the map starts inside the view
      {{100.7, 64.3}, {3.5, -2.25}},  // shaken
      {{1000.3, 700.6}, {0, 0}},      // the map ends inside the view
      {{-1900.5, -1050.5}, {0, 0}},   // one corner cell, mostly outside
      {{2559.5, 1599.5}, {0, 0}},     // only the last cell's last pixel column and row
      {{-0.999999, 63.999999}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll " << c.scroll.x << ", " << c.scroll.y);
    EXPECT_EQ(differingFromSdl(c.scroll, c.shake), 0u);
  }
}

TEST_F(TilemapPixelTest, AChangedCellShowsAtTheNextDraw) {
  ASSERT_EQ(differingFromSdl({32.5, 10}, {}), 0u);
  const auto before = frame();
  ASSERT_TRUE(map.setTile(3, 2, map.getTile(3, 2) % (frames - 1) + 1));
  ASSERT_TRUE(map.setTile(5, 4, 0));
  EXPECT_EQ(differingFromSdl({32.5, 10}, {}), 0u);
  EXPECT_NE(frame(), before);
  // A value past the sheet's frames: SDL draws what it can, the same as before.
  ASSERT_TRUE(map.setTile(6, 6, frames + 40));
  EXPECT_EQ(differingFromSdl({32.5, 10}, {}), 0u);
}

TEST_F(TilemapPixelTest, AMapOverTheWholeViewNeedsNoClearButAnyGapIsCleared) {
  std::vector<int> values(static_cast<std::size_t>(COLUMNS * ROWS));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 1 + static_cast<int>(i % (frames - 1));
  map.loadMapFromArray(values, COLUMNS, ROWS, "assets/images/cave.png", 64, 64, 1, 1, 1);
  const struct {
    Point scroll;
  } cases[] = {
      {{0, 0}},          {{32.5, 32.5}}, {{-0.5, -0.5}},  // every pixel under a cell
      {{-1.5, 0}},       {{0, -1.5}},                     // a column or row of the view left bare
      {{640.5, 0}},      {{0, 520.5}},                    // the map ends a pixel short of the view's edge
      {{1000.3, 700.6}},                                  // the map ends well inside the view
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll " << c.scroll.x << ", " << c.scroll.y);
    EXPECT_EQ(differingFromSdl(c.scroll, {}), 0u);
  }
  // A cell left empty in the middle of the view.
  ASSERT_TRUE(map.setTile(10, 6, 0));
  EXPECT_EQ(differingFromSdl({32.5, 32.5}, {}), 0u);
}

// A batch in no particular order, its tiles of mixed rows overlapping one
// another and the view's edges, over a waiting clear: what is not under a
// tile is cleared and the later tile wins, as with SDL copying them in turn.
TEST_F(TilemapPixelTest, AnyBatchOverAWaitingClearLeavesThePixelsOfSdl) {
  engine::Renderer& r = h.game().renderer();
  std::uint32_t seed = 7;
  const auto next = [&](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (const int count : {1, 3, 40, 400}) {
    SCOPED_TRACE(testing::Message() << count << " tiles");
    std::vector<engine::SheetTile> tiles;
    for (int i = 0; i < count; ++i) {
      const engine::Rect source = sheet->frameRect(next(frames), 64, 64);
      // Some on a shared row, the rest anywhere, a few past the view's edges.
      const double y = i % 3 == 0 ? 128.5 : next(1200) - 80 + next(4) * 0.25;
      tiles.push_back({static_cast<int>(source.x), static_cast<int>(source.y), next(2050) - 80 + 0.5, y});
    }
    r.fillRect({0, 0, 1920, 1080}, 0xFFFF00FFu);
    r.clear(0xFF336699u);
    r.drawTiles(*sheet, 64, 64, tiles);
    r.flush();
    const auto got = frame();

    r.clear(0xFF336699u);
    r.flush();
    SDL_SetTextureBlendMode(sheet->raw(), SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(sheet->raw(), 255);
    SDL_SetTextureColorMod(sheet->raw(), 255, 255, 255);
    for (const auto& t : tiles) {
      const SDL_Rect src{t.sourceX, t.sourceY, 64, 64};
      const SDL_FRect dst{static_cast<float>(t.x), static_cast<float>(t.y), 64, 64};
      SDL_RenderCopyF(r.raw(), sheet->raw(), &src, &dst);
    }
    SDL_RenderFlush(r.raw());
    EXPECT_EQ(differing(got, frame()), 0u);
  }
}

// The copy of a batch may wait until something is drawn over its rows; whatever
// that is, the frame ends up as when the copy is done at once.
TEST_F(TilemapPixelTest, DrawingOverTheTilesLandsOnThemWhateverDrawsIt) {
  engine::Renderer& r = h.game().renderer();
  const auto overlay = engine::Assets::instance().image("assets/images/overlay.png");
  const auto pobi = engine::Assets::instance().image("assets/images/pobi.png");
  ASSERT_TRUE(overlay && pobi);
  ASSERT_TRUE(overlay->blendsInSoftware && pobi->blendsInSoftware);
  const auto whole = [](const engine::Texture& t, double x, double y) {
    engine::Renderer::DrawParams d;
    d.source = {0, 0, static_cast<double>(t.width()), static_cast<double>(t.height())};
    d.x = x;
    d.y = y;
    return d;
  };
  using Overdraw = std::function<void()>;
  const struct {
    const char* name;
    Overdraw draw;
  } cases[] = {
      {"nothing", [] {}},
      {"a sprite", [&] { r.drawTexture(*pobi, whole(*pobi, 300.5, 200)); }},
      {"a see-through band",
       [&] {
         r.fillRect({0, 500, 1920, 100}, 0x80FF0000u);
       }},
      {"a shade over the whole view", [&] { r.drawTexture(*overlay, whole(*overlay, 0, 0)); }},
      {"a faded sprite, drawn by SDL, then one of ours",
       [&] {
         auto d = whole(*pobi, 700, 300);
         d.alpha = 0.5;
         r.drawTexture(*pobi, d);
         r.drawTexture(*pobi, whole(*pobi, 100, 800));
       }},
      {"a sprite, a band, a see-through fill of the view and the shade",
       [&] {
         r.drawTexture(*pobi, whole(*pobi, 20, 1000));
         r.fillRect({100, 0, 50, 1080}, 0xFF00FF00u);
         r.fillRect({0, 0, 1920, 1080}, 0x40000000u);
         r.drawTexture(*overlay, whole(*overlay, 0, 0));
       }},
  };
  const Point scroll{32.5, 17.25};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.fillRect({0, 0, 1920, 1080}, 0xFFFF00FFu);
    r.clear(0xFF336699u);
    drawnAt(map, scroll);
    c.draw();
    r.flush();
    const auto got = frame();
    copyCellsBySdl(scroll, {});
    c.draw();
    r.flush();
    EXPECT_EQ(differing(got, frame()), 0u);
  }
}

TEST_F(TilemapDrawTest, ValuesBelowTheDrawIndexAreNotDrawn) {
  Tilemap map;
  map.loadMapFromArray({0, 1, 2, 0}, 2, 2, "assets/images/cave.png", 64, 64, 0, 1, 1);
  EXPECT_EQ(drawnAt(map, {0, 0}), 2);
}

}  // namespace
