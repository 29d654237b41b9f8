// See-through pictures on the software renderer are blended by our own loop;
// it must leave exactly the pixels SDL's own copy leaves.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace {

constexpr int W = 400, H = 300;

struct Place {
  double x, y;
  engine::Rect source;
};

class RendererBlendTest : public ::testing::Test {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    window_ = SDL_CreateWindow("blend", 0, 0, W, H, 0);
    ASSERT_NE(window_, nullptr);
    SDL_Renderer* raw = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(raw, nullptr);
    renderer_ = std::make_unique<engine::Renderer>(raw);
    renderer_->setViewSize(W, H);
  }
  void TearDown() override {
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // A picture whose pixels inside area take the seed's sequence of colours,
  // with the alpha alphaAt(x, y, seed) gives; outside it, wholly see-through.
  template <class Alpha>
  std::shared_ptr<engine::Texture> made(int w, int h, Uint32 format, const SDL_Rect& area, std::uint32_t seed,
                                        const char* key, Alpha&& alphaAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 0));
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        reinterpret_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, static_cast<Uint8>(seed), static_cast<Uint8>(seed >> 8),
                        static_cast<Uint8>(seed >> 16), static_cast<Uint8>(alphaAt(x, y, seed)));
      }
    auto t = renderer_->textureFromSurface(s, key);
    SDL_FreeSurface(s);
    return t;
  }
  // A picture of every kind of pixel: see-through, opaque and in between,
  // in blocks and scattered, with all channel values.
  std::shared_ptr<engine::Texture> picture(int w, int h, std::uint32_t seed) {
    return made(w, h, SDL_PIXELFORMAT_ABGR8888, {0, 0, w, h}, seed, "picture",
                [](int x, int y, std::uint32_t at) {
                  const int block = (x / 40 + y / 40) % 3;
                  int a = static_cast<int>(at >> 24);
                  if (block == 0) a = (at >> 8) % 4 == 0 ? 1 : 0;
                  if (block == 1 && (at >> 9) % 3 == 0) a = 255;
                  return a;
                });
  }
  // See-through bands and rows with lone visible pixels and short visible
  // stretches inside them, and stretches of every kind of pixel between.
  std::shared_ptr<engine::Texture> banded(int w, int h, std::uint32_t seed) {
    return made(w, h, SDL_PIXELFORMAT_ABGR8888, {0, 0, w, h}, seed, "banded",
                [](int x, int y, std::uint32_t at) {
                  const bool clearBand = (x / 37) % 2 == 0 || y % 60 >= 45;
                  int a = static_cast<int>(at >> 24);
                  if ((at >> 9) % 5 == 0) a = 255;
                  if (clearBand) a = (x % 23 == 0 || (y % 7 == 0 && x % 37 > 30)) ? a : 0;
                  return a;
                });
  }
  // A small see-through picture in the layout text is drawn in: one patch of
  // every kind of pixel inside wide, wholly see-through margins.
  std::shared_ptr<engine::Texture> patch(int w, int h, const SDL_Rect& visible, std::uint32_t seed) {
    return made(w, h, SDL_PIXELFORMAT_ARGB8888, visible, seed, "patch",
                [&visible](int x, int y, std::uint32_t at) {
                  // Its corners are visible, so the patch is exactly the visible area.
                  const bool corner = (x == visible.x || x == visible.x + visible.w - 1) &&
                                      (y == visible.y || y == visible.y + visible.h - 1);
                  return corner ? 255 : (at >> 9) % 3 == 0 ? 0 : static_cast<int>(at >> 24);
                });
  }
  void noiseBackground() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
    std::uint32_t seed = 99;
    for (int i = 0; i < W * H; ++i) {
      seed = seed * 1664525u + 1013904223u;
      reinterpret_cast<std::uint32_t*>(s->pixels)[i] = seed >> 4;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_->raw(), s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_->raw(), t, nullptr, nullptr);
    SDL_RenderFlush(renderer_->raw());
    SDL_DestroyTexture(t);
  }
  std::vector<std::uint32_t> frame() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(W) * H);
    EXPECT_TRUE(renderer_->readPixels(W, H, px.data()));
    return px;
  }

  // Pixels that differ between SDL's own copy of the picture and ours.
  std::size_t differingFromSdl(const engine::Texture& tex, const Place& place, double alpha = 1,
                               engine::Color tint = engine::colors::WHITE) {
    noiseBackground();
    SDL_SetTextureAlphaMod(tex.raw(), static_cast<Uint8>(alpha * 255 + 0.5));
    SDL_SetTextureColorMod(tex.raw(), engine::redOf(tint), engine::greenOf(tint), engine::blueOf(tint));
    const SDL_Rect src{static_cast<int>(place.source.x), static_cast<int>(place.source.y),
                       static_cast<int>(place.source.width), static_cast<int>(place.source.height)};
    const SDL_FRect dst{static_cast<float>(place.x), static_cast<float>(place.y), static_cast<float>(src.w),
                        static_cast<float>(src.h)};
    SDL_RenderCopyF(renderer_->raw(), tex.raw(), &src, &dst);
    SDL_RenderFlush(renderer_->raw());
    const auto wanted = frame();

    noiseBackground();
    engine::Renderer::DrawParams d;
    d.source = place.source;
    d.x = place.x;
    d.y = place.y;
    d.alpha = alpha;
    d.tint = tint;
    renderer_->drawTexture(tex, d);
    renderer_->flush();
    const auto got = frame();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i) differing += got[i] != wanted[i];
    return differing;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
};

