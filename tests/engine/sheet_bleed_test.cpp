// Frames of a sheet drawn through the platform's filtered GL renderer into a 1280 x 720 window, with the
// camera at fractional offsets: no frame may show a trace of the frame beside it in the sheet.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/assets.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/renderer.hpp"
#include "engine/sprite.hpp"
#include "engine/tilemap.hpp"
#include "shell/application_main.hpp"
#include "support/harness.hpp"

namespace {

constexpr int WINDOW_W = 1280;
constexpr int WINDOW_H = 720;

// A 2 x 2 sheet of 64-pixel frames: green, then three loud colours that must never show.
std::string writeSheet(const std::string& folder) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
  const std::uint32_t colours[] = {0xFF00FF00u, 0xFFFF00FFu, 0xFF0000FFu, 0xFFFF0000u};
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = colours[(y / 64) * 2 + x / 64];
  const std::string path = folder + "/sheet.png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

// Pixels with more red or blue than a trace: something of the other frames.
int foreignPixels(const std::vector<std::uint32_t>& screen) {
  int n = 0;
  for (std::uint32_t p : screen) n += ((p >> 16) & 0xFF) > 24 || (p & 0xFF) > 24;
  return n;
}

class SheetBleedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The GL driver is unloaded when the window goes; kept loaded, the leak checker can name the
    // driver's own leftovers (which its suppressions then skip) instead of reporting unknown code.
    for (const char* library :
         {"libEGL.so.1", "libGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libgbm.so.1", "libglapi.so.0",
          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
      dlopen(library, RTLD_NOW | RTLD_NODELETE);
    // Asked for by name, as on a machine with a GPU: this is about OpenGL's filtering.
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    Harness::Options options;
    options.videoDriver = "offscreen";
    options.args = {"--window-width=1280", "--window-height=720"};
    h_ = std::make_unique<Harness>(options);
    unsetenv("SDL_RENDER_DRIVER");
    if (ApplicationMain::application()->softwareRenderer()) GTEST_SKIP() << "no GL renderer here";
    sheet_ = writeSheet(h_->dataHome());
  }

  // Draws with the camera at every sixth of a pixel over two pixels; the foreign pixels seen.
  template <class Draw>
  int drawAtFractionalOffsets(Draw draw) {
    engine::Renderer& r = h_->game().renderer();
    int foreign = 0;
    for (int i = 0; i < 12; ++i) {
      engine::Camera& camera = h_->game().camera();
      camera.scroll = {-300.0 + i / 6.0, -200.0 + i / 5.0};
      r.setViewSize(1920, 1080);
      r.clear(0xFF000000u);
      r.setCamera(&camera);
      draw(r);
      r.flush();
      std::vector<std::uint32_t> screen(static_cast<std::size_t>(WINDOW_W) * WINDOW_H);
      if (!r.readPixels(WINDOW_W, WINDOW_H, screen.data())) return -1;
      foreign += foreignPixels(screen);
    }
    return foreign;
  }

  std::unique_ptr<Harness> h_;
  std::string sheet_;
};

TEST_F(SheetBleedTest, SpriteFramesNeverShowTheirNeighbours) {
  engine::Sprite framed;
  framed.loadGraphic(sheet_, true, 64, 64);
  framed.scale = {1.37, 1.37};  // scaled pictures filter too
  EXPECT_EQ(framed.numFrames(), 4);
  EXPECT_EQ(drawAtFractionalOffsets([&](engine::Renderer& r) { framed.draw(r); }), 0);

  // The same frame cut straight from the sheet does show them here: the check can see the fault.
  engine::Sprite plain;
  plain.loadTexture(engine::Assets::instance().image(sheet_), true, 64, 64);
  plain.scale = {1.37, 1.37};
  EXPECT_GT(drawAtFractionalOffsets([&](engine::Renderer& r) { plain.draw(r); }), 0);
}

TEST_F(SheetBleedTest, TileMapTilesNeverShowTheirNeighbours) {
  engine::Tilemap map;
  map.loadMapFromArray({1, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 3, sheet_, 64, 64, 1, 1, 1);
  EXPECT_EQ(drawAtFractionalOffsets([&](engine::Renderer& r) { map.draw(r); }), 0);
}

}  // namespace
