// Where a frame differs from the one shown before: which drawings count as
// changed, the rectangles drawn again, how they are merged, and when the
// frame is better drawn whole.
#include "engine/frame_changes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::FrameChanges;
using engine::PixelBox;
using engine::RecordedDrawing;
using engine::SheetTile;

constexpr int W = 1920, H = 1080;

// One drawing as the renderer records it; the box is given, not worked out.
struct Spec {
  RecordedDrawing::Kind kind = RecordedDrawing::TEXTURE;
  PixelBox box{100, 100, 150, 150};
  std::function<void(RecordedDrawing&)> more;
  std::vector<SheetTile> tiles;
};

void add(FrameChanges& changes, const Spec& spec) {
  RecordedDrawing& d = changes.add(spec.kind, 0, 0);
  if (spec.kind == RecordedDrawing::TEXTURE) d.picture.id = 7;
  if (spec.kind == RecordedDrawing::TILES) {
    d.picture.id = 9;
    d.tileWidth = d.tileHeight = 64;
    d.tiles = changes.recordTiles(spec.tiles);
  }
  if (spec.kind == RecordedDrawing::CLEAR)
    d.box = engine::EVERYWHERE;
  else
    d.box = spec.box;
  if (spec.more) spec.more(d);
}

// Shows one frame, then finds what the next one changed.
bool findAfter(FrameChanges& changes, const std::vector<Spec>& before, const std::vector<Spec>& now,
               int width = W, int height = H) {
  for (const Spec& s : before) add(changes, s);
  changes.endFrame();
  for (const Spec& s : now) add(changes, s);
  return changes.find(width, height);
}

Spec clearSpec() {
  return {RecordedDrawing::CLEAR, {}, {}, {}};
}
Spec at(PixelBox box, std::function<void(RecordedDrawing&)> more = {}) {
  return {RecordedDrawing::TEXTURE, box, std::move(more), {}};
}

std::string text(const std::vector<PixelBox>& boxes) {
  std::string out;
  for (const PixelBox& b : boxes)
    out += "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," +
           std::to_string(b.y1) + "]";
  return out;
}

// Any one thing about a drawing that decides its pixels, changed while its box stays.
struct FieldCase {
  const char* name;
  RecordedDrawing::Kind kind;
  std::function<void(RecordedDrawing&)> change;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<FieldCase>& fieldCases() {
  using K = RecordedDrawing;
  static const std::vector<FieldCase> cases = {
      {"Picture", K::TEXTURE, [](K& d) { d.picture.id = 8; }},
      {"SourceX", K::TEXTURE, [](K& d) { d.params.source.x = 1; }},
      {"SourceY", K::TEXTURE, [](K& d) { d.params.source.y = 1; }},
      {"SourceWidth", K::TEXTURE, [](K& d) { d.params.source.width = 1; }},
      {"SourceHeight", K::TEXTURE, [](K& d) { d.params.source.height = 1; }},
      {"X", K::TEXTURE, [](K& d) { d.params.x = 0.5; }},
      {"Y", K::TEXTURE, [](K& d) { d.params.y = 0.5; }},
      {"ScaleX", K::TEXTURE, [](K& d) { d.params.scaleX = 2; }},
      {"ScaleY", K::TEXTURE, [](K& d) { d.params.scaleY = 2; }},
      {"OriginX", K::TEXTURE, [](K& d) { d.params.originX = 3; }},
      {"OriginY", K::TEXTURE, [](K& d) { d.params.originY = 3; }},
      {"Angle", K::TEXTURE, [](K& d) { d.params.angle = 1; }},
      {"FlipX", K::TEXTURE, [](K& d) { d.params.flipX = true; }},
      {"FlipY", K::TEXTURE, [](K& d) { d.params.flipY = true; }},
      {"Alpha", K::TEXTURE, [](K& d) { d.params.alpha = 0.5; }},
      {"Tint", K::TEXTURE, [](K& d) { d.params.tint = 0xFF00FF00; }},
      {"ShakeX", K::TEXTURE, [](K& d) { d.shakeX = 1; }},
      {"ShakeY", K::TEXTURE, [](K& d) { d.shakeY = 1; }},
      {"FillX", K::FILL, [](K& d) { d.rect.x = 1; }},
      {"FillY", K::FILL, [](K& d) { d.rect.y = 1; }},
      {"FillWidth", K::FILL, [](K& d) { d.rect.width = 1; }},
      {"FillHeight", K::FILL, [](K& d) { d.rect.height = 1; }},
      {"FillColour", K::FILL, [](K& d) { d.color = 0xFF102030; }},
      {"Kind", K::FILL, [](K& d) { d.kind = K::TEXTURE; }},
      {"ClearColour", K::CLEAR, [](K& d) { d.color = 0xFF102030; }},
      {"TileWidth", K::TILES, [](K& d) { d.tileWidth = 32; }},
      {"TileHeight", K::TILES, [](K& d) { d.tileHeight = 32; }},
      {"BatchPicture", K::TILES, [](K& d) { d.picture.id = 10; }},
      {"BatchShake", K::TILES, [](K& d) { d.shakeY = 1; }},
  };
  return cases;
}

class FrameChangesFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FrameChangesFieldTest, ADrawingDiffersInAnyOneField) {
  const FieldCase& c = GetParam();
  const std::vector<SheetTile> tiles = {{0, 0, 100, 100}};
  const Spec same{c.kind, {100, 100, 150, 150}, {}, tiles};
  Spec changed = same;
  changed.more = c.change;
  FrameChanges changes;
  const std::vector<Spec> before = {clearSpec(), same, at({900, 900, 950, 950})};
  const std::vector<Spec> now = {clearSpec(), changed, at({900, 900, 950, 950})};
  const bool partial = findAfter(changes, before, now);
  if (c.kind == RecordedDrawing::CLEAR) {
    // The clear covers everything: the frame is drawn whole.
    EXPECT_FALSE(partial);
    return;
  }
  ASSERT_TRUE(partial);
  EXPECT_EQ(text(changes.changes()), "[100,100,150,150]");
}

