// The pixel loops of the software renderer, each against a plain reference
// written out pixel by pixel, at widths and offsets that reach every SIMD
// path and the single pixels after it.
#include "engine/pixel_kernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using engine::PixelKernels;
using Pixels = std::vector<std::uint32_t>;

// A fixed linear congruential step, so each seed gives the same pixels on every run. The shift and
// xor fold high bits into the low ones, which repeat soonest in such a generator.
std::uint32_t nextRandom(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed ^ (seed >> 15);
}

// Byte `index` of a pixel, 0 the lowest: channel(0x11223344, 3) is 0x11.
int channel(std::uint32_t pixel, int index) {
  return static_cast<int>((pixel >> (8 * index)) & 0xFF);
}

// A picture pixel (R, G, B, A) over a frame pixel (B, G, R, X), written the long way.
std::uint32_t referenceBlend(std::uint32_t picture, std::uint32_t frame) {
  const int a = channel(picture, 3);
  // Picture bytes 0 to 2 are R, G, B and frame bytes 0 to 2 are B, G, R, so reordering puts each
  // picture channel at the frame channel it mixes with: pictureBgr[0] is the picture's blue.
  const int pictureBgr[3] = {channel(picture, 2), channel(picture, 1), channel(picture, 0)};
  // A wholly see-through pixel leaves the frame pixel as it was, spare byte too.
  if (a == 0) return frame;
  // An opaque pixel replaces the frame pixel outright, with its own 0xFF alpha in the top byte.
  if (a == 255)
    return (picture & 0xFF000000u) | static_cast<std::uint32_t>(pictureBgr[2] << 16) |
           static_cast<std::uint32_t>(pictureBgr[1] << 8) | static_cast<std::uint32_t>(pictureBgr[0]);
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c)
    out |= static_cast<std::uint32_t>((channel(frame, c) * (256 - a) + pictureBgr[c] * a) / 256) << (8 * c);
  // The top byte adds the alpha to what the frame's top byte lets through: alpha 128 over 255
  // gives 128 + 255 * 127 / 256 = 254.
  return out | static_cast<std::uint32_t>(a + channel(frame, 3) * (255 - a) / 256) << 24;
}

// Picture pixels of every kind: see-through and opaque runs, lone pixels in between, all alphas.
Pixels mixedPicture(int count, std::uint32_t seed) {
  Pixels picture(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::uint32_t p = nextRandom(seed);
    // Groups of nine pixels cycle through four kinds: alpha 0; alpha 255; every third pixel at
    // alpha 1 (odd index) or 254 (even) among random ones; and all random. For i = 21, in group 2,
    // the alpha is 1.
    const int kind = (i / 9) % 4;
    if (kind == 0) p &= 0x00FFFFFFu;
    if (kind == 1) p |= 0xFF000000u;
    if (kind == 2 && i % 3 == 0) p = (p & 0x00FFFFFFu) | ((i % 2 ? 1u : 254u) << 24);
    picture[static_cast<std::size_t>(i)] = p;
  }
  return picture;
}

// Past every row a kernel writes: it must still hold this afterwards.
constexpr std::uint32_t SENTINEL = 0xDEADBEEFu;

// A frame row of `count` random pixels with SENTINEL one past its end.
Pixels frameRow(int count, std::uint32_t seed) {
  Pixels frame(static_cast<std::size_t>(count + 1));
  for (auto& p : frame) p = nextRandom(seed);
  frame.back() = SENTINEL;
  return frame;
}

TEST(PixelKernelsTest, BlendRowsLeaveTheReferencePixelsAndNothingPastTheRow) {
  using Blend = void (*)(const std::uint32_t*, std::uint32_t*, int);
  const struct {
    const char* name;
    Blend blend;
  } ways[] = {{"fastest", &PixelKernels::blendRow}, {"portable", &PixelKernels::blendRowPortable}};
  for (const auto& way : ways) {
    // Offsets of 0 to 3 pixels shift where each row starts against the buffer's start; counts sit
    // just around 4, 8, 16 and 32.
    for (int offset = 0; offset < 4; ++offset) {
      for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 101}) {
        SCOPED_TRACE(testing::Message() << way.name << " offset " << offset << " count " << count);
        // The seeds change with count and offset, so each case sees other pixels.
        const Pixels picture = mixedPicture(count + offset, 17u + static_cast<std::uint32_t>(count));
        Pixels frame = frameRow(count + offset, 5u + static_cast<std::uint32_t>(offset));
        // Pixels before the offset and the sentinel after the row stay as they were, so comparing
        // whole rows also proves the kernel writes only its count of pixels.
        Pixels wanted = frame;
        for (int i = offset; i < count + offset; ++i)
          wanted[static_cast<std::size_t>(i)] =
              referenceBlend(picture[static_cast<std::size_t>(i)], frame[static_cast<std::size_t>(i)]);
        way.blend(picture.data() + offset, frame.data() + offset, count);
        EXPECT_EQ(frame, wanted);
      }
    }
  }
}

