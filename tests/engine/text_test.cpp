/*
 * These tests build Text objects with the fixture's real fonts and check two things: the measured
 * size (width, height, lineCount, lineHeight), and what a software renderer actually draws, read
 * back through shootText. The size is checked straight after each setter, with no drawing needed.
 * Pixel checks compare bounding boxes of lit or coloured pixels, or whole pixel vectors between
 * two Texts that should render the same. Several tests overwrite the static defaultFont and
 * fallbackFont; the fixture restores both in TearDown.
 */
#include "engine/text.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/texture.hpp"
#include "support/stderr_capture.hpp"
#include "text_test_support.hpp"

namespace {

using engine::Text;
using engine::TextAlign;
using engine::TextBorder;

class TextTest : public TextFixture {};

bool isWhite(std::uint32_t p) {
  // Only the colour channels are compared; alpha is ignored.
  return (p & 0xFFFFFF) == 0xFFFFFF;
}
bool isRed(std::uint32_t p) {
  // The thresholds pick strongly red pixels only, not soft blends of red with white or black.
  return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40;
}

TEST_F(TextTest, AutomaticWidthFollowsTheText) {
  Text t(0, 0, 0, "a", 32);
  const double one = t.width;
  const double oneHeight = t.height;
  EXPECT_GT(one, 0);
  EXPECT_GT(oneHeight, 0);
  t.setText("a much longer line");
  EXPECT_GT(t.width, one * 5) << "size must be right straight after setText";
  // Still one line, so the height does not change with the length.
  EXPECT_EQ(t.height, oneHeight);
  EXPECT_EQ(t.lineCount(), 1);
  t.setText("a");
  EXPECT_EQ(t.width, one);

  // The picture and the hitbox are the same size as the text.
  shootText(t);
  ASSERT_NE(t.graphic(), nullptr);
  // frameWidth/frameHeight are the rendered picture's size; width/height are the hitbox, and all
  // four agree.
  EXPECT_EQ(t.graphic()->width(), t.frameWidth);
  EXPECT_EQ(t.graphic()->height(), t.frameHeight);
  EXPECT_EQ(t.width, t.frameWidth);
  EXPECT_EQ(t.height, t.frameHeight);
}

TEST_F(TextTest, SizeAndFontChangeTheMeasure) {
  Text t(0, 0, 0, "Thump Pobi!", 32);
  const double w32 = t.width, h32 = t.height;
  t.setSize(64);
  // Doubling the point size roughly doubles both dimensions, within 10%.
  EXPECT_NEAR(t.width, 2 * w32, 0.1 * w32);
  EXPECT_NEAR(t.height, 2 * h32, 0.1 * h32);

  Text wide(0, 0, 0, "Thump Pobi!", 64);
  wide.setFont("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  // A different font file at the same size measures differently.
  EXPECT_NE(wide.width, t.width);
}

TEST_F(TextTest, NewlinesMakeLinesAndHeightComesFromTheFont) {
  Text one(0, 0, 0, "Game by", 42);
  Text three(0, 0, 0, "Game by\nFeaturing someone quite long\nx", 42);
  EXPECT_EQ(three.lineCount(), 3);
  EXPECT_GT(three.lineHeight(), 0);
  // Each extra line adds one lineHeight: three lines are the one-line height plus 2 * lineHeight.
  EXPECT_EQ(three.height, one.height + 2 * three.lineHeight());
  Text longest(0, 0, 0, "Featuring someone quite long", 42);
  // The width is that of the widest line.
  EXPECT_EQ(three.width, longest.width);
}

TEST_F(TextTest, FixedFieldWrapsWordsAndKeepsItsWidth) {
  const std::string sentence = "Pobi walks down into the caves to find Velka again";
  Text single(0, 0, 0, sentence, 32);
  Text t(0, 0, 300, sentence, 32);
  // A nonzero field width fixes the width at 300 whatever the text.
  EXPECT_EQ(t.width, 300);
  EXPECT_GT(t.lineCount(), 2);
  // Wrapped lines add height the same way newlines do.
  EXPECT_EQ(t.height, single.height + (t.lineCount() - 1) * t.lineHeight());

  // Nothing is drawn past the field.
  const auto shot = shootText(t);
  const SDL_Rect lit = shot.litBox();
  EXPECT_GT(lit.w, 200);
  EXPECT_LE(lit.x + lit.w, 300);
  // The last line starts at lineHeight * (lineCount - 1), so lit pixels below that show it was
  // drawn.
  EXPECT_GT(lit.y + lit.h, t.lineHeight() * (t.lineCount() - 1)) << "the last line is drawn";

  t.setWordWrap(false);
  // Without wrapping the sentence is one line, yet the width stays at the field's 300.
  EXPECT_EQ(t.lineCount(), 1);
  EXPECT_EQ(t.width, 300);

  // A word wider than the whole field is cut rather than sticking out.
  Text word(0, 0, 100, "Supercalifragilistic", 32);
  // The over-long word is split across lines.
  EXPECT_GT(word.lineCount(), 1);
  EXPECT_LE(shootText(word).litBox().w, 100);
}

TEST_F(TextTest, WrappingToAWiderFieldNeedsFewerLines) {
  const std::string sentence = "one two three four five six seven eight nine ten";
  Text t(0, 0, 200, sentence, 32);
  const int narrow = t.lineCount();
  // Widening the field rewraps the text at once.
  t.setFieldWidth(600);
  EXPECT_LT(t.lineCount(), narrow);
  EXPECT_EQ(t.width, 600);
  t.setAutoSize(true);
  EXPECT_EQ(t.lineCount(), 1);
  // Auto size is reported as a field width of 0, and the text sits on one natural-width line.
  EXPECT_EQ(t.fieldWidth(), 0);
  const double natural = t.width;
  t.setAutoSize(false);
  // Turning auto size off fixes the field at the current natural width.
  EXPECT_EQ(t.fieldWidth(), natural);
  EXPECT_EQ(t.width, natural);
}

struct AlignCase {
  TextAlign align;
  int expectedLeft;   // -1: no check
  int expectedRight;  // -1: no check
  bool centred;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const AlignCase& c, std::ostream* os) {
  // Indexed by TextAlign's integer value, so this order must match the enum's.
  static const char* const NAMES[] = {"Left", "Center", "Right", "Justify"};
  *os << NAMES[static_cast<int>(c.align)];
}

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, SingleLineSitsWhereTheAlignmentSays) {
  const AlignCase c = GetParam();
  // The field is far wider than "42", so each alignment puts the text somewhere clearly different.
  constexpr int FIELD = 800;
  Text t(0, 0, FIELD, "42", 64);
  t.setAlignment(c.align);
  const SDL_Rect lit = shootText(t).litBox();
  ASSERT_GT(lit.w, 0);
  if (c.expectedLeft >= 0) {
    // 8 pixels of slack allow for glyph side bearings.
    EXPECT_LE(lit.x, c.expectedLeft + 8);
  }
  if (c.expectedRight >= 0) {
    EXPECT_GE(lit.x + lit.w, c.expectedRight - 8);
    // The right edge must fall in 792..800, inside the field.
    EXPECT_LE(lit.x + lit.w, c.expectedRight);
  }
  if (c.centred) {
    // For CENTER, the centre of the lit box must be within 6 pixels of 400.
    EXPECT_NEAR(lit.x + lit.w / 2.0, FIELD / 2.0, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         ::testing::Values(AlignCase{TextAlign::LEFT, 0, -1, false},
                                           AlignCase{TextAlign::CENTER, -1, -1, true},
                                           AlignCase{TextAlign::RIGHT, -1, 800, false},
                                           // A single line is a paragraph's last line: not stretched.
                                           AlignCase{TextAlign::JUSTIFY, 0, -1, false}));

TEST_F(TextTest, JustifiedLinesMeetBothEdgesExceptTheLast) {
  constexpr int FIELD = 500;
  Text t(0, 0, FIELD, "the quick brown fox jumps over the lazy dog and runs off far away now", 40);
  t.setAlignment(TextAlign::JUSTIFY);
  ASSERT_GE(t.lineCount(), 3);
  const auto shot = shootText(t);
  const int lh = t.lineHeight();
  for (int line = 0; line < t.lineCount(); ++line) {
    // The bounds start inverted, so x1 stays -1 if the band holds no lit pixel.
    int x0 = FIELD, x1 = -1;
    // Each line is taken as a band lineHeight tall, clamped to the shot's height.
    for (int y = line * lh; y < std::min(shot.height, (line + 1) * lh); ++y)
      for (int x = 0; x < shot.width; ++x)
        if ((shot.at(x, y) & 0xFFFFFF) != 0) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
    ASSERT_GE(x1, 0) << "line " << line;
    EXPECT_LE(x0, 6) << "line " << line;
    if (line < t.lineCount() - 1) {
      // Every line but the last reaches within 8 pixels of the 500-pixel right edge.
      EXPECT_GE(x1, FIELD - 8) << "line " << line << " is stretched to the right edge";
    } else {
      EXPECT_LT(x1, FIELD - 40) << "the last line stays as it is";
    }
  }
}

TEST_F(TextTest, BordersGrowTheTextAndDrawAroundIt) {
  Text plain(0, 0, 0, "Paused", 72);
  Text outlined(0, 0, 0, "Paused", 72);
  outlined.setBorderStyle(TextBorder::OUTLINE, 0xFFFF0000, 3);
  // An outline of thickness 3 adds 3 on each side, so 6 to each dimension, and the glyphs move in
  // by 3.
  EXPECT_EQ(outlined.width, plain.width + 6);
  EXPECT_EQ(outlined.height, plain.height + 6);
  EXPECT_EQ(outlined.contentOffset().x, 3);

  Text shadowed(0, 0, 0, "Paused", 72);
  shadowed.setBorderStyle(TextBorder::SHADOW, 0xFFFF0000, 4);
  // A shadow of 4 adds 4 only once per dimension.
  EXPECT_EQ(shadowed.width, plain.width + 4);
  EXPECT_EQ(shadowed.height, plain.height + 4);

  // The outline rings the fill: red reaches about 3 pixels further on every side.
  const auto shot = shootText(outlined);
  const SDL_Rect fill = shot.box(isWhite);
  const SDL_Rect ring = shot.box(isRed);
  ASSERT_GT(fill.w, 0);
  ASSERT_GT(ring.w, 0);
  // On every side the red extends 3 ± 1 pixels beyond the white fill.
  EXPECT_NEAR(fill.x - ring.x, 3, 1);
  EXPECT_NEAR(fill.y - ring.y, 3, 1);
  EXPECT_NEAR((ring.x + ring.w) - (fill.x + fill.w), 3, 1);
  EXPECT_NEAR((ring.y + ring.h) - (fill.y + fill.h), 3, 1);
  EXPECT_GE(ring.x, 0);
  EXPECT_LE(ring.x + ring.w, outlined.frameWidth);

  // Changing only the border colour keeps the size.
  const double w = outlined.width;
  outlined.setBorderColor(0xFF00FF00);
  // Only the colour changes, so the measure is kept.
  EXPECT_EQ(outlined.width, w);
  const auto green = shootText(outlined);
  // Redrawn in green, no red pixels remain.
  EXPECT_EQ(green.box(isRed).w, 0);
}

TEST_F(TextTest, ColourIsKeptOnSoftEdges) {
  Text t(0, 0, 0, "Shop", 64);
  t.setColor(0xFFFF0000);
  const auto shot = shootText(t);
  int soft = 0;
  for (std::uint32_t p : shot.px) {
    const int g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Green and blue must be 0 everywhere: over black, anti-aliasing scales only the red channel.
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    const int r = (p >> 16) & 0xFF;
    // A red value strictly between 0 and 255 marks a blended edge pixel.
    if (r > 0 && r < 255) ++soft;
  }
  EXPECT_GT(soft, 0) << "glyphs are anti-aliased";
  EXPECT_GT(shot.box(isRed).w, 0);
}

TEST_F(TextTest, SetFormatAppliesEverythingAtOnce) {
  // a starts at size 8 so that setFormat must replace the size; b is built setter by setter with
  // an outline thickness of 1.
  Text a(0, 0, 960, "7", 8);
  a.setFormat("", 104, 0xFFFFFF00, TextAlign::RIGHT, TextBorder::OUTLINE, 0xFF000000);
  Text b(0, 0, 960, "7", 104);
  b.setColor(0xFFFFFF00);
  b.setAlignment(TextAlign::RIGHT);
  b.setBorderStyle(TextBorder::OUTLINE, 0xFF000000, 1);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.font(), TextFixture::FONT);
  EXPECT_EQ(a.size(), 104);
  EXPECT_EQ(a.textColor(), 0xFFFFFF00u);
  EXPECT_EQ(a.alignment(), TextAlign::RIGHT);
  EXPECT_EQ(a.borderStyle(), TextBorder::OUTLINE);
  const auto sa = shootText(a);
  const auto sb = shootText(b);
  // Equal pixel vectors mean setFormat gives the same rendering as the separate setters.
  EXPECT_EQ(sa.px, sb.px);
}

TEST_F(TextTest, MissingFontKeepsAPlausibleSizeAndDrawsNothing) {
  // No font to stand in either.
  Text::defaultFont = "/no/such/default.ttf";
  Text::fallbackFont = "/no/such/fallback.ttf";
  Text t(0, 0, 0, "Level 3", 100);
  t.setFont("/no/such/font.ttf");
  EXPECT_FALSE(t.hasFont());
  // Without a font the size is still estimated from the text and point size: "Level 3" at 100
  // comes out wider than 100 and taller than 50.
  EXPECT_GT(t.width, 100);
  EXPECT_GT(t.height, 50);
  const double w = t.width;
  t.setText("Level 3 and more");
  // The estimate grows with the text.
  EXPECT_GT(t.width, w);
  t.setBorderStyle(TextBorder::OUTLINE, 0xFFFF0000, 3);
  const auto shot = shootText(t);
  EXPECT_EQ(shot.litBox().w, 0);
  // Nothing is drawn, and no picture is made.
  EXPECT_EQ(t.graphic(), nullptr);

  // Back to a real font, it draws again.
  t.setFont(TextFixture::FONT);
  EXPECT_TRUE(t.hasFont());
  EXPECT_GT(shootText(t).litBox().w, 0);
}

// name labels the trace; make builds the bad file at the given path; notAFile means the warning
// must give the "Not a file" reason.
struct BadFontCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  bool notAFile;
};

// While the default font cannot be opened, text of every kind is drawn with the fallback font, and one
// warning names the bad file, with the reason when the file was refused unopened.
TEST_F(TextTest, TextIsDrawnWithTheFallbackWhileTheDefaultFontCannotBeOpened) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "pobi-font-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of the writable buffer in place and returns null on failure.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::vector<BadFontCase> cases = {
      {"damaged",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "\0\1\0\0 and then nothing"; }, false},
      {"cut short",
       [](const fs::path& f) {
         // Writes only the first 2000 bytes of a real font file.
         std::ifstream in(TextFixture::FONT, std::ios::binary);
         std::string head(2000, '\0');
         in.read(head.data(), static_cast<std::streamsize>(head.size()));
         std::ofstream(f, std::ios::binary) << head;
       },
       false},
      {"missing", [](const fs::path&) {}, false},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, true},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, true},
  };
  for (const BadFontCase& c : cases) {
    SCOPED_TRACE(c.name);
    assets = std::make_unique<engine::Assets>("", renderer.get(), nullptr);  // nothing cached, nothing warned
    const fs::path bad = dir / "default.ttf";
    // Clears whatever the previous case left at this path, including a folder or a link.
    fs::remove_all(bad);
    c.make(bad);
    Text::defaultFont = bad.string();
    Text::fallbackFont = TextFixture::FONT;
    StderrCapture err;
    // Three texts at three sizes all use the bad default, yet one warning is expected for all of
    // them.
    for (const auto& [words, size] :
         {std::pair<const char*, int>{"Thump Pobi!", 96}, {"Play", 32}, {"12", 64}}) {
      SCOPED_TRACE(words);
      Text shown(0, 0, 0, words, size);
      EXPECT_TRUE(shown.hasFont());
      const auto shot = shootText(shown);
      EXPECT_GT(shot.litBox().w, 0);
      Text withFallback(0, 0, 0, words, size);
      withFallback.setFont(TextFixture::FONT);
      // The pixels must match text set to the fallback font explicitly.
      EXPECT_EQ(shot.px, shootText(withFallback).px) << "not drawn with the fallback font";
    }
    const std::string said = err.text();
    std::size_t named = 0;
    // Counts occurrences of the path in the captured output; searching from at + 1 moves past each
    // match.
    for (auto at = said.find(bad.string()); at != std::string::npos; at = said.find(bad.string(), at + 1))
      ++named;
    EXPECT_EQ(named, 1u) << said;
    if (c.notAFile) {
      EXPECT_NE(said.find("Not a file, not loaded: " + bad.string()), std::string::npos) << said;
    }
  }
  fs::remove_all(dir);
}

