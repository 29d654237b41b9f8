// A window whose real size is not the one SDL asked for (a full screen the window system never granted):
// the picture and the mouse follow the real size.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/renderer.hpp"

namespace {

struct SizeCase {
  const char* name;
  int outputWidth, outputHeight;
  // A window pixel and the game-area pixel under it.
  int windowX, windowY, gameX, gameY;
};

// Shown in test names in place of the case's bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class RendererWindowSizeTest : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL holds the size it asked for, larger than any real one below.
    window_ = SDL_CreateWindow("size", 0, 0, 2560, 1440, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window_ = nullptr;
};

TEST_P(RendererWindowSizeTest, PictureAndMouseFollowTheRealSize) {
  const SizeCase& c = GetParam();
  engine::Renderer renderer(window_, 1920, 1080);
  ASSERT_TRUE(renderer.drawsOffscreen());
  renderer.setLogicalSize(1920, 1080);
  renderer.setOutputSize(c.outputWidth, c.outputHeight);

  int x = c.windowX, y = c.windowY;
  renderer.windowToGameArea(x, y);
  EXPECT_NEAR(x, c.gameX, 1);
  EXPECT_NEAR(y, c.gameY, 1);

  // The game area's bottom-right corner in red: it must show at the real window's bottom-right corner
  // (inside the bars), not somewhere further out in the part of the surface nobody sees.
  renderer.clear(engine::colors::BLACK);
  renderer.fillRect({1800, 960, 120, 120}, 0xFFFF0000);
  renderer.present();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  const double scale = std::min(c.outputWidth / 1920.0, c.outputHeight / 1080.0);
  const int right = static_cast<int>((c.outputWidth + 1920 * scale) / 2) - 3;
  const int bottom = static_cast<int>((c.outputHeight + 1080 * scale) / 2) - 3;
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  Uint32 pixel = 0;
  SDL_ConvertPixels(1, 1, surface->format->format,
                    static_cast<Uint8*>(surface->pixels) + bottom * surface->pitch + right * 4,
                    surface->pitch, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  SDL_UnlockSurface(surface);
  EXPECT_EQ(pixel & 0xFFFFFF, 0xFF0000u) << "at " << right << ", " << bottom;
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererWindowSizeTest,
                         ::testing::Values(SizeCase{"SameShape", 1280, 720, 640, 360, 960, 540},
                                           // Bars above and below: the area is 720 high, 152 down.
                                           SizeCase{"Taller", 1280, 1024, 0, 152, 0, 0},
                                           // Bars left and right: the area is at its own size, 320 in.
                                           SizeCase{"Wider", 2560, 1080, 2239, 1079, 1919, 1079}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