// A picture of one colour blended from its alphas alone gives what the whole
// picture pixels would.
TEST(PixelKernelsTest, SoleColourBlendsLeaveTheReferencePixelsAndNothingPastTheRow) {
  using Blend = void (*)(const std::uint8_t*, std::uint32_t, std::uint32_t*, int);
  const struct {
    const char* name;
    Blend blend;
  } ways[] = {{"fastest", &PixelKernels::blendRowSoleColour},
              {"portable", &PixelKernels::blendRowSoleColourPortable}};
  for (const auto& way : ways) {
    // Colours in the picture's layout, R lowest: 0x0F050A has R 0x0A, G 0x05, B 0x0F.
    for (const std::uint32_t colour : {0x0F050Au, 0xFFFFFFu, 0x000000u, 0x123456u}) {
      for (int offset = 0; offset < 3; ++offset) {
        for (int count : {0, 1, 7, 8, 9, 16, 17, 40, 101}) {
          SCOPED_TRACE(testing::Message() << way.name << " colour " << std::hex << colour << std::dec
                                          << " offset " << offset << " count " << count);
          // Alphas of every kind: see-through and opaque runs, 1 and 254, the rest at random.
          const Pixels mixed = mixedPicture(count + offset, 29u + static_cast<std::uint32_t>(count));
          std::vector<std::uint8_t> alphas;
          // Only the top byte, the alpha, of each mixed pixel is kept.
          for (std::uint32_t p : mixed) alphas.push_back(static_cast<std::uint8_t>(p >> 24));
          Pixels frame = frameRow(count + offset, 11u + static_cast<std::uint32_t>(offset));
          Pixels wanted = frame;
          for (int i = offset; i < count + offset; ++i)
            wanted[static_cast<std::size_t>(i)] =
                referenceBlend(colour | (std::uint32_t{alphas[static_cast<std::size_t>(i)]} << 24),
                               frame[static_cast<std::size_t>(i)]);
          way.blend(alphas.data() + offset, colour, frame.data() + offset, count);
          EXPECT_EQ(frame, wanted);
        }
      }
    }
  }
}

// Only pictures whose visible pixels share one colour keep their alphas; what
// see-through pixels hold does not count.
TEST(PixelKernelsTest, SoleColourIsFoundOnlyWhenEveryVisiblePixelHasIt) {
  const struct {
    const char* name;
    Pixels pixels;  // 3 x 2, R G B A
    bool found;
    std::uint32_t colour;
  } cases[] = {
      {"one colour, alphas of every kind",
       {0x010F050Au, 0xFF0F050Au, 0x000F050Au, 0x800F050Au, 0x00FFFFFFu, 0xC00F050Au},
       true,
       0x0F050Au},
      {"another colour only where wholly see-through",
       {0x00123456u, 0x400F050Au, 0x00FFFFFFu, 0x00000000u, 0x010F050Au, 0x00ABCDEFu},
       true,
       0x0F050Au},
      {"two colours",
       {0x400F050Au, 0x400F050Au, 0x400F050Au, 0x400F050Au, 0x400F050Au, 0x400F050Bu},
       false,
       0},
      {"two colours, the second opaque",
       {0x400F050Au, 0x400F050Au, 0xFF0F060Au, 0x400F050Au, 0x400F050Au, 0x400F050Au},
       false,
       0},
      {"wholly see-through", {0, 0, 0, 0x00FFFFFFu, 0, 0}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows padded past their width.
    Pixels padded;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) padded.push_back(c.pixels[static_cast<std::size_t>(y * 3 + x)]);
      // An opaque pixel of another colour past each row: read as part of the picture, it would
      // spoil every case expected to be found.
      padded.push_back(0xFF999999u);
    }
    std::uint32_t colour = 0;
    std::vector<std::uint8_t> alphas;
    // A pitch of 16 bytes is four pixels of four bytes, one more than the width of 3.
    EXPECT_EQ(PixelKernels::findSoleColour(padded.data(), 16, 3, 2, colour, alphas), c.found);
    if (!c.found) continue;
    EXPECT_EQ(colour, c.colour);
    std::vector<std::uint8_t> wanted;
    // One alpha per pixel in row order, see-through pixels included, the padding not.
    for (std::uint32_t p : c.pixels) wanted.push_back(static_cast<std::uint8_t>(p >> 24));
    EXPECT_EQ(alphas, wanted);
  }
}