TEST_F(TextTest, GlyphsMissingFromTheFontComeFromTheFallback) {
  // The main font has no skull: without a fallback it shows its missing-glyph box.
  const std::string line = "See you later \xF0\x9F\x92\x80";  // ends with U+1F480
  // With no fallback, the skull is drawn as the main font's missing-glyph box.
  Text::fallbackFont = "/no/such/fallback.ttf";
  Text boxed(0, 0, 0, line, 64);
  const auto boxShot = shootText(boxed);

  Text::fallbackFont = TextFixture::EMOJI_FONT;
  Text skull(0, 0, 0, line, 64);
  const auto skullShot = shootText(skull);
  EXPECT_EQ(skull.lineCount(), 1);

  Text words(0, 0, 0, "See you later", 64);
  // The width of the words alone marks where the tail begins; 4 more pixels skip their last edge.
  const int wordsEnd = shootText(words).litBox().w;
  // Compare what lies right of the words: the skull's pixels, not the box's.
  auto tail = [&](const TextFixture::Shot& s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.height; ++y)
      for (int x = wordsEnd + 4; x < s.width; ++x) out.push_back(s.at(x, y) & 0xFFFFFF);
    return out;
  };
  int skullLit = 0;
  for (std::uint32_t p : tail(skullShot)) skullLit += p != 0;
  // More than 200 lit pixels in the tail show a real glyph was drawn there.
  EXPECT_GT(skullLit, 200) << "the skull is drawn";
  EXPECT_NE(tail(skullShot), tail(boxShot));
}

