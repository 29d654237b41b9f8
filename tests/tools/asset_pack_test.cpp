// Checks the generated asset pack in the built game folder: every named file is there and
// loads, sheets have the frame grids the game cuts them into, portraits' overlays land on the
// faces, blast pieces join, and the maps can be walked.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every relative path below is resolved against this folder.
const fs::path GAME = POBI_GAME_DIR;

// Pixels run row-major, 4 bytes each. A default or failed load has w of 0, so ok lets tests assert
// before touching px.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA
  bool ok() const { return w > 0; }
  // Has no bounds check. Example: with w = 64, (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
  const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  uint32_t rgb(int x, int y) const { return (at(x, y)[0] << 16) | (at(x, y)[1] << 8) | at(x, y)[2]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Asking stbi_load for 4 channels forces RGBA whatever the file holds. The data is copied out so
// the stb buffer can be released with stbi_image_free.
Picture load(const std::string& rel) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load((GAME / rel).c_str(), &p.w, &p.h, &n, 4);
  if (!data) return {};
  p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
  stbi_image_free(data);
  return p;
}

// A missing file yields an empty vector.
std::vector<unsigned char> bytes(const std::string& rel) {
  std::ifstream in(GAME / rel, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- sheets ----

struct SheetCase {
  const char* path;
  int frameW, frameH;
  int minFrames;  // the game plays or picks frames up to this count
};

// Shown in test names in place of the case's bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << c.path;
}

class SheetTest : public ::testing::TestWithParam<SheetCase> {};

// Frames are numbered row-major, so frame f sits at column f % cols and row f / cols. Example: a
// 608-wide sheet of 76-wide frames has 8 columns, and frame 10 starts at (152, 78). A frame passes
// when more than a twentieth of its pixels have alpha above 128, for instance more than 204 in a
// 64 by 64 frame.
TEST_P(SheetTest, LoadsWithWholeFramesAndEveryFrameDrawn) {
  const SheetCase& c = GetParam();
  Picture p = load(std::string("assets/images/") + c.path);
  ASSERT_TRUE(p.ok()) << c.path << " is missing or does not decode";
  ASSERT_EQ(p.w % c.frameW, 0) << c.path << " width " << p.w;
  ASSERT_EQ(p.h % c.frameH, 0) << c.path << " height " << p.h;
  int cols = p.w / c.frameW, frames = cols * (p.h / c.frameH);
  ASSERT_GE(frames, c.minFrames) << c.path;
  for (int f = 0; f < c.minFrames; ++f) {
    int x0 = (f % cols) * c.frameW, y0 = (f / cols) * c.frameH, opaque = 0;
    for (int y = y0; y < y0 + c.frameH; ++y)
      for (int x = x0; x < x0 + c.frameW; ++x) opaque += p.alpha(x, y) > 128;
    EXPECT_GT(opaque, c.frameW * c.frameH / 20) << c.path << " frame " << f << " is (nearly) empty";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, SheetTest,
    ::testing::Values(SheetCase{"cave.png", 64, 64, 7}, SheetCase{"hub.png", 64, 64, 7},
                      SheetCase{"pobi.png", 76, 78, 32}, SheetCase{"velka.png", 76, 78, 1},
                      SheetCase{"lirrel.png", 76, 78, 1}, SheetCase{"shoon.png", 76, 78, 1},
                      SheetCase{"tavren.png", 88, 99, 1}, SheetCase{"squeeks.png", 64, 64, 2},
                      SheetCase{"bomb.png", 64, 64, 24}, SheetCase{"explosion.png", 64, 64, 7},
                      SheetCase{"die.png", 64, 64, 6}, SheetCase{"chest.png", 64, 64, 2},
                      SheetCase{"ded.png", 88, 66, 1}, SheetCase{"hole.png", 64, 64, 1}));

// Only the first seven tile columns, 448 pixels, are checked.
TEST(AssetSheets, TilesAreOpaqueSoNoCellShowsThrough) {
  for (const char* path : {"assets/images/cave.png", "assets/images/hub.png"}) {
    Picture p = load(path);
    ASSERT_TRUE(p.ok()) << path;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < 7 * 64; ++x) ASSERT_EQ(p.alpha(x, y), 255) << path << " at " << x << "," << y;
  }
}

// Six 64-pixel faces make the die sheet exactly 384 wide.
TEST(AssetSheets, DieSheetHasExactlySixFacesAndHoleIsOneCell) {
  EXPECT_EQ(load("assets/images/die.png").w, 6 * 64);
  Picture hole = load("assets/images/hole.png");
  EXPECT_EQ(hole.w, 64);
  EXPECT_EQ(hole.h, 64);
}

// Hard rock's damage stages (tiles 2 to 5) must read as progressively cracked: ever more dark
// crack pixels.
TEST(AssetSheets, HardRockStagesGetDarkerCracksStageByStage) {
  Picture p = load("assets/images/cave.png");
  ASSERT_TRUE(p.ok());
  // Counts over the inner 48 by 48 square of a tile, skipping an 8-pixel margin; a pixel is dark
  // when its channel sum is below 150.
  auto darkPixels = [&](int tile) {
    int n = 0;
    for (int y = 8; y < 56; ++y)
      for (int x = tile * 64 + 8; x < tile * 64 + 56; ++x) {
        const unsigned char* c = p.at(x, y);
        n += (c[0] + c[1] + c[2]) < 3 * 50;
      }
    return n;
  };
  // Comparing 2 with 3, 3 with 4 and 4 with 5 makes tiles 2 to 5 strictly rising.
  for (int t = 2; t < 5; ++t) EXPECT_LT(darkPixels(t), darkPixels(t + 1)) << "stage " << t << " vs " << t + 1;
}

// Blast pieces are laid edge to edge: any piece reaching its left edge meets any piece reaching
// its right edge pixel for pixel, and the same vertically.
TEST(AssetSheets, ExplosionPiecesJoinAtTheirEdges) {
  Picture p = load("assets/images/explosion.png");
  ASSERT_TRUE(p.ok());
  ASSERT_GE(p.w, 7 * 64);
  auto column = [&](int frame, int x) {
    std::vector<uint32_t> v;
    // Packs rgb into the top 24 bits and alpha into the low 8, so colour and transparency must
    // both match.
    for (int y = 0; y < 64; ++y) v.push_back(p.rgb(frame * 64 + x, y) * 256u + p.alpha(frame * 64 + x, y));
    return v;
  };
  auto row = [&](int frame, int y) {
    std::vector<uint32_t> v;
    for (int x = 0; x < 64; ++x) v.push_back(p.rgb(frame * 64 + x, y) * 256u + p.alpha(frame * 64 + x, y));
    return v;
  };
  // Reaching the right edge: end-left (0), horizontal (1), centre (2); the left edge: 1, 2 and end-right (6).
  for (int a : {0, 1, 2})
    for (int b : {1, 2, 6}) {
      EXPECT_EQ(column(a, 63), column(b, 0)) << "frame " << a << " then " << b;
    }
  // Reaching the bottom edge: centre (2), vertical (3), end-up (4); the top edge: 2, 3 and end-down (5).
  for (int a : {2, 3, 4})
    for (int b : {2, 3, 5}) {
      EXPECT_EQ(row(a, 63), row(b, 0)) << "frame " << a << " above " << b;
    }
  // Ends are open only toward their line: the end-left piece does not reach its left edge.
  int leftEdge = 0;
  // Looks only at column 0 of frame 0, the end-left piece.
  for (int y = 0; y < 64; ++y) leftEdge += p.alpha(0, y) > 0;
  EXPECT_EQ(leftEdge, 0);
}

// ---- single pictures ----

struct SizeCase {
  const char* path;
  int w, h;  // 0: any
};

// Shown in test names in place of the case's bytes: the path below the pictures' folder.
void PrintTo(const SizeCase& c, std::ostream* os) {
  const std::string path = c.path;
  const std::string folder = "assets/images/";
  *os << (path.starts_with(folder) ? path.substr(folder.size()) : path);
}

class PictureSizeTest : public ::testing::TestWithParam<SizeCase> {};

// A zero in the case skips that dimension's check.
TEST_P(PictureSizeTest, DecodesAtItsSize) {
  const SizeCase& c = GetParam();
  Picture p = load(c.path);
  ASSERT_TRUE(p.ok()) << c.path << " is missing or does not decode";
  if (c.w) {
    EXPECT_EQ(p.w, c.w) << c.path;
  }
  if (c.h) {
    EXPECT_EQ(p.h, c.h) << c.path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, PictureSizeTest,
    ::testing::Values(
        SizeCase{"assets/images/titleMap.png", 30, 17}, SizeCase{"assets/images/health.png", 140, 94},
        SizeCase{"assets/images/scene/op_background.jpg", 1920, 1080},
        SizeCase{"assets/images/scene/ed_background.jpg", 1920, 1080},
        SizeCase{"assets/images/scene/op_eyelid.png", 1920, 0},
        SizeCase{"assets/images/scene/op_lirrel.png", 0, 0}, SizeCase{"assets/images/rectangle.png", 0, 0},
        SizeCase{"assets/images/pointer.png", 0, 0}, SizeCase{"assets/images/callout.png", 0, 0},
        SizeCase{"assets/images/compass_pointer.png", 0, 0}, SizeCase{"assets/images/dice.png", 0, 0},
        SizeCase{"assets/images/overlay.png", 0, 0}, SizeCase{"assets/images/shop_life.png", 0, 0},
        SizeCase{"assets/images/shop_speed.png", 0, 0}, SizeCase{"assets/images/shop_compass.png", 0, 0},
        SizeCase{"assets/images/shop_ring.png", 0, 0}));

TEST(AssetPictures, ButtonFaceFitsItsLabelAndTheMenuColumn) {
  Picture b = load("assets/images/rectangle.png");
  ASSERT_TRUE(b.ok());
  // The 32 px label starts 48 px down: the face must be tall enough to hold it centred, and
  // five faces 1.2 heights apart from y = 216 must fit on the 1080 px screen.
  EXPECT_GE(b.h, 2 * 48 + 32);
  // Example: a face 128 high gives 216 + 614.4 + 128 = 958.4. Together with the first check, the
  // height must lie between 128 and 148.
  EXPECT_LE(216 + 4 * 1.2 * b.h + b.h, 1080);
  EXPECT_GE(b.w, 240);
}

// The compass circles Pobi over the cave floor, which is dark: a bright body it can be told
// by, spanning the box its offset centres, with a dark outline that parts it from lighter floors.
TEST(AssetPictures, CompassPointerIsBrightWithADarkOutlineAndSpansItsBox) {
  Picture p = load("assets/images/compass_pointer.png");
  ASSERT_TRUE(p.ok());
  ASSERT_EQ(p.w, 20);
  ASSERT_EQ(p.h, 24);
  // Integer luma with weights scaled by 1000.
  const auto luma = [&](int x, int y) {
    const unsigned char* c = p.at(x, y);
    return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000;
  };
  // Outside the picture counts as not solid, so solid pixels on the picture's border count as edge
  // pixels.
  const auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < p.w && y < p.h && p.alpha(x, y) >= 128;
  };
  int left = p.w, right = -1, top = p.h, bottom = -1, bright = 0, edge = 0, darkEdge = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      if (!solid(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      bright += luma(x, y) >= 170;
      // An edge pixel is a solid pixel with at least one non-solid 4-neighbour.
      if (!solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1)) {
        ++edge;
        darkEdge += luma(x, y) <= 70;
      }
    }
  // The solid pixels must span at least 18 of the 20 columns and 22 of the 24 rows.
  EXPECT_GE(right - left + 1, p.w - 2);
  EXPECT_GE(bottom - top + 1, p.h - 2);
  // For 20 by 24 that is at least 96 pixels with luma 170 or more.
  EXPECT_GE(bright, p.w * p.h / 5) << "bright pixels";
  ASSERT_GT(edge, 0);
  // At least 80 percent of the edge pixels must have luma 70 or below.
  EXPECT_GE(darkEdge * 10, edge * 8) << darkEdge << " of " << edge << " edge pixels dark";
}

TEST(AssetPictures, DiceIconIsAboutAsTallAsTheCountBesideIt) {
  Picture d = load("assets/images/dice.png");
  ASSERT_TRUE(d.ok());
  EXPECT_GE(d.h, 80);
  EXPECT_LE(d.h, 140);
}

TEST(AssetPictures, EyelidAndItsMirrorCoverTheWholeScreen) {
  Picture lid = load("assets/images/scene/op_eyelid.png");
  ASSERT_TRUE(lid.ok());
  // With a height of at least 540, opaque rows 0 to 539 in the lid and in its mirror leave no
  // screen row uncovered.
  ASSERT_GE(lid.h, 540);
  // Top lid at y = 0, its mirror at y = 1080 - h: together every row of every column is opaque.
  for (int x = 0; x < lid.w; ++x)
    for (int y = 0; y < 540; ++y)
      ASSERT_EQ(lid.alpha(x, y), 255) << "hole in the eyelid at " << x << "," << y;
}

TEST(AssetPictures, LeaningLirrelStandsOnTheBottomEdgeAndTouchesTheLeftEdge) {
  Picture p = load("assets/images/scene/op_lirrel.png");
  ASSERT_TRUE(p.ok());
  ASSERT_LE(p.h, 1080);
  int bottom = 0, left = 0;
  for (int x = 0; x < p.w; ++x) bottom += p.alpha(x, p.h - 1) > 128;
  for (int y = 0; y < p.h; ++y) left += p.alpha(0, y) > 128;
  // More than a tenth of the bottom row must be opaque, and at least one pixel of the left column.
  EXPECT_GT(bottom, p.w / 10);
  EXPECT_GT(left, 0);
}

// ---- portraits ----

struct PortraitCase {
  const char* name;
  int offX, offY;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const PortraitCase& c, std::ostream* os) {
  *os << c.name;
}

class PortraitTest : public ::testing::TestWithParam<PortraitCase> {};

TEST_P(PortraitTest, OverlaysLieOnTheFaceAtTheirOffset) {
  const PortraitCase& c = GetParam();
  std::string stem = std::string("assets/images/stand/stand-") + c.name;
  Picture base = load(stem + ".png");
  ASSERT_TRUE(base.ok()) << stem;
  for (const char* kind : {"-blink.png", "-talk.png"}) {
    Picture ov = load(stem + kind);
    ASSERT_TRUE(ov.ok()) << stem << kind;
    // These asserts keep every overlay pixel inside the base, so the base lookups below stay in
    // range.
    ASSERT_LE(c.offX + ov.w, base.w) << stem << kind;
    ASSERT_LE(c.offY + ov.h, base.h) << stem << kind;
    int drawn = 0, changed = 0, offFace = 0;
    for (int y = 0; y < ov.h; ++y)
      for (int x = 0; x < ov.w; ++x) {
        // Only overlay pixels with alpha of at least 128 count as drawn.
        if (ov.alpha(x, y) < 128) continue;
        ++drawn;
        int bx = c.offX + x, by = c.offY + y;
        // A drawn pixel over any base pixel that is not fully opaque counts as off the face.
        if (base.alpha(bx, by) < 255) ++offFace;
        if (ov.rgb(x, y) != base.rgb(bx, by)) ++changed;
      }
    EXPECT_GT(drawn, 100) << stem << kind << " shows nothing";
    EXPECT_EQ(offFace, 0) << stem << kind << " paints outside the portrait";
    EXPECT_GT(changed, drawn / 2) << stem << kind << " does not change the face";
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, PortraitTest,
                         ::testing::Values(PortraitCase{"pobi", 303, 190}, PortraitCase{"shoon", 310, 158},
                                           PortraitCase{"lirrel", 268, 153}, PortraitCase{"tavren", 241, 450},
                                           PortraitCase{"velka", 364, 187}));

// ---- sounds and music ----

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
  // The top byte is widened before the 24-bit shift so that it cannot overflow an int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

class SoundTest : public ::testing::TestWithParam<std::string> {};

// Assumes the canonical 44-byte header: 16 bytes of format straight after "WAVEfmt ", then "data"
// at 36. The data size must account for every byte after the header.
TEST_P(SoundTest, IsAShortPcmWave) {
  std::string rel = "assets/sounds/" + GetParam() + ".wav";
  auto b = bytes(rel);
  ASSERT_GE(b.size(), 44u) << rel;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le16(b, 20), 1) << "not PCM";
  uint16_t channels = le16(b, 22), bits = le16(b, 34);
  uint32_t rate = le32(b, 24);
  EXPECT_TRUE(channels == 1 || channels == 2);
  EXPECT_EQ(bits, 16);
  EXPECT_GE(rate, 22050u);
  ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  uint32_t data = le32(b, 40);
  EXPECT_EQ(data + 44, b.size());
  // Example: 88200 data bytes at 44100 Hz mono come to 88200 / (44100 * 1 * 2) = 1.0 second.
  double seconds = static_cast<double>(data) / (rate * channels * 2);
  EXPECT_GT(seconds, 0.02);
  EXPECT_LT(seconds, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Assets, SoundTest,
                         ::testing::Values("click", "blipSelect", "dice", "explosion", "scream", "step_1",
                                           "step_2", "step_3", "step_4", "step_5", "step_forest_1",
                                           "step_forest_2", "step_forest_3", "step_forest_4",
                                           "step_forest_5"));

TEST(AssetSounds, EachFootstepOfASetIsDifferent) {
  for (const char* set : {"step_", "step_forest_"}) {
    // Whole-file contents go into a set, so identical files collapse and a size of 5 means all
    // five differ.
    std::set<std::vector<unsigned char>> seen;
    for (int i = 1; i <= 5; ++i)
      seen.insert(bytes(std::string("assets/sounds/") + set + std::to_string(i) + ".wav"));
    EXPECT_EQ(seen.size(), 5u) << set;
  }
}

// Length of an Ogg Vorbis stream: the last page's granule position over the sample rate.
double oggSeconds(const std::vector<unsigned char>& b) {
  // Identification header: "\x01vorbis", version (4), channels (1), rate (4).
  const char tag[] = "\x01vorbis";
  // Seven bytes, so the string's terminator is left out. The rate sits 12 bytes after the tag: 7
  // for the tag, 4 for the version and 1 for the channel count.
  auto it = std::search(b.begin(), b.end(), tag, tag + 7);
  if (it == b.end()) return 0;
  uint32_t rate = le32(b, static_cast<size_t>(it - b.begin()) + 12);
  uint64_t granule = 0;
  // Walks the Ogg pages: a 27-byte header with a little-endian granule position at 6 and a segment
  // count at 26, then the segment table and the body. Only the last page's granule is kept. A page
  // that does not start with "OggS" returns 0.
  for (size_t at = 0; at + 27 <= b.size();) {
    if (std::memcmp(&b[at], "OggS", 4) != 0) return 0;
    uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = (g << 8) | b[at + 6 + i];
    granule = g;
    size_t segs = b[at + 26], body = 0;
    for (size_t i = 0; i < segs; ++i) body += b[at + 27 + i];
    at += 27 + segs + body;
  }
  // Example: a granule of 2205000 at 44100 Hz gives 50 seconds.
  return rate ? static_cast<double>(granule) / rate : 0;
}

TEST(AssetMusic, LoopsAreOggVorbisOfAtLeast45Seconds) {
  for (const char* rel : {"assets/music/bgm.ogg", "assets/music/hub.ogg"}) {
    auto b = bytes(rel);
    ASSERT_GT(b.size(), 4u) << rel;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << rel;
    EXPECT_GE(oggSeconds(b), 45.0) << rel;
  }
}

// ---- fonts and manifest ----

TEST(AssetManifest, ListsEveryAssetFileWithItsTypeAndSize) {
  std::ifstream in(GAME / "manifest/default.json");
  ASSERT_TRUE(in) << "manifest missing";
  nlohmann::json m = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(m.is_discarded()) << "manifest is not JSON";
  EXPECT_EQ(m["name"], "default");
  std::set<std::string> listed;
  for (const auto& a : m["assets"]) {
    std::string path = a["path"], type = a["type"];
    listed.insert(path);
    std::error_code ec;
    // With an error_code, file_size returns the all-ones value for a missing file, so its size
    // cannot match.
    EXPECT_EQ(fs::file_size(GAME / path, ec), a["size"].get<uintmax_t>()) << path;
    std::string ext = fs::path(path).extension().string();
    // The type follows the extension; anything that is not png, jpg, wav or ogg is expected to be
    // FONT.
    std::string expected = ext == ".png" || ext == ".jpg" ? "IMAGE"
                           : ext == ".wav"                ? "SOUND"
                           : ext == ".ogg"                ? "MUSIC"
                                                          : "FONT";
    EXPECT_EQ(type, expected) << path;
  }
  // The reverse check: every file on disk must be listed. generic_string gives forward slashes,
  // matching the manifest's paths.
  for (const auto& e : fs::recursive_directory_iterator(GAME / "assets")) {
    if (e.is_regular_file()) {
      EXPECT_TRUE(listed.count(fs::relative(e.path(), GAME).generic_string()))
          << e.path() << " not in the manifest";
    }
  }
  for (const char* must : {"assets/fonts/default.ttf", "assets/fonts/fallback.ttf", "assets/music/bgm.ogg",
                           "assets/music/hub.ogg", "assets/images/pobi.png"})
    EXPECT_TRUE(listed.count(must)) << must;
}

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
uint16_t be16(const std::vector<unsigned char>& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

// Whether a TrueType font maps a code point, through its format 12 (full Unicode) cmap.
bool fontHasCodePoint(const std::vector<unsigned char>& f, uint32_t cp) {
  if (f.size() < 12) return false;
  uint16_t tables = be16(f, 4);
  // The table directory starts at byte 12 with 16-byte records, whose table offset is at +8.
  for (size_t t = 0; t < tables && 12 + t * 16 + 16 <= f.size(); ++t) {
    size_t rec = 12 + t * 16;
    if (std::memcmp(&f[rec], "cmap", 4) != 0) continue;
    size_t cmap = be32(f, rec + 8);
    uint16_t subtables = be16(f, cmap + 2);
    for (uint16_t s = 0; s < subtables; ++s) {
      // cmap encoding records are 8 bytes each after a 4-byte header, and each one's subtable
      // offset is at +4.
      size_t sub = cmap + be32(f, cmap + 4 + s * 8 + 4);
      if (sub + 16 > f.size() || be16(f, sub) != 12) continue;
      uint32_t groups = be32(f, sub + 12);
      // Format 12 groups start at 16 and hold three 32-bit fields each: first code, last code and
      // first glyph.
      for (uint32_t g = 0; g < groups && sub + 16 + g * 12 + 12 <= f.size(); ++g) {
        size_t at = sub + 16 + g * 12;
        // Glyph 0 means unmapped. Example: a group starting at 0x1F400 with glyph 500 maps 0x1F480
        // to 628, so the code point counts as present.
        if (cp >= be32(f, at) && cp <= be32(f, at + 4)) return be32(f, at + 8) + (cp - be32(f, at)) != 0;
      }
    }
  }
  return false;
}

TEST(AssetFonts, FallbackFontHasTheSkullAndTheDefaultFontHasLatin) {
  EXPECT_TRUE(fontHasCodePoint(bytes("assets/fonts/fallback.ttf"), 0x1F480))
      << "no U+1F480 in the fallback font";
  auto def = bytes("assets/fonts/default.ttf");
  ASSERT_GT(def.size(), 10000u);
  // Read little-endian, the bytes 00 01 00 00 give 0x00000100, and "OTTO" reads the same either
  // way.
  uint32_t tag = le32(def, 0);
  EXPECT_TRUE(tag == 0x00000100u || tag == 0x4F54544Fu) << "default font is not TrueType/OpenType";
}

// ---- maps ----

std::vector<std::vector<int>> readMap(const std::string& rel, const std::vector<uint32_t>& colours,
                                      bool* allKnown) {
  // Cells are indexed [y][x], and each holds its colour's position in the list, so the list's
  // order decides which indices count as solid. An unknown colour leaves a 0 and clears allKnown;
  // a failed load gives an empty grid.
  Picture p = load(rel);
  std::vector<std::vector<int>> cells(p.h, std::vector<int>(p.w, 0));
  *allKnown = p.ok();
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      auto it = std::find(colours.begin(), colours.end(), p.rgb(x, y));
      if (it == colours.end()) {
        *allKnown = false;
      } else {
        cells[y][x] = static_cast<int>(it - colours.begin());
      }
    }
  return cells;
}

using Cell = std::pair<int, int>;

// Breadth-first over 4-neighbours, walking only cells below firstSolid that are not blocked. The
// start cell is always included; map must have at least one row.
std::set<Cell> reachable(const std::vector<std::vector<int>>& map, Cell from, int firstSolid,
                         const std::set<Cell>& blocked) {
  std::set<Cell> seen{from};
  std::queue<Cell> todo;
  todo.push(from);
  while (!todo.empty()) {
    auto [x, y] = todo.front();
    todo.pop();
    for (auto [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      Cell n{x + dx, y + dy};
      if (n.second < 0 || n.second >= static_cast<int>(map.size()) || n.first < 0 ||
          n.first >= static_cast<int>(map[0].size()))
        continue;
      if (map[n.second][n.first] >= firstSolid || blocked.count(n) || seen.count(n)) continue;
      seen.insert(n);
      todo.push(n);
    }
  }
  return seen;
}

TEST(AssetMaps, TitleCaveIsWalledAndItsFloorIsOneConnectedCave) {
  bool known = false;
  auto map = readMap("assets/images/titleMap.png",
                     {0x000000, 0xFF6600, 0x808080, 0x606060, 0x404040, 0x202020, 0xFF0000}, &known);
  ASSERT_EQ(map.size(), 17u);
  ASSERT_EQ(map[0].size(), 30u);
  EXPECT_TRUE(known) << "a colour outside the cave's colour map";
  int h = 17, w = 30;
  // Index 0, black, is floor, so every border cell must hold a nonzero index.
  for (int x = 0; x < w; ++x) EXPECT_TRUE(map[0][x] && map[h - 1][x]) << "open ring at column " << x;
  for (int y = 0; y < h; ++y) EXPECT_TRUE(map[y][0] && map[y][w - 1]) << "open ring at row " << y;
  ASSERT_EQ(map[8][15], 0) << "the fallback cell (15, 8) must be floor";
  std::set<int> kinds;
  int floor = 0;
  for (const auto& r : map)
    for (int v : r) {
      kinds.insert(v);
      floor += v == 0;
    }
  // Indices 2 and 6 are the third and seventh colours in the list above.
  EXPECT_TRUE(kinds.count(2) && kinds.count(6)) << "wants some hard rock and dice rock";
  // Only floor is walked, so an equal count means every floor cell connects to (15, 8).
  EXPECT_EQ(static_cast<int>(reachable(map, {15, 8}, 1, {}).size()), floor)
      << "floor cells cut off from the rest";
}

TEST(AssetMaps, HubFixedCellsAreWalkableAndConnectedAroundTheCharacters) {
  bool known = false;
  // With firstSolid at 3, the first three colours are walkable.
  auto map = readMap("assets/images/hubMap.png",
                     {0x00A058, 0xCE6D2D, 0x000000, 0x00723F, 0x7F3300, 0x808080, 0xFF6600}, &known);
  ASSERT_GE(map.size(), 11u);
  ASSERT_GE(map[0].size(), 45u);
  EXPECT_TRUE(known) << "a colour outside the hub's colour map";
  const Cell entrance{44, 10}, newGame{6, 6}, respawn{37, 10};
  const std::set<Cell> characters = {{27, 9}, {7, 6}, {38, 8}};  // Shoon, Lirrel, Tavren: immovable
  for (Cell c : {entrance, newGame, respawn})
    EXPECT_LT(map[c.second][c.first], 3) << c.first << "," << c.second;
  for (Cell c : characters) EXPECT_LT(map[c.second][c.first], 3) << "character on a solid tile " << c.first;
  // The characters' cells are passed as blocked, so paths must go around them.
  auto from = reachable(map, entrance, 3, characters);
  EXPECT_TRUE(from.count(newGame)) << "no way from the new-game start to the cave";
  EXPECT_TRUE(from.count(respawn)) << "no way from the respawn start to the cave";
  for (Cell c : characters) {
    bool talkable = false;
    for (auto [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
      talkable |= from.count({c.first + dx, c.second + dy}) > 0;
    EXPECT_TRUE(talkable) << "nobody can walk up to the character at " << c.first << "," << c.second;
  }
}

}  // namespace