TEST(PixelKernelsTest, FillsLeaveTheReferencePixelsAndNothingPastTheRow) {
  const struct {
    std::uint32_t colour;
    int alpha;
  } colours[] = {{0x123456, 255}, {0xFF8040, 128}, {0xFFFFFF, 1}, {0xABCDEF, 254}, {0x000000, 64}};
  using BlendedFill = void (*)(std::uint32_t*, int, std::uint32_t, std::uint32_t);
  const struct {
    const char* name;
    BlendedFill fill;
  } ways[] = {{"fastest", &PixelKernels::fillRowBlended},
              {"portable", &PixelKernels::fillRowBlendedPortable}};
  for (const auto& way : ways)
    for (const auto& c : colours) {
      for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 35, 64}) {
        SCOPED_TRACE(testing::Message() << way.name << " " << std::hex << c.colour << " alpha " << std::dec
                                        << c.alpha << " count " << count);
        // Each channel is scaled by alpha / 255 and truncated: 0xFF at alpha 128 gives 255 * 128 /
        // 255 = 128.
        std::uint32_t premultiplied = 0;
        for (int k = 0; k < 3; ++k)
          premultiplied |= static_cast<std::uint32_t>(channel(c.colour, k) * c.alpha / 255) << (8 * k);
        Pixels frame = frameRow(count, 3);
        Pixels wanted = frame;
        for (int i = 0; i < count; ++i) {
          std::uint32_t& w = wanted[static_cast<std::size_t>(i)];
          // At alpha 255 the premultiplied colour is the colour itself and simply replaces the
          // pixel.
          if (c.alpha == 255) {
            w = premultiplied;
            continue;
          }
          std::uint32_t out = 0;
          // The frame keeps (255 - alpha) / 255 of each channel, truncated, before the
          // premultiplied colour is added; the top byte comes out 0.
          for (int k = 0; k < 3; ++k)
            out |=
                static_cast<std::uint32_t>(channel(w, k) * (255 - c.alpha) / 255 + channel(premultiplied, k))
                << (8 * k);
          w = out;
        }
        // Opaque fills go through fillRow for both ways, so only the blended fills are compared
        // across them.
        if (c.alpha == 255)
          PixelKernels::fillRow(frame.data(), count, premultiplied);
        else
          way.fill(frame.data(), count, premultiplied, static_cast<std::uint32_t>(255 - c.alpha));
        EXPECT_EQ(frame, wanted);
      }
    }
}

