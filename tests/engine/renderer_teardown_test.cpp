// A renderer destroyed while it still holds the pictures of the frames it
// recorded, on each software path (the GPU's is in the real-window tests).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "engine/renderer.hpp"
#include "recorded_teardown.hpp"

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
  EXPECT_EQ(recorded_teardown::destroyHoldingPictures(std::move(r)), "");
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