TEST_F(RendererBlendTest, OwnBlendLeavesThePixelsOfSdlsCopy) {
  auto tex = picture(300, 280, 7);
  ASSERT_TRUE(tex);
  ASSERT_TRUE(tex->blendsInSoftware);
  const Place places[] = {
      {0, 0, {0, 0, 300, 280}},       {37.6, 11.2, {0, 0, 300, 280}},   {-0.7, -3.4, {0, 0, 300, 280}},
      {-120.2, 50, {0, 0, 300, 280}}, {250.5, 200.9, {0, 0, 300, 280}}, {10, 20, {33, 41, 150, 97}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.y);
    EXPECT_EQ(differingFromSdl(*tex, place), 0u);
  }
  // A sprite's size, too few rows to share out: the caller blends it alone.
  auto sprite = picture(64, 48, 13);
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->blendsInSoftware);
  const Place spritePlaces[] = {
      {5, 6, {0, 0, 64, 48}},
      {-20.5, 280.7, {0, 0, 64, 48}},
      {371.2, -9.6, {0, 0, 64, 48}},
      {100.9, 100.1, {16, 8, 32, 24}},
  };
  for (const Place& place : spritePlaces) {
    SCOPED_TRACE(testing::Message() << "sprite at " << place.x << ", " << place.y);
    EXPECT_EQ(differingFromSdl(*sprite, place), 0u);
  }
}

TEST_F(RendererBlendTest, SeeThroughStretchesAreSkippedWithoutChangingAPixel) {
  auto tex = banded(320, 270, 3);
  ASSERT_TRUE(tex);
  ASSERT_TRUE(tex->blendsInSoftware);
  // The stretches were found: the blend goes by them, not over whole rows.
  ASSERT_EQ(tex->runStarts.size(), 271u);
  ASSERT_GT(tex->visibleRuns.size(), tex->runStarts.size());
  // Sources and clipped edges that start and end inside see-through and
  // visible stretches alike, at widths that are not multiples of eight.
  const Place places[] = {
      {0, 0, {0, 0, 320, 270}},         {-40.5, -7.9, {0, 0, 320, 270}}, {-36.2, 0, {0, 0, 320, 270}},
      {350.5, 250.1, {0, 0, 320, 270}}, {11.3, 5, {36, 44, 151, 113}},   {200, 100, {75, 0, 3, 270}},
      {-1, 299, {5, 0, 309, 270}},      {3, 4, {0, 43, 320, 5}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.y << " from " << place.source.x);
    EXPECT_EQ(differingFromSdl(*tex, place), 0u);
  }
}

TEST_F(RendererBlendTest, FadedOrTintedCopiesStillDrawThroughSdl) {
  auto tex = picture(300, 280, 11);
  ASSERT_TRUE(tex);
  for (const bool tinted : {false, true}) {
    noiseBackground();
    SDL_SetTextureAlphaMod(tex->raw(), tinted ? 255 : 128);
    SDL_SetTextureColorMod(tex->raw(), 255, tinted ? 100 : 255, 255);
    const SDL_Rect whole{0, 0, 300, 280};
    SDL_RenderCopy(renderer_->raw(), tex->raw(), &whole, &whole);
    SDL_RenderFlush(renderer_->raw());
    const auto wanted = frame();
    noiseBackground();
    engine::Renderer::DrawParams d;
    d.source = {0, 0, 300, 280};
    d.alpha = tinted ? 1.0 : 128 / 255.0;
    d.tint = tinted ? 0xFFFF64FFu : engine::colors::WHITE;
    renderer_->drawTexture(*tex, d);
    renderer_->flush();
    EXPECT_EQ(frame(), wanted) << (tinted ? "tinted" : "faded");
  }
}