TEST(PixelKernelsTest, VisibleRunsKeepShortGapsAndSplitAtLongOnes) {
  // A gap shorter than this joins two visible stretches into one run; a gap at least this long
  // splits them.
  constexpr int GAP = PixelKernels::SHORTEST_GAP;
  constexpr int WIDTH = 80;
  // Each row: the visible stretches it is made of, and the runs expected from them.
  const struct {
    // Runs are half-open: begin included, end not.
    std::vector<engine::Texture::Run> visible, runs;
  } rows[] = {
      {{}, {}},
      {{{0, WIDTH}}, {{0, WIDTH}}},
      {{{0, 1}}, {{0, 1}}},
      {{{WIDTH - 1, WIDTH}}, {{WIDTH - 1, WIDTH}}},
      {{{3, 10}, {10 + GAP - 1, 30}}, {{3, 30}}},
      {{{3, 10}, {10 + GAP, 30}}, {{3, 10}, {10 + GAP, 30}}},
      {{{0, 2}, {5, 6}, {6 + GAP, 6 + GAP + 1}, {WIDTH - 2, WIDTH}},
       {{0, 6}, {6 + GAP, 6 + GAP + 1}, {WIDTH - 2, WIDTH}}},
  };
  const int height = static_cast<int>(std::size(rows));
  // A pitch wider than the row, its spare pixels visible: they must not count.
  const int pitchPixels = WIDTH + 3;
  // Every pixel starts opaque, so the padding past each row's width is visible.
  Pixels pixels(static_cast<std::size_t>(pitchPixels * height), 0xFF000000u);
  std::uint32_t seed = 11;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < WIDTH; ++x)
      pixels[static_cast<std::size_t>(y * pitchPixels + x)] = nextRandom(seed) & 0x00FFFFFFu;
    for (const auto& run : rows[y].visible)
      for (int x = run.begin; x < run.end; ++x)
        pixels[static_cast<std::size_t>(y * pitchPixels + x)] |= (x % 2 ? 1u : 255u) << 24;
  }
  // Both outputs start with stale entries; starts must come back rebuilt from 0, with one entry
  // per row and one more.
  std::vector<engine::Texture::Run> runs{{1, 2}};
  std::vector<int> starts{4, 5};
  // Pitch in bytes: four per pixel.
  PixelKernels::findVisibleRuns(pixels.data(), pitchPixels * 4, WIDTH, height, runs, starts);
  ASSERT_EQ(starts.size(), static_cast<std::size_t>(height) + 1);
  EXPECT_EQ(starts.front(), 0);
  for (int y = 0; y < height; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    ASSERT_LE(starts[y], starts[y + 1]);
    // Row y's runs are those from starts[y] up to starts[y + 1].
    std::vector<engine::Texture::Run> got(runs.begin() + starts[y], runs.begin() + starts[y + 1]);
    ASSERT_EQ(got.size(), rows[y].runs.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].begin, rows[y].runs[k].begin);
      EXPECT_EQ(got[k].end, rows[y].runs[k].end);
    }
  }
}