INSTANTIATE_TEST_SUITE_P(Fields, FrameChangesFieldTest, ::testing::ValuesIn(fieldCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameChangesTest, TheSameFrameChangesNothing) {
  FrameChanges changes;
  const std::vector<SheetTile> tiles = {{0, 0, 10, 10}, {64, 0, 74, 10}};
  const std::vector<Spec> frame = {clearSpec(),
                                   at({10, 10, 20, 20}),
                                   {RecordedDrawing::TILES, {0, 0, 200, 200}, {}, tiles},
                                   {RecordedDrawing::FILL, {5, 5, 50, 50}, {}, {}}};
  ASSERT_TRUE(findAfter(changes, frame, frame));
  EXPECT_EQ(text(changes.changes()), "");
  // Also when the batch's tiles sit elsewhere in the frame's list of tiles:
  // a batch before it (drawn nowhere) has another number of tiles.
  FrameChanges shifted;
  std::vector<Spec> before = frame, now = frame;
  before.insert(before.begin() + 1, {RecordedDrawing::TILES, {0, 0, 0, 0}, {}, {{0, 0, -500, -500}}});
  now.insert(now.begin() + 1,
             {RecordedDrawing::TILES, {0, 0, 0, 0}, {}, {{0, 0, -500, -500}, {0, 0, -600, -600}}});
  ASSERT_TRUE(findAfter(shifted, before, now));
  EXPECT_EQ(text(shifted.changes()), "");
}

TEST(FrameChangesTest, OnlyTheTilesThatChangedInABatch) {
  std::vector<SheetTile> tiles;
  for (int k = 0; k < 20; ++k) tiles.push_back({0, 0, k * 64.0, 0});
  std::vector<SheetTile> moved = tiles;
  moved[10].sourceY = 64;
  FrameChanges changes;
  ASSERT_TRUE(findAfter(changes, {clearSpec(), {RecordedDrawing::TILES, {-1, -1, 1281, 65}, {}, tiles}},
                        {clearSpec(), {RecordedDrawing::TILES, {-1, -1, 1281, 65}, {}, moved}}));
  // The tile with a pixel to spare around it.
  EXPECT_EQ(text(changes.changes()), "[639,0,705,65]");
  // A batch with one tile more is another drawing: all of both.
  FrameChanges more;
  moved.push_back({0, 0, 1280, 0});
  ASSERT_TRUE(findAfter(more, {clearSpec(), {RecordedDrawing::TILES, {-1, -1, 1281, 65}, {}, tiles}},
                        {clearSpec(), {RecordedDrawing::TILES, {-1, -1, 1345, 65}, {}, moved}}));
  EXPECT_EQ(text(more.changes()), "[0,0,1345,65]");
}

TEST(FrameChangesTest, DrawingsAddedOrTakenAwayChangeWhereTheyLie) {
  const Spec a = at({100, 100, 150, 150}),
             b = at({800, 100, 850, 150}, [](RecordedDrawing&d) { d.picture.id = 2; }),
             c = at({100, 800, 150, 850}, [](RecordedDrawing&d) { d.picture.id = 3; }),
             z = at({1500, 900, 1550, 950}, [](RecordedDrawing&d) { d.picture.id = 4; });
  // One in the middle: only it, though everything after it has moved up in the list.
  {
    FrameChanges changes;
    ASSERT_TRUE(findAfter(changes, {clearSpec(), a, b, c}, {clearSpec(), a, c}));
    EXPECT_EQ(text(changes.changes()), "[800,100,850,150]");
  }
  {
    FrameChanges changes;
    ASSERT_TRUE(findAfter(changes, {clearSpec(), a, c}, {clearSpec(), a, b, c}));
    EXPECT_EQ(text(changes.changes()), "[800,100,850,150]");
  }
  // A differing middle of another length: all of the middle of both frames.
  {
    FrameChanges changes;
    ASSERT_TRUE(findAfter(changes, {clearSpec(), a, b, c}, {clearSpec(), a, z, b, z, c}));
    EXPECT_EQ(text(changes.changes()), "[1500,900,1550,950][800,100,850,150]");
  }
  // At the end, and the frame drawn first.
  {
    FrameChanges changes;
    ASSERT_TRUE(findAfter(changes, {clearSpec(), a}, {clearSpec(), a, z}));
    EXPECT_EQ(text(changes.changes()), "[1500,900,1550,950]");
  }
  {
    FrameChanges changes;
    ASSERT_TRUE(findAfter(changes, {clearSpec(), a, z}, {clearSpec(), a}));
    EXPECT_EQ(text(changes.changes()), "[1500,900,1550,950]");
  }
}

TEST(FrameChangesTest, ChangesCloserThanTheGapMerge) {
  constexpr int GAP = FrameChanges::MERGE_GAP;
  struct Case {
    int gap;
    const char* want;
  };
  const std::string joined = "[100,100," + std::to_string(150 + GAP - 1 + 50) + ",150]";
  for (const Case& c : {Case{GAP - 1, joined.c_str()}, Case{GAP, nullptr}}) {
    const int x = 150 + c.gap;
    const Spec one = at({100, 100, 150, 150}), two = at({x, 100, x + 50, 150});
    FrameChanges changes;
    const auto moved = [](RecordedDrawing& d) { d.params.x = 1; };
    ASSERT_TRUE(
        findAfter(changes, {clearSpec(), one, two}, {clearSpec(), at(one.box, moved), at(two.box, moved)}));
    const std::string apart =
        "[100,100,150,150][" + std::to_string(x) + ",100," + std::to_string(x + 50) + ",150]";
    EXPECT_EQ(text(changes.changes()), c.want ? std::string(c.want) : apart) << "gap " << c.gap;
  }
  // Across the other axis too.
  FrameChanges below;
  const auto moved = [](RecordedDrawing& d) { d.params.y = 1; };
  ASSERT_TRUE(
      findAfter(below, {clearSpec(), at({100, 100, 150, 150}), at({100, 150 + GAP, 150, 200 + GAP})},
                {clearSpec(), at({100, 100, 150, 150}, moved), at({100, 150 + GAP, 150, 200 + GAP}, moved)}));
  EXPECT_EQ(below.changes().size(), 2u) << text(below.changes());
}

TEST(FrameChangesTest, ManyChangesBecomeTheOneAroundThem) {
  const auto row = [](int count, bool moved) {
    std::vector<Spec> frame = {clearSpec()};
    for (int k = 0; k < count; ++k)
      frame.push_back(
          at({100 + k * 200, 100, 120 + k * 200, 120}, [=](RecordedDrawing& d) { d.params.x = moved; }));
    return frame;
  };
  const int most = static_cast<int>(FrameChanges::MOST_CHANGES);
  FrameChanges few;
  ASSERT_TRUE(findAfter(few, row(most, false), row(most, true)));
  EXPECT_EQ(few.changes().size(), FrameChanges::MOST_CHANGES);
  FrameChanges many;
  ASSERT_TRUE(findAfter(many, row(most + 1, false), row(most + 1, true)));
  EXPECT_EQ(text(many.changes()), "[100," + std::string("100,") + std::to_string(120 + most * 200) + ",120]");
}

TEST(FrameChangesTest, MoreThanHalfChangedIsDrawnWhole) {
  // A change of exactly half the frame is still drawn in part; a pixel row more is not.
  struct Case {
    int bottom;
    bool partial;
  };
  for (const Case& c : {Case{50, true}, Case{51, false}}) {
    FrameChanges changes;
    const Spec before = at({0, 0, 100, c.bottom});
    const Spec now = at({0, 0, 100, c.bottom}, [](RecordedDrawing& d) { d.params.x = 1; });
    EXPECT_EQ(findAfter(changes, {clearSpec(), before}, {clearSpec(), now}, 100, 100), c.partial) << c.bottom;
  }
  // Boxes past the frame count only within it.
  FrameChanges past;
  EXPECT_TRUE(findAfter(past, {clearSpec(), at({-500, -500, 100, 50})},
                        {clearSpec(), at({-500, -500, 100, 50}, [](RecordedDrawing& d) { d.params.x = 1; })},
                        100, 100));
  EXPECT_EQ(text(past.changes()), "[0,0,100,50]");
}

TEST(FrameChangesTest, AChangeCuttingAnInexactDrawingTakesAllOfIt) {
  const auto inexact = [](RecordedDrawing& d) {
    d.picture.id = 5;
    d.clipsExactly = false;
  };
  const auto moved = [](RecordedDrawing& d) { d.params.x = 1; };
  // A small change over a corner of a turned copy: the copy is drawn whole,
  // and so is an exact one it now reaches only when that changed too.
  FrameChanges changes;
  ASSERT_TRUE(findAfter(changes, {clearSpec(), at({400, 400, 700, 700}, inexact), at({380, 380, 420, 420})},
                        {clearSpec(), at({400, 400, 700, 700}, inexact), at({380, 380, 420, 420}, moved)}));
  EXPECT_EQ(text(changes.changes()), "[380,380,700,700]");
  // An inexact drawing the change does not reach stays as it is.
  FrameChanges apart;
  ASSERT_TRUE(findAfter(apart, {clearSpec(), at({400, 400, 700, 700}, inexact), at({10, 10, 20, 20})},
                        {clearSpec(), at({400, 400, 700, 700}, inexact), at({10, 10, 20, 20}, moved)}));
  EXPECT_EQ(text(apart.changes()), "[10,10,20,20]");
  // A chain of inexact drawings, each reaching the next, all grown in.
  FrameChanges chain;
  std::vector<Spec> before = {clearSpec()}, now = {clearSpec()};
  for (int k = 0; k < 4; ++k) {
    before.push_back(at({200 + k * 100, 200, 320 + k * 100, 260}, inexact));
    now.push_back(before.back());
  }
  before.push_back(at({190, 190, 210, 210}));
  now.push_back(at({190, 190, 210, 210}, moved));
  ASSERT_TRUE(findAfter(chain, before, now));
  EXPECT_EQ(text(chain.changes()), "[190,190,620,260]");
}

TEST(FrameChangesTest, ALongChainOfInexactDrawingsIsDrawnWhole) {
  const auto inexact = [](RecordedDrawing& d) {
    d.picture.id = 5;
    d.clipsExactly = false;
  };
  const auto moved = [](RecordedDrawing& d) { d.params.x = 1; };
  // Each reaching only its neighbours, the last drawn where the change is, so
  // that each round of growth takes in one more: past the rounds allowed, the
  // frame goes whole rather than clip the rest.
  for (const int links : {6, 12}) {
    std::vector<Spec> before = {clearSpec()}, now = {clearSpec()};
    for (int k = 0; k < links; ++k) {
      const int x = 100 + (links - 1 - k) * 100;
      before.push_back(at({x, 200, x + 110, 260}, inexact));
      now.push_back(before.back());
    }
    before.push_back(at({90, 190, 110, 210}));
    now.push_back(at({90, 190, 110, 210}, moved));
    FrameChanges changes;
    const bool partial = findAfter(changes, before, now);
    EXPECT_EQ(partial, links == 6) << links << " links";
    if (partial) {
      EXPECT_EQ(text(changes.changes()), "[90,190," + std::to_string(100 + links * 100 + 10) + ",260]");
    }
  }
}

}  // namespace