TEST_F(TextTest, BrokenUtf8IsDrawnWithoutHarm) {
  // Bytes that are not valid UTF-8, in a 200-pixel field: the text must still measure and draw.
  Text t(0, 0, 200, std::string("ok \xFF\xFE end \xE2\x82 x \xF0\x9F"), 32);
  EXPECT_GT(t.width, 0);
  EXPECT_GT(shootText(t).litBox().w, 0);
  // A NUL, a tab, CR and a newline; the draw only has to complete.
  t.setText(std::string(1, '\0') + "\t\r\n");
  shootText(t);
}

TEST_F(TextTest, PictureIsRenderedOnlyAfterAChange) {
  Text t(0, 0, 0, "0", 104);
  shootText(t);
  const auto first = t.graphic();  // held, so a new picture cannot reuse its address
  ASSERT_NE(first, nullptr);
  t.setText("0");  // same text, as the HUD sets it every step
  t.setColor(t.textColor());
  shootText(t);
  // The same picture object means unchanged text and colour caused no re-render.
  EXPECT_EQ(t.graphic(), first);
  t.setText("1");
  shootText(t);
  EXPECT_NE(t.graphic(), first);
}

TEST_F(TextTest, EmptyTextIsOneLineHighAndDrawsNothing) {
  Text t(0, 0, 0, "", 64);
  Text x(0, 0, 0, "x", 64);
  // Empty text has width 0 but keeps one line's height.
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(t.height, x.height);
  EXPECT_EQ(t.lineCount(), 1);
  shootText(t);
  // Nothing to draw leaves no picture.
  EXPECT_EQ(t.graphic(), nullptr);
}

