// A renderer destroyed while it still holds the pictures of the frames it
// recorded, on each path: its own frame scaled into the window, the window's
// surface, and the GPU (OpenGL through the offscreen driver, where there is one).
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/renderer.hpp"
#include "recorded_teardown.hpp"

namespace {

enum class Path { SCALED_FRAME, WINDOW_SURFACE, GPU };

struct TeardownCase {
  const char* name;
  Path path;
  int width, height;
};
void PrintTo(const TeardownCase& c, std::ostream* out) {
  *out << c.name;
}

class RendererTeardownTest : public ::testing::TestWithParam<TeardownCase> {
 protected:
  void SetUp() override {
    if (GetParam().path == Path::GPU) {
      // The GL driver is unloaded when the video goes; kept loaded, the leak checker can name
      // the driver's own leftovers, which its suppressions then skip.
      for (const char* library :
           {"libEGL.so.1", "libGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libgbm.so.1",
            "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window_ = nullptr;
};

TEST_P(RendererTeardownTest, LetsGoOfRecordedPicturesBeforeSdlsRenderer) {
  const TeardownCase& c = GetParam();
  const bool gpu = c.path == Path::GPU;
  window_ = SDL_CreateWindow("teardown", 0, 0, c.width, c.height,
                             SDL_WINDOW_HIDDEN | (gpu ? SDL_WINDOW_OPENGL : 0));
  ASSERT_NE(window_, nullptr) << SDL_GetError();
  std::unique_ptr<engine::Renderer> r;
  if (c.path == Path::SCALED_FRAME) {
    r = std::make_unique<engine::Renderer>(window_, std::max(c.width, 1920), std::max(c.height, 1080));
  } else {
    if (gpu) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* raw =
        SDL_CreateRenderer(window_, -1, gpu ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    if (gpu && (!raw || SDL_GetRendererInfo(raw, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))) {
      if (raw) SDL_DestroyRenderer(raw);
      GTEST_SKIP() << "no OpenGL renderer here";
    }
    if (raw) r = std::make_unique<engine::Renderer>(raw);
  }
  ASSERT_TRUE(r && r->raw()) << SDL_GetError();
  ASSERT_EQ(r->drawsOffscreen(), c.path == Path::SCALED_FRAME);
  r->setLogicalSize(1920, 1080);
  r->setOutputSize(c.width, c.height);
  EXPECT_EQ(recorded_teardown::destroyHoldingPictures(std::move(r)), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererTeardownTest,
                         ::testing::Values(TeardownCase{"ScaledFrame", Path::SCALED_FRAME, 1280, 720},
                                           TeardownCase{"WindowSurface", Path::WINDOW_SURFACE, 1920, 1080},
                                           TeardownCase{"Gpu", Path::GPU, 1280, 720}),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
