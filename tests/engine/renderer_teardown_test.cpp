// A renderer destroyed while it still holds the pictures of the frames it
// recorded lets go of them before SDL's renderer goes, which frees every
// texture it made: a picture let go of after that would destroy a texture
// twice. SDL says so in its error; ASan does not always see into SDL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/texture.hpp"

namespace {

struct TeardownCase {
  const char* name;
  // Drawn into a frame of its own, scaled into the window; else straight into the window's surface.
  bool offscreen;
  int width, height;
};
void PrintTo(const TeardownCase& c, std::ostream* out) {
  *out << c.name;
}

// A picture of a few colours, see-through at its edges unless opaque.
std::shared_ptr<engine::Texture> made(engine::Renderer& r, Uint32 format, int w, int h, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = std::min({x, y, w - 1 - x, h - 1 - y}) < 3;
      reinterpret_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
          s->format, static_cast<Uint8>(x * 5), static_cast<Uint8>(y * 3), 90, opaque || !edge ? 255 : 100);
    }
  auto t = r.textureFromSurface(s, "picture");
  SDL_FreeSurface(s);
  return t;
}

class RendererTeardownTest : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(RendererTeardownTest, LetsGoOfRecordedPicturesBeforeSdlsRenderer) {
  const TeardownCase& c = GetParam();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("teardown", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::unique_ptr<engine::Renderer> r;
  if (c.offscreen) {
    r = std::make_unique<engine::Renderer>(window, std::max(c.width, 1920), std::max(c.height, 1080));
  } else if (SDL_Renderer* raw = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
    r = std::make_unique<engine::Renderer>(raw);
  }
  ASSERT_TRUE(r && r->raw()) << SDL_GetError();
  ASSERT_EQ(r->drawsOffscreen(), c.offscreen);
  r->setLogicalSize(1920, 1080);
  r->setOutputSize(c.width, c.height);

  std::vector<std::weak_ptr<engine::Texture>> pictures;
  {
    auto sprite = made(*r, SDL_PIXELFORMAT_ABGR8888, 40, 30, false);
    auto other = made(*r, SDL_PIXELFORMAT_ARGB8888, 50, 20, false);
    auto sheet = made(*r, SDL_PIXELFORMAT_ARGB8888, 128, 64, true);
    auto next = made(*r, SDL_PIXELFORMAT_ABGR8888, 30, 30, false);
    ASSERT_TRUE(sprite && other && sheet && next);
    pictures = {sprite, other, sheet, next};
    const auto drawAt = [&](const engine::Texture& t, double x, double y) {
      engine::Renderer::DrawParams p;
      p.source = {0, 0, static_cast<double>(t.width()), static_cast<double>(t.height())};
      p.x = x;
      p.y = y;
      r->drawTexture(t, p);
    };
    std::vector<engine::SheetTile> tiles;
    for (int k = 0; k < 10; ++k) tiles.push_back({(k % 2) * 64, 0, k * 64.0, 100});
    // A frame shown, whose pictures are held so that it can be drawn again.
    r->clear(0xFF102030);
    r->drawTiles(*sheet, 64, 64, tiles);
    drawAt(*sprite, 100, 300);
    drawAt(*other, 400, 300);
    r->present();
    // And one begun, not shown: its tiles wait to be copied.
    r->clear(0xFF102030);
    r->drawTiles(*sheet, 64, 64, tiles);
    drawAt(*next, 200, 300);
  }
  // Only the renderer holds them now.
  for (const auto& p : pictures) ASSERT_FALSE(p.expired());
  SDL_ClearError();
  r.reset();
  const std::string error = SDL_GetError();
  EXPECT_EQ(error.find("texture"), std::string::npos) << error;
  for (const auto& p : pictures) EXPECT_TRUE(p.expired());
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererTeardownTest,
                         ::testing::Values(TeardownCase{"ScaledFrame", true, 1280, 720},
                                           TeardownCase{"WindowSurface", false, 1920, 1080}),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