// The default window shows the game area at two thirds: every output pixel is
// 3/4 of its nearest source row and column and 1/4 of the next, i.e.
// (9 near-near + 3 near-far + 3 far-near + far-far) / 16, within 1 per channel.
TEST(PixelKernelsTest, TwoThirdsShrinkGivesTheLinearFilterWeights) {
  const struct { int width, height; } sizes[] = {{1920, 1080}, {18, 9}, {12, 3}, {96, 30}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    // All sizes are multiples of 3 each way, so the output is exactly two thirds: 1920 x 1080
    // gives 1280 x 720.
    const int outWidth = size.width * 2 / 3, outHeight = size.height * 2 / 3;
    ASSERT_TRUE(PixelKernels::shrinksTwoThirds(size.width, size.height, outWidth, outHeight));
    // One pixel too wide, or a source 6 wider with the same output, is not a two-thirds shrink.
    EXPECT_FALSE(PixelKernels::shrinksTwoThirds(size.width, size.height, outWidth + 1, outHeight));
    EXPECT_FALSE(PixelKernels::shrinksTwoThirds(size.width + 6, size.height, outWidth, outHeight));
    // Rows padded past their width (as a frame's pitch may be); every channel, the spare one too.
    const int sourcePitch = size.width + 5, outPitch = outWidth + 7;
    Pixels source(static_cast<std::size_t>(sourcePitch * size.height));
    std::uint32_t seed = 23;
    for (auto& p : source) p = nextRandom(seed);
    // Output padding starts as SENTINEL and must keep it.
    Pixels out(static_cast<std::size_t>(outPitch * outHeight), SENTINEL);
    // In two uneven pieces, as the row helpers share it out.
    const int split = outHeight / 3 | 1;
    PixelKernels::shrinkTwoThirds(source.data(), sourcePitch * 4, size.width, out.data(), outPitch * 4, 0,
                                  split);
    PixelKernels::shrinkTwoThirds(source.data(), sourcePitch * 4, size.width, out.data(), outPitch * 4, split,
                                  outHeight);

    const auto nearAndFar = [](int o, int& nearest, int& next) {
      // Each two output pixels cover three source pixels. Output 2k is nearest to 3k and output 2k
      // + 1 to 3k + 2, both with 3k + 1 as the next; for o = 3 that is 5 and 4.
      nearest = o / 2 * 3 + (o % 2 ? 2 : 0);
      next = o / 2 * 3 + 1;
    };
    int wrong = 0, worst = 0;
    for (int oy = 0; oy < outHeight; ++oy) {
      int ny = 0, fy = 0;
      nearAndFar(oy, ny, fy);
      for (int ox = 0; ox < outPitch; ++ox) {
        const std::uint32_t got = out[static_cast<std::size_t>(oy * outPitch + ox)];
        if (ox >= outWidth) {
          wrong += got != SENTINEL;
          continue;
        }
        int nx = 0, fx = 0;
        nearAndFar(ox, nx, fx);
        const auto at = [&](int x, int y) { return source[static_cast<std::size_t>(y * sourcePitch + x)]; };
        for (int c = 0; c < 4; ++c) {
          // The exact mix, rounded to the nearest whole channel value.
          const int exact = (9 * channel(at(nx, ny), c) + 3 * channel(at(fx, ny), c) +
                             3 * channel(at(nx, fy), c) + channel(at(fx, fy), c) + 8) /
                            16;
          const int off = std::abs(channel(got, c) - exact);
          worst = std::max(worst, off);
          // Only errors above 1 count; the worst is kept for the message.
          wrong += off > 1;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "worst channel off by " << worst;
  }
}

// The fastest way must give the very bytes of the portable one, or the
// window would differ from one processor to the next.
TEST(PixelKernelsTest, TwoThirdsShrinkGivesTheSameBytesEitherWay) {
  // 6 x 3 shrinks to 4 x 2, only two groups wide and one high.
  const struct { int width, height; } sizes[] = {{1920, 1080}, {18, 9}, {30, 6}, {12, 3}, {6, 3}, {96, 30}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    const int outWidth = size.width * 2 / 3, outHeight = size.height * 2 / 3;
    const int sourcePitch = size.width + 3, outPitch = outWidth + 5;
    Pixels source(static_cast<std::size_t>(sourcePitch * size.height));
    std::uint32_t seed = 41;
    for (auto& p : source) p = nextRandom(seed);
    Pixels fastest(static_cast<std::size_t>(outPitch * outHeight), SENTINEL), portable = fastest;
    // Odd, as in the test before; both ways get the same two pieces.
    const int split = outHeight / 2 | 1;
    for (const auto& [first, end] : {std::pair{0, split}, std::pair{split, outHeight}}) {
      PixelKernels::shrinkTwoThirds(source.data(), sourcePitch * 4, size.width, fastest.data(), outPitch * 4,
                                    first, end);
      PixelKernels::shrinkTwoThirdsPortable(source.data(), sourcePitch * 4, size.width, portable.data(),
                                            outPitch * 4, first, end);
    }
    EXPECT_EQ(fastest, portable);
    for (int y = 0; y < outHeight; ++y)
      EXPECT_EQ(fastest[static_cast<std::size_t>(y * outPitch + outWidth)], SENTINEL) << "row " << y;
  }
}

TEST(PixelKernelsTest, CopiedRowsAreMirroredAndSwappedAsAskedAndNothingPastTheRow) {
  const Pixels in = {0x11223344u, 0x55667788u, 0x99AABBCCu};
  struct Case {
    bool mirrored, swapRedBlue;
    Pixels want;
  };
  // Swapping exchanges bytes 0 and 2 and keeps 1 and 3, so 0x11223344 becomes 0x11443322;
  // mirroring reverses the pixel order.
  for (const Case& c : {Case{false, false, {0x11223344u, 0x55667788u, 0x99AABBCCu}},
                        Case{true, false, {0x99AABBCCu, 0x55667788u, 0x11223344u}},
                        Case{false, true, {0x11443322u, 0x55887766u, 0x99CCBBAAu}},
                        Case{true, true, {0x99CCBBAAu, 0x55887766u, 0x11443322u}}}) {
    // One pixel past the row holds SENTINEL and must keep it.
    Pixels out(in.size() + 1, SENTINEL);
    PixelKernels::copyRow(in.data(), out.data(), static_cast<int>(in.size()), c.mirrored, c.swapRedBlue);
    EXPECT_EQ(out.back(), SENTINEL);
    out.pop_back();
    EXPECT_EQ(out, c.want) << "mirrored " << c.mirrored << ", swapped " << c.swapRedBlue;
  }
}

}  // namespace