TEST_F(TextTest, VisibleCharsTypeInWithoutMovingTheLayout) {
  const std::string line = "Thanks so much for coming all the way down here Pobi!";
  Text t(0, 0, 400, line, 40);
  t.setBorderStyle(TextBorder::OUTLINE, 0xFF000000, 3);
  const double w = t.width, h = t.height;
  const int lines = t.lineCount();
  const auto full = shootText(t);

  // With 0 visible characters nothing is drawn, while the size stays that of the full text.
  t.setVisibleChars(0);
  EXPECT_EQ(shootText(t).litBox().w, 0);
  EXPECT_EQ(t.width, w);
  EXPECT_EQ(t.height, h);

  // "Thanks" typed in: drawn exactly where it is in the whole line.
  t.setVisibleChars(6);
  const auto part = shootText(t);
  EXPECT_EQ(t.lineCount(), lines);
  const SDL_Rect partBox = part.litBox();
  ASSERT_GT(partBox.w, 0);
  for (int y = partBox.y; y < partBox.y + partBox.h; ++y)
    for (int x = partBox.x; x < partBox.x + partBox.w; ++x) ASSERT_EQ(part.at(x, y), full.at(x, y));
  EXPECT_LT(partBox.y + partBox.h, t.lineHeight() + 4) << "only the first line";

  // A count beyond the text, or -1, shows everything.
  t.setVisibleChars(static_cast<int>(line.size()) + 10);
  EXPECT_EQ(shootText(t).px, full.px);
  t.setVisibleChars(-1);
  EXPECT_EQ(shootText(t).px, full.px);
}