// Smaller see-through pictures are copied by SDL, but only the part of them
// that shows: the see-through margins around it would leave the frame as it is.
TEST_F(RendererBlendTest, CopiesCutToWhatShowsLeaveThePixelsOfSdlsCopy) {
  auto tex = patch(220, 90, {150, 20, 41, 53}, 5);
  ASSERT_TRUE(tex);
  ASSERT_FALSE(tex->blendsInSoftware);
  ASSERT_TRUE(tex->visibleArea);
  EXPECT_EQ(tex->visibleArea->x, 150);
  EXPECT_EQ(tex->visibleArea->y, 20);
  EXPECT_EQ(tex->visibleArea->w, 41);
  EXPECT_EQ(tex->visibleArea->h, 53);
  // Corners cut toward zero on either side of it, sources that start or end
  // inside the patch or hold none of it, and edges of the frame through it.
  const Place places[] = {
      {0, 0, {0, 0, 220, 90}},        {-150.5, -20.7, {0, 0, 220, 90}}, {-3.5, 2.25, {0, 0, 220, 90}},
      {-150.2, 0.6, {0, 0, 220, 90}}, {230.6, 250.2, {0, 0, 220, 90}},  {10.4, 5.6, {160, 30, 60, 60}},
      {7, 7, {0, 0, 100, 90}},        {-0.3, -0.9, {149, 19, 43, 55}},  {-170.9, -60.1, {0, 0, 220, 90}},
  };
  for (const Place& place : places) {
    for (const double alpha : {1.0, 0.5}) {
      SCOPED_TRACE(testing::Message() << "at " << place.x << ", " << place.y << " from " << place.source.x
                                      << ", alpha " << alpha);
      EXPECT_EQ(differingFromSdl(*tex, place, alpha, alpha < 1 ? 0xFFFF64FFu : engine::colors::WHITE), 0u);
    }
  }
  // Nothing of a wholly see-through picture shows, and nothing is drawn.
  auto clear = patch(100, 40, {0, 0, 0, 0}, 9);
  ASSERT_TRUE(clear && clear->visibleArea);
  EXPECT_EQ(clear->visibleArea->w * clear->visibleArea->h, 0);
  EXPECT_EQ(differingFromSdl(*clear, {3.5, 4.5, {0, 0, 100, 40}}), 0u);
}

// Any draw of a picture: where, which part, scaled, mirrored, faded, tinted, turned.
struct Draw {
  double x, y;
  engine::Rect source;
  double scaleX = 1, scaleY = 1;
  int flip = SDL_FLIP_NONE;
  double alpha = 1;
  engine::Color tint = engine::colors::WHITE;
  double angle = 0;
};

// Pixels that differ between SDL's own copy and ours, of any draw (linearly filtered, as the game asks for).
std::size_t differingFromSdlCopy(RendererBlendTest& test, const engine::Texture& tex, const Draw& draw) {
  SDL_SetTextureScaleMode(tex.raw(), SDL_ScaleModeLinear);
  test.noiseBackground();
  const auto background = test.frame();
  SDL_SetTextureAlphaMod(tex.raw(), static_cast<Uint8>(draw.alpha * 255 + 0.5));
  SDL_SetTextureColorMod(tex.raw(), engine::redOf(draw.tint), engine::greenOf(draw.tint),
                         engine::blueOf(draw.tint));
  const SDL_Rect src{static_cast<int>(draw.source.x), static_cast<int>(draw.source.y),
                     static_cast<int>(draw.source.width), static_cast<int>(draw.source.height)};
  const SDL_FRect dst{static_cast<float>(draw.x), static_cast<float>(draw.y),
                      static_cast<float>(src.w * draw.scaleX), static_cast<float>(src.h * draw.scaleY)};
  const SDL_FPoint corner{0, 0};
  SDL_RenderCopyExF(test.renderer_->raw(), tex.raw(), &src, &dst, draw.angle, &corner,
                    static_cast<SDL_RendererFlip>(draw.flip));
  SDL_RenderFlush(test.renderer_->raw());
  const auto wanted = test.frame();
  // Something was drawn at all.
  EXPECT_NE(wanted, background);

  test.noiseBackground();
  engine::Renderer::DrawParams d;
  d.source = draw.source;
  d.x = draw.x;
  d.y = draw.y;
  d.scaleX = draw.scaleX;
  d.scaleY = draw.scaleY;
  d.flipX = (draw.flip & SDL_FLIP_HORIZONTAL) != 0;
  d.flipY = (draw.flip & SDL_FLIP_VERTICAL) != 0;
  d.alpha = draw.alpha;
  d.tint = draw.tint;
  d.angle = draw.angle;
  test.renderer_->drawTexture(tex, d);
  test.renderer_->flush();
  const auto got = test.frame();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < got.size(); ++i) differing += got[i] != wanted[i];
  return differing;
}