TEST_F(TextTest, VisibleCharsCountCodePoints) {
  Text t(0, 0, 0, "\xC3\xA9t\xC3\xA9", 40);  // "été": five bytes, three characters
  // charCount counts code points, not bytes.
  EXPECT_EQ(t.charCount(), 3);
  const auto full = shootText(t);
  t.setVisibleChars(3);
  EXPECT_EQ(shootText(t).px, full.px);
  t.setVisibleChars(2);
  // Two visible characters hide the last one, so the drawing differs.
  EXPECT_NE(shootText(t).px, full.px);
}

TEST_F(TextTest, DrawsAtItsPositionThroughScrollAndAlpha) {
  Text t(100, 50, 0, "Hi", 40);
  // The shot starts at the screen's top-left, so the lit box must start at the Text's position or
  // beyond.
  const auto shot = shoot(t, 400, 200);
  const SDL_Rect lit = shot.litBox();
  EXPECT_GE(lit.x, 100);
  EXPECT_GE(lit.y, 50);
  t.alpha = 0;
  // Alpha 0 draws nothing, and so does visible = false with alpha back at 1.
  EXPECT_EQ(shoot(t, 400, 200).litBox().w, 0);
  t.alpha = 1;
  t.visible = false;
  EXPECT_EQ(shoot(t, 400, 200).litBox().w, 0);
}

}  // namespace