// Blocks of see-through, opaque and in-between pixels, in either layout.
std::shared_ptr<engine::Texture> blocks(RendererBlendTest& test, Uint32 format, const char* key) {
  return test.made(90, 70, format, {0, 0, 90, 70}, 21, key, [](int x, int y, std::uint32_t at) {
    const int block = (x / 9 + y / 7) % 3;
    int a = static_cast<int>(at >> 24);
    if (block == 0) a = 0;
    if (block == 1 && (at >> 9) % 3 == 0) a = 255;
    return a;
  });
}

// Scaled copies of see-through pictures are stretched and blended by our own
// loops too: the pixels of SDL's own scaled copy, wherever it lands. Turned,
// faded and tinted ones are left to SDL.
TEST_F(RendererBlendTest, ScaledCopiesLeaveThePixelsOfSdlsScaledCopy) {
  auto tex = blocks(*this, SDL_PIXELFORMAT_ABGR8888, "scaled");
  ASSERT_TRUE(tex);
  ASSERT_TRUE(tex->blendsInSoftware);
  const Draw draws[] = {
      {100.3, 80.6, {0, 0, 90, 70}, 1.5, 1.5},
      {12, 9, {0, 0, 90, 70}, 0.75, 0.5},
      {20, 30, {10, 5, 60, 40}, 2, 2},
      {-60.4, -20.2, {0, 0, 90, 70}, 1.5, 1.5},
      {330.2, 250.8, {0, 0, 90, 70}, 1.25, 1.75},
      {5.5, 6.5, {0, 0, 90, 70}, 4.33, 3.9},
      {60, 60, {0, 0, 90, 70}, 1.5, 1.5, SDL_FLIP_HORIZONTAL},
      {60, 60, {0, 0, 90, 70}, 1.5, 1.5, SDL_FLIP_NONE, 0.5},
      {60, 60, {0, 0, 90, 70}, 1.5, 1.5, SDL_FLIP_NONE, 1, 0xFFFF6480u},
      {60, 60, {0, 0, 90, 70}, 1.5, 1.5, SDL_FLIP_NONE, 1, engine::colors::WHITE, 30},
  };
  for (const Draw& draw : draws) {
    SCOPED_TRACE(testing::Message() << "at " << draw.x << ", " << draw.y << " scale " << draw.scaleX << " x "
                                    << draw.scaleY << " flip " << draw.flip << " alpha " << draw.alpha
                                    << " angle " << draw.angle);
    EXPECT_EQ(differingFromSdlCopy(*this, *tex, draw), 0u);
  }
}

// Mirrored copies go through a kept picture of our own: the pixels of SDL's
// mirrored copy, of whole pictures and parts of them, in both layouts the
// game's see-through pictures come in, faded and tinted, across the edges.
TEST_F(RendererBlendTest, MirroredCopiesLeaveThePixelsOfSdlsMirroredCopy) {
  for (const Uint32 format : {Uint32{SDL_PIXELFORMAT_ARGB8888}, Uint32{SDL_PIXELFORMAT_ABGR8888}}) {
    auto tex = blocks(*this, format, "mirrored");
    ASSERT_TRUE(tex);
    const Draw draws[] = {
        {10.5, 20.7, {0, 0, 90, 70}, 1, 1, SDL_FLIP_HORIZONTAL},
        {10.5, 20.7, {0, 0, 90, 70}, 1, 1, SDL_FLIP_VERTICAL},
        // Upside down, clipped by each edge of the frame.
        {-30.2, -11.6, {0, 0, 90, 70}, 1, 1, SDL_FLIP_VERTICAL},
        {W - 50.5, H - 30.5, {0, 0, 90, 70}, 1, 1, SDL_FLIP_VERTICAL},
        {-30.2, -11.6, {0, 0, 90, 70}, 1, 1, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
        {350.9, 260.3, {0, 0, 90, 70}, 1, 1, SDL_FLIP_HORIZONTAL},
        {40, 50, {13, 7, 41, 33}, 1, 1, SDL_FLIP_HORIZONTAL},
        {-5.5, 280.5, {13, 7, 41, 33}, 1, 1, SDL_FLIP_VERTICAL},
        {-20.9, 3.2, {49, 37, 41, 33}, 1, 1, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL},
        {60, 60, {0, 0, 90, 70}, 1, 1, SDL_FLIP_HORIZONTAL, 0.5},
        {60, 60, {13, 7, 41, 33}, 1, 1, SDL_FLIP_HORIZONTAL, 1, 0xFFFF6480u},
        {60, 60, {0, 0, 90, 70}, 1.5, 1, SDL_FLIP_HORIZONTAL},
        {60, 60, {0, 0, 90, 70}, 1, 1, SDL_FLIP_HORIZONTAL, 1, engine::colors::WHITE, 45},
    };
    for (const Draw& draw : draws) {
      SCOPED_TRACE(testing::Message()
                   << SDL_GetPixelFormatName(format) << " at " << draw.x << ", " << draw.y << " from "
                   << draw.source.x << ", " << draw.source.y << " flip " << draw.flip << " alpha "
                   << draw.alpha << " scale " << draw.scaleX << " angle " << draw.angle);
      EXPECT_EQ(differingFromSdlCopy(*this, *tex, draw), 0u);
    }
  }
}

}  // namespace

namespace {

// Filled rectangles and the clear take our own loop on the software renderer;
// SDL's own fill is the reference, pixel for pixel, wherever the rectangle lands.
TEST_F(RendererBlendTest, OwnFillLeavesThePixelsOfSdlsFill) {
  struct Fill {
    engine::Rect rect;
    engine::Color color;
  } fills[] = {
      {{0, 0, W, H}, 0x40000000u},          {{10.7, 20.2, 100.9, 50.5}, 0x80FF8040u},
      {{-30.5, -7.9, 90, 60}, 0x01FFFFFFu}, {{350.3, 280.6, 200, 100}, 0xFE123456u},
      {{5, 5, 0.4, 0.2}, 0x7F00FF00u},      {{-0.5, 100, 3, 3}, 0xFFABCDEFu},
      {{W - 1, H - 1, 5, 5}, 0xC0808080u},  {{13, 17, 371, 263}, 0xFF000000u},
  };
  for (const Fill& fill : fills) {
    SCOPED_TRACE(testing::Message() << "at " << fill.rect.x << ", " << fill.rect.y << " colour " << std::hex
                                    << fill.color);
    noiseBackground();
    SDL_SetRenderDrawBlendMode(renderer_->raw(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_->raw(), engine::redOf(fill.color), engine::greenOf(fill.color),
                           engine::blueOf(fill.color), engine::alphaOf(fill.color));
    const SDL_FRect r{static_cast<float>(fill.rect.x), static_cast<float>(fill.rect.y),
                      static_cast<float>(fill.rect.width), static_cast<float>(fill.rect.height)};
    SDL_RenderFillRectF(renderer_->raw(), &r);
    SDL_RenderFlush(renderer_->raw());
    const auto wanted = frame();

    noiseBackground();
    renderer_->fillRect(fill.rect, fill.color);
    renderer_->flush();
    const auto got = frame();
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i) differing += got[i] != wanted[i];
    EXPECT_EQ(differing, 0u);
  }
}

TEST_F(RendererBlendTest, OwnClearLeavesThePixelsOfSdlsClear) {
  noiseBackground();
  SDL_SetRenderDrawColor(renderer_->raw(), 0x12, 0x34, 0x56, 255);
  SDL_RenderClear(renderer_->raw());
  SDL_RenderFlush(renderer_->raw());
  const auto wanted = frame();
  noiseBackground();
  renderer_->clear(0xFF123456u);
  renderer_->flush();
  EXPECT_EQ(frame(), wanted);
}

}  // namespace
